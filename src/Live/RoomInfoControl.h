#pragma once
#include "kit/View.h"
#include <QObject>
#include <QPointer>

class BigWin;

// Holder of the big-win banners of a room: every "bigwin" of the game server, while the control lives,
// sends a banner from the middle of its view out to the left, at bannerTop. Banners that arrive while one is
// moving run side by side. A banner comes in front of everything its holder's superview shows (the holder
// takes no touches).
class RoomInfoControl : public QObject {
    Q_OBJECT
public:
    static constexpr qreal kBannerTop = 100;
    static constexpr qreal kBannerWidth = 256;
    static constexpr qreal kBannerHeight = 80;

    static RoomInfoControl* control(QObject* parent = nullptr);
    explicit RoomInfoControl(QObject* parent = nullptr);
    ~RoomInfoControl() override;

    // The holder the banners go into; the room places it over its content. Owned by the control until
    // it is added to a view.
    kit::View* view() const { return m_view; }

    // Where the banners cross the view (their top); the room keeps them off its gift banners.
    qreal bannerTop = kBannerTop;

    // A banner for the record; nothing for none.
    void showBigWinEffect(BigWin* bigWin);

    // The avatar address a banner may load: a relative path (on the resource host) or an http(s) address;
    // anything else gives none.
    static QString avatarAddress(const QString& userIcon);

private:
    QPointer<kit::View> m_view;
};
