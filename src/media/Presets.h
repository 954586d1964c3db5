#pragma once

namespace media {

// Encoding presets: 480 wide by 800 high, H.264 Baseline level 3.1; the key-frame interval is in frames
// (three seconds of video).
struct EncodingPreset {
    int frameRate;
    int keyFrameInterval;
    int bitRate; // average, bit/s
};

inline constexpr int kVideoWidth = 480;
inline constexpr int kVideoHeight = 800;
inline constexpr int kEncodingPresetCount = 8;

// The preset at index, which is clamped to 0 .. kEncodingPresetCount - 1.
const EncodingPreset& encodingPreset(int index);
int clampEncodingPreset(int index);

// Camera capture presets: the frame rate asked of the camera and the picture size it should deliver.
struct CapturePreset {
    enum class Quality { Low, Medium, High };
    int frameRate;
    Quality quality;
};

inline constexpr int kCapturePresetCount = 3;
// 0: 15 fps low, 1: 24 fps medium, 2: 30 fps high; the index is clamped.
const CapturePreset& capturePreset(int index);

} // namespace media
