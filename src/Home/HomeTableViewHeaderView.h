#pragma once
#include "App/Views/OPARUAdView.h"
#include "kit/View.h"

class GeneralWebViewController;

// The lobby's banner: the configuration's advertisements (read once, at creation) in a carousel filling
// a band of W x W * 98 / 320 (W: the screen's width), moving on every 5 s. A tapped advertisement with a
// page opens it in the web page screen, pushed by the lobby (onOpenPage).
class HomeTableViewHeaderView : public kit::View, public RUAdViewDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kIntervalMs = 5000;
    static inline const QString kPlaceholder = QStringLiteral("home-placehold");

    // The frame is set from the screen width; any given frame is ignored.
    explicit HomeTableViewHeaderView(kit::View* superview = nullptr);
    ~HomeTableViewHeaderView() override;

    OPARUAdView* adView() const { return m_adView; }
    // The web page screen of an advertisement, ready to push.
    std::function<void(GeneralWebViewController* page)> onOpenPage;

    void adView(OPARUAdView* adView, int didSelectIndex) override;

private:
    OPARUAdView* m_adView = nullptr;
};
