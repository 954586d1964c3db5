#pragma once
#include "kit/ImageView.h"

#include <QPointer>

// Keeps an avatar round: at every layout the avatar image view fills the overlay and gets a corner radius of
// half the overlay's width, clipping its picture.
class HeadOverlayView : public kit::View {
    Q_OBJECT
public:
    explicit HeadOverlayView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    kit::ImageView* imgHead() const { return m_imgHead; }

    void layoutSubviews() override;

private:
    QPointer<kit::ImageView> m_imgHead;
};
