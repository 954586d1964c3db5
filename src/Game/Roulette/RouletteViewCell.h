#pragma once
#include "kit/ImageView.h"
#include "kit/View.h"

#include <QPointer>

// One segment of the wheel: its vegetable's logo ("card_logo_<id>.png"), drawn at 0.6 of its size.
class RouletteViewCell : public kit::View {
    Q_OBJECT
public:
    static constexpr qreal kLogoScale = 0.6;
    static inline const QString kSelectedAnimation = QStringLiteral("selected");

    RouletteViewCell(const QRectF& frame, int ID);
    int ID() const { return m_ID; }
    kit::ImageView* logo() const { return m_logo; }
    // The logo swells a little and springs back to its resting size.
    void playSelectedAnimation();

private:
    int m_ID = 0;
    QPointer<kit::ImageView> m_logo;
};
