/*
 * Builds the lobby's banner from the configuration's advertisements and opens the page of a tapped
 * one. Picture addresses are fixed at construction. A tap reads the advertisement list again and
 * hands a ready web page screen to onOpenPage.
 */
#include "Home/HomeTableViewHeaderView.h"

#include "App/DataCenter.h"
#include "App/Model/ADItem.h"
#include "App/Model/ConfigModel.h"
#include "App/SceneMap.h"
#include "Login/Model/LoginModel.h"
#include "My/GeneralWebViewController.h"

#include "kit/Application.h"

#include <QUrl>

namespace HomeTableViewHeaderViewDetail {

QString resUrl()
{
    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    // With no login record the prefix is empty, and relative paths are used as they are.
    return session ? session->res_url : QString();
}

QList<ADItem*> ads()
{
    const ConfigModel* config = DataCenter::sharedInstance()->configModel();
    return config ? config->ads_list : QList<ADItem*>();
}

} // namespace HomeTableViewHeaderViewDetail

HomeTableViewHeaderView::HomeTableViewHeaderView(kit::View* superview) : kit::View(QRectF(), superview)
{
    using namespace HomeTableViewHeaderViewDetail;
    const qreal w = kit::Application::shared().screenSize().width();
    // A 375-wide screen gives a band of 375 x 114.84; 320 gives exactly 98.
    setFrame(QRectF(0, 0, w, w * 98 / 320));
    m_adView = new OPARUAdView(bounds(), this);
    m_adView->setDelegate(this);
    m_adView->setPlaceholderImageName(kPlaceholder);
    m_adView->setIntervalMs(kIntervalMs);
    m_adView->setBackgroundColor(QColor(216, 232, 234));
    QStringList pictures;
    for (const ADItem* ad : ads()) {
        // Spaces and other unsafe characters are percent-encoded, while / : ? & = # and % are
        // kept, so the address layout and existing escapes survive; an address without "http" is
        // taken as relative to the resource URL.
        QString address = QString::fromUtf8(QUrl::toPercentEncoding(ad->image, "/:?&=#%"));
        if (!address.contains(QLatin1String("http")))
            address = resUrl() + address;
        pictures.append(address);
    }
    m_adView->setData(pictures);
    m_adView->reloadData();
}

HomeTableViewHeaderView::~HomeTableViewHeaderView()
{
    // With the delegate cleared, the ad view passes no further selection to this object once it is
    // gone.
    m_adView->setDelegate(nullptr);
}

void HomeTableViewHeaderView::adView(OPARUAdView*, int didSelectIndex)
{
    using namespace HomeTableViewHeaderViewDetail;
    // The list is read again: the index is checked against what the configuration holds now.
    const QList<ADItem*> list = ads();
    if (didSelectIndex < 0 || didSelectIndex >= list.size())
        return;
    const ADItem* ad = list.at(didSelectIndex);
    if (ad->html.isEmpty())
        return;
    auto* page = qobject_cast<GeneralWebViewController*>(SceneMap::GeneralWebScene());
    if (!page)
        return;
    // The page path always gets the resource prefix; with no onOpenPage, the unused screen is
    // scheduled for deletion.
    page->html = resUrl() + ad->html;
    page->titleName = ad->desc;
    if (onOpenPage)
        onOpenPage(page);
    else
        page->deleteLater();
}
