/*
 * Drives the shared live manager from two buttons: one plays the configured stream address and one
 * publishes the configured stream description. viewDidLoad installs the manager's start and
 * failure callbacks, each holding a weak pointer to this screen. viewWillAppear adds the buttons.
 * Both actions go through open, which skips empty settings.
 */
#include "My/Test/TestLivePlayerViewController.h"

#include "App/KXMainButton.h"
#include "Live/Model/LiveManager.h"
#include "My/Test/DevSettings.h"
#include "Utils/Tools.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

TestLivePlayerViewController::TestLivePlayerViewController(QObject* parent) : kit::ViewController(parent) {}

void TestLivePlayerViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    // This is the process-wide manager. Setting its callbacks replaces any callbacks another
    // screen installed.
    m_manager = LiveManager::manager();
    const QPointer<TestLivePlayerViewController> self(this);
    m_manager->startToPlay = [self](kit::View* video) {
        if (!self || !video)
            return;
        // The video fills the width from 100 to 300 points down, which keeps it clear of the
        // centred buttons on a typical screen.
        video->setFrame(QRectF(0, kVideoTop, self->view()->width(), kVideoHeight));
        // The manager's current view is added, not the video argument, so the framed video shows
        // only if the manager's view holds it.
        if (kit::View* current = self->m_manager->view())
            self->view()->addSubview(current);
    };
    // Quit shuts the manager down and retry restarts it. Neither choice touches this screen.
    m_manager->liveFailed = [self] {
        if (!self)
            return;
        Tools::showAlert(kFailedTitle, kFailedMessage, kQuit, [] { LiveManager::manager()->shutDown(); }, kRetry,
                         [] { LiveManager::manager()->restart(); });
    };
}

void TestLivePlayerViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // Every appearance adds a fresh pair over the ones before.
    const QPointer<TestLivePlayerViewController> self(this);
    // The buttons sit 100 points left and right of the view's centre.
    addButton(kPlayTitle, -kButtonOffset)->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->play();
    });
    addButton(kPublishTitle, kButtonOffset)->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->publish();
    });
}

KXMainButton* TestLivePlayerViewController::addButton(const QString& title, qreal dx)
{
    KXMainButton* button = KXMainButton::button();
    button->setSize(QSizeF(120, 40));
    button->setTitle(title);
    button->setTitleColor(Qt::red);
    // Each button is 120 by 40 and centred at the offset. On a 375-wide view, centre x 187.5 gives
    // buttons centred at 87.5 and 287.5.
    button->setCenter(view()->boundsCenter() + QPointF(dx, 0));
    view()->addSubview(button);
    return button;
}

QString TestLivePlayerViewController::playAddress()
{
    return DevSettings::string(QStringLiteral("streams.play"));
}

QString TestLivePlayerViewController::publishDescription()
{
    const QVariant value = DevSettings::value(QStringLiteral("streams.publish"));
    // A map-valued setting is turned into compact JSON text. Any other value is read as a string,
    // and a missing setting gives an empty string.
    if (value.typeId() == QMetaType::QVariantMap)
        return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(value.toMap())).toJson(QJsonDocument::Compact));
    return value.toString();
}

void TestLivePlayerViewController::play()
{
    open(playAddress(), false, QStringLiteral("streams.play"));
}

void TestLivePlayerViewController::publish()
{
    open(publishDescription(), true, QStringLiteral("streams.publish"));
}

void TestLivePlayerViewController::open(const QString& address, bool isPush, const QString& key)
{
    // An empty address leaves the manager untouched, so whatever it was playing continues.
    if (address.isEmpty()) {
        qInfo().noquote() << QStringLiteral("Test stream missing: the developer settings have no \"%1\"").arg(key);
        return;
    }
    m_manager->updateURL(address, isPush);
}
