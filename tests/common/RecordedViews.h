#pragma once
#include "Utils/Tools.h"

#include "kit/View.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace testsupport {

// Stands in for the application's banners, alerts and login screen behind Tools while it lives (for the
// folders that test without the screens): records what they are asked to show.
class RecordedViews {
public:
    struct Banner {
        QString title;
        QString subTitle;
        int type = -1;
        double duration = 0;   // seconds; 0: the banner's own time
    };
    struct Alert {
        QString title;
        QString message;
        QString cancelTitle;
        QString doTitle;
        std::function<void()> cancel;
        std::function<void()> action;
        std::unique_ptr<kit::View> view;   // what the caller holds while the alert is on screen
    };

    RecordedViews()
    {
        Tools::Presenters presenters;
        presenters.banner = [this](const QString& title, const QString& subTitle, int type, double duration) {
            banners.append({title, subTitle, type, duration});
        };
        presenters.hideBanner = [this](const QString& title) { hiddenBanners.append(title); };
        presenters.alert = [this](const QString& title, const QString& message, const QString& cancelTitle,
                                  std::function<void()> cancel, const QString& doTitle,
                                  std::function<void()> action) -> kit::View* {
            if (!showAlerts)
                return nullptr;
            auto alert = std::make_shared<Alert>();
            alert->title = title;
            alert->message = message;
            alert->cancelTitle = cancelTitle;
            alert->doTitle = doTitle;
            alert->cancel = std::move(cancel);
            alert->action = std::move(action);
            alert->view = std::make_unique<kit::View>();
            m_alerts.append(alert);
            return alert->view.get();
        };
        presenters.closeAlert = [this](kit::View* view) {
            for (const auto& alert : m_alerts)
                if (alert->view.get() == view)
                    alert->view.reset();
        };
        presenters.loginScreen = [this] { ++loginScreens; };
        Tools::setPresenters(std::move(presenters));
    }
    ~RecordedViews() { Tools::setPresenters({}); }

    // The alerts on screen, oldest first.
    QList<Alert*> alerts() const
    {
        QList<Alert*> out;
        for (const auto& alert : m_alerts)
            if (alert->view)
                out.append(alert.get());
        return out;
    }
    // A tap on a button: the alert closes and the button's closure runs.
    static void tap(Alert* alert, bool cancel)
    {
        alert->view.reset();
        const auto block = cancel ? alert->cancel : alert->action;
        if (block)
            block();
    }
    // The last banner's title, or an empty text; its type, or -1.
    QString bannerTitle() const { return banners.isEmpty() ? QString() : banners.last().title; }
    int bannerType() const { return banners.isEmpty() ? -1 : banners.last().type; }

    QList<Banner> banners;
    // The titles that were asked to be taken away, in order.
    QStringList hiddenBanners;
    int loginScreens = 0;
    bool showAlerts = true;   // false: like a screen with no window, no alert can be shown

private:
    QList<std::shared_ptr<Alert>> m_alerts;
};

} // namespace testsupport
