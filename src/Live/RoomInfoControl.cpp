#include "Live/RoomInfoControl.h"

#include "App/KXView.h"
#include "Game/Framework/BigWin.h"
#include "Game/Framework/BigWinView.h"
#include "Service/LogUtil.h"
#include "kit/ModelMapping.h"
#include "kit/NotificationCenter.h"
#include "kit/View.h"

#include <QJsonObject>
#include <QUrl>

RoomInfoControl* RoomInfoControl::control(QObject* parent)
{
    return new RoomInfoControl(parent);
}

RoomInfoControl::RoomInfoControl(QObject* parent) : QObject(parent), m_view(new kit::View)
{
    m_view->setBackgroundColor(Qt::transparent);
    // Banners take no touches: the room's controls under them keep theirs.
    m_view->setUserInteractionEnabled(false);
    kit::NotificationCenter::defaultCenter().addObserver(
        this, LogUtil::serviceNotificationNameForCommand(QStringLiteral("bigwin")), [this](const kit::Notification& n) {
            const QVariantMap object = n.object.toMap();
            if (object.isEmpty())
                return;
            auto* record = kit::ModelMapping::create<BigWin>(QJsonObject::fromVariantMap(object), this);
            showBigWinEffect(record);
            delete record;
        });
}

RoomInfoControl::~RoomInfoControl()
{
    // A holder that never went on screen is still the control's.
    if (m_view && !m_view->superview())
        delete m_view.data();
}

void RoomInfoControl::showBigWinEffect(BigWin* bigWin)
{
    if (!bigWin || !m_view)
        return;
    const qreal w = m_view->frame().width();
    auto* banner = KXView::create<BigWinView>(QRectF(w, bannerTop, kBannerWidth, kBannerHeight),
                                              avatarAddress(bigWin->user_icon), bigWin->user_name,
                                              bigWin->game_name, bigWin->win_chips);
    m_view->addSubview(banner);
    // Over the chat and the gift banners that come while it crosses.
    if (kit::View* room = m_view->superview())
        room->bringSubviewToFront(m_view);
    const qreal y = banner->center().y();
    banner->showOnPosition(QPointF(w / 2, y), QPointF(-w / 2, y));
}

QString RoomInfoControl::avatarAddress(const QString& userIcon)
{
    const QString icon = userIcon.trimmed();
    if (icon.isEmpty())
        return {};
    const QUrl url(icon);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.isValid() && !url.host().isEmpty() ? url.toString() : QString();
    // A path on the resource host: no scheme, no host of its own, and nothing that could read as an address.
    if (!scheme.isEmpty() || icon.startsWith(QLatin1String("//")) || icon.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        return {};
    return icon;
}
