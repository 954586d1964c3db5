#pragma once

namespace kit {
class ImageView;
}

// The answers to the screenshot preview's two controls.
class ScreenShotDelegate {
public:
    virtual ~ScreenShotDelegate() = default;
    // The share area was tapped; imageView is the preview's picture.
    virtual void shareMyScreenshotImageView(kit::ImageView* imageView) = 0;
    // The close button was tapped.
    virtual void removeScreenShotView() = 0;
};
