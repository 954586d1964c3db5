#pragma once
#include "kit/ViewController.h"

#include <QPointer>

class KXMainButton;
class LiveManager;

// The application's one live control on fixed test streams of the local RTMP server: "拉流" plays the test
// play address, "推流" publishes the test stream description. The picture shows below the navigation bar;
// a failure offers to retry. Leaving the screen stops nothing: the control plays on until another screen
// changes or shuts it down.
class TestLivePlayerViewController : public kit::ViewController {
    Q_OBJECT
public:
    static inline const QString kPlayTitle = QStringLiteral("拉流");
    static inline const QString kPublishTitle = QStringLiteral("推流");
    static inline const QString kFailedTitle = QStringLiteral("直播出错");
    static inline const QString kFailedMessage = QStringLiteral("是否要重试");
    static inline const QString kQuit = QStringLiteral("退出");
    static inline const QString kRetry = QStringLiteral("重试");
    static constexpr qreal kVideoTop = 100;
    static constexpr qreal kVideoHeight = 200;
    static constexpr qreal kButtonOffset = 100;

    Q_INVOKABLE explicit TestLivePlayerViewController(QObject* parent = nullptr);

    LiveManager* manager() const { return m_manager; }
    // The test addresses of the developer settings: the play URL, and the publishing stream description
    // (JSON text).
    static QString playAddress();
    static QString publishDescription();

    void play();
    void publish();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    KXMainButton* addButton(const QString& title, qreal dx);
    // Hands the live control the address (settings key `key`), or says on the console that it is missing.
    void open(const QString& address, bool isPush, const QString& key);

    LiveManager* m_manager = nullptr;
};
