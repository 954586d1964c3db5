#pragma once
#include "App/KXView.h"

#include "kit/Button.h"

// A composite view with a layout of its own: a content view holding one button, wired to the owner.
class PanelWithLayout : public KXView {
    Q_OBJECT
public:
    using KXView::KXView;
    kit::Button* button = nullptr;
    int setups = 0;

    void setupContent() override
    {
        ++setups;
        KXView::setupContent();
    }

protected:
    kit::View* loadContentNib() override
    {
        auto* content = new kit::View(QRectF(0, 0, 10, 10));
        button = new kit::Button(QRectF(10, 10, 60, 30), content);
        return content;
    }
};

// A composite view without a layout.
class PlainPanel : public KXView {
    Q_OBJECT
public:
    using KXView::KXView;
};
