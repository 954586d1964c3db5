/*
 * Fills and lays out one menu row of the my page. reloadData records the index path and reads the
 * session to decide, by row and role, whether the detail label is a red unread dot, an update
 * button, the version text or hidden; layoutSubviews and detailTapped rely on that index path and
 * m_showsUpdate, so reloadData must run before either.
 */
#include "My/MyHome/View/Cell/MyViewContentCell.h"

#include "Http/Core.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/AppColor.h"
#include "Utils/KXLogger.h"
#include "Utils/SessionProvider.h"

#include "kit/Application.h"
#include "kit/Font.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QUrl>

MyViewContentCell::MyViewContentCell(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    setAccessoryType(kit::TableViewCellAccessoryType::DisclosureIndicator);
    kit::View* content = contentView();
    m_icon = new kit::ImageView(QRectF(15, 0, 26, 26), content);
    m_icon->setContentMode(kit::ContentMode::ScaleAspectFit);
    m_title = new kit::Label(QRectF(), content);
    m_title->setFont(kit::Font::systemFont(15));
    m_title->setTextColor(AppColor::mainBlackColor());
    m_detail = new kit::Label(QRectF(), content);
    m_detail->setHidden(true);
    m_detail->addGestureRecognizer(new kit::TapGestureRecognizer([this](kit::GestureRecognizer*) { detailTapped(); }));
}

bool MyViewContentCell::isAnchor() const
{
    return SessionProvider::isAnchor();
}

bool MyViewContentCell::isMessagesRow() const
{
    // Row indices follow the menu MYViewController builds: messages is row 0 for anchors, row 1
    // for viewers.
    return m_indexPath.row == (isAnchor() ? 0 : 1);
}

bool MyViewContentCell::isVersionRow() const
{
    // Version is the last menu row outside review mode: row 2 for anchors, row 4 for viewers.
    return m_indexPath.row == (isAnchor() ? 2 : 4);
}

void MyViewContentCell::reloadData(const QStringList& row, const kit::IndexPath& indexPath)
{
    m_indexPath = indexPath;
    // The picture name is the last element, so a row with no '|' uses its title as the picture
    // name.
    m_icon->setImage(kit::ImageCache::imageNamed(row.value(row.size() - 1)));
    m_title->setText(row.value(0));
    // Each reload first hides and disables the detail label and clears the update flag, since a
    // reused cell may have shown a dot or button before.
    m_detail->setHidden(true);
    m_detail->setUserInteractionEnabled(false);
    m_showsUpdate = false;
    const LoginModel* session = SessionProvider::session();
    const UserInfo* user = session ? session->userInfo() : nullptr;
    if (isMessagesRow()) {
        m_detail->setText(QString());
        m_detail->setBackgroundColor(Qt::red);
        m_detail->setCornerRadius(kBadgeSide / 2, true);
        // The dot shows only when the record's unread count is at least 1; no record hides it.
        m_detail->setHidden(!user || user->unread().toInt() < 1);
    } else if (isVersionRow()) {
        m_detail->setHidden(false);
        m_showsUpdate = session && session->is_update;
        if (m_showsUpdate) {
            m_detail->setText(kUpdateTitle);
            m_detail->setTextAlignment(kit::TextAlignment::Center);
            m_detail->setTextColor(Qt::white);
            m_detail->setFont(kit::Font::systemFont(14));
            m_detail->setBackgroundColor(AppColor::mainColor());
            m_detail->setCornerRadius(5, true);
            // Only the update button is made to take touches here.
            m_detail->setUserInteractionEnabled(true);
        } else {
            m_detail->setText(Core::current()->app_version());
            m_detail->setTextAlignment(kit::TextAlignment::Right);
            m_detail->setTextColor(AppColor::mainOrangeColor());
            m_detail->setFont(kit::Font::systemFont(14));
            m_detail->setBackgroundColor(Qt::transparent);
            m_detail->setCornerRadius(0, false);
        }
    }
    setNeedsLayout();
}

void MyViewContentCell::detailTapped()
{
    const bool anchor = isAnchor();
    if (!anchor && m_indexPath.row == 0) {
        if (clickUpdate)
            clickUpdate(QStringLiteral(""));
        return;
    }
    // Any row other than version stops here.
    if (m_indexPath.row != (anchor ? 2 : 4))
        return;
    const LoginModel* session = SessionProvider::session();
    const QString address = session ? session->update_url : QString();
    if (!anchor)
        KXLogger::error(QStringLiteral("CURRENTLOGIN.update_url:%1").arg(address));
    kit::Application::shared().openURL(QUrl(address));
}

void MyViewContentCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const qreal w = contentView()->width(), h = contentView()->height();
    m_icon->setFrame(QRectF(15, (h - 26) / 2, 26, 26));
    m_title->setFrame(QRectF(53, 0, 120, h));
    if (isMessagesRow())
        m_detail->setFrame(QRectF(w - 10 - kBadgeSide, (h - kBadgeSide) / 2, kBadgeSide, kBadgeSide));
    else if (m_showsUpdate)
        m_detail->setFrame(QRectF(w - 10 - 50, (h - 24) / 2, 50, 24));
    else
        m_detail->setFrame(QRectF(w - 10 - 120, 0, 120, h));
}
