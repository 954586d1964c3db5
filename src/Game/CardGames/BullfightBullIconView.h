#pragma once
#include "kit/ImageView.h"
#include "kit/View.h"

#include <QPointer>

#include "App/Views/UserView.h"
namespace kit {
class ImageView;
}

// A round avatar in a frame: the horned frame of the bullfight game or the plain one of the VS intro.
class BullfightBullIconView : public kit::View {
    Q_OBJECT
public:
    static inline const QString kBullFrame = QStringLiteral("bullfight_bull_icon");
    static inline const QString kPlainFrame = QStringLiteral("game_vs_icon_bg");
    static constexpr qreal kIconSize = 28;

    static BullfightBullIconView* iconView(bool haveBull);
    // Sits at the frame's origin with the frame picture's size.
    BullfightBullIconView(const QRectF& frame, bool haveBull);

    UserView* icon() const { return m_icon; }
    kit::ImageView* frameImageView() const { return m_frameImageView; }
    void setIconURL(const QString& url);

private:
    QPointer<kit::ImageView> m_frameImageView;
    QPointer<UserView> m_icon;
};
