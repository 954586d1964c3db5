/*
 * Builds the big-win banner. The constructor only stores the winner's data, loadContentNib lays
 * out the parts against the banner's height, and setupContent fills them in. showOnPosition chains
 * two position animations under one key, with the second started from the first's completion; the
 * banner deletes itself when the second completes.
 */
#include "Game/Framework/BigWinView.h"

#include "Utils/AppColor.h"
#include "kit/Animation.h"
#include "kit/Font.h"

#include <QLinearGradient>

BigWinView::BigWinView(const QRectF& frame, const QString& userImageURL, const QString& userName,
                       const QString& gameName, qint64 winCount)
    : KXView(frame), m_userImageURL(userImageURL), m_userName(userName), m_gameName(gameName), m_winChips(winCount)
{
}

kit::View* BigWinView::loadContentNib()
{
    auto* content = new kit::View(bounds());
    const qreal w = width(), h = height();
    // The background starts at half the height, so the avatar (an h−8 square at the left) overlaps
    // its left end; vertically it spans 18% to 82%. With h = 50 it is placed at x 25, y 9 and is
    // 32 high.
    m_contentBg = new kit::View(QRectF(h / 2, h * 0.18, w - h / 2, h * 0.64), content);
    m_contentBg->setBackgroundColor(QColor(120, 30, 90, 220));
    m_contentBg->setBorder(AppColor::goldenColor(), 1);
    m_userView = new UserView(QRectF(4, 4, h - 8, h - 8), content);
    m_userView->setBorderColor(AppColor::goldenColor());
    // The message and the amount share the column to the right of the avatar, one above the other.
    m_messageLabel = new kit::Label(QRectF(h + 2, h * 0.2, w - h - 8, h * 0.32), content);
    m_messageLabel->setFont(kit::Font::systemFont(12));
    m_messageLabel->setTextColor(Qt::white);
    m_messageLabel->setAdjustsFontSizeToFitWidth(true);
    m_messageLabel->setMinimumScaleFactor(0.7);
    m_winCount = new kit::Label(QRectF(h + 2, h * 0.48, w - h - 8, h * 0.32), content);
    m_winCount->setFont(kit::Font::boldSystemFont(16));
    m_winCount->setTextColor(AppColor::goldenColor());
    return content;
}

void BigWinView::setupContent()
{
    KXView::setupContent();
    if (!m_userView)
        return;
    m_userView->setImageURL(m_userImageURL);
    m_messageLabel->setText(QStringLiteral("%1 在%2游戏中赢得").arg(m_userName, m_gameName));
    m_winCount->setText(QString::number(m_winChips));
    m_contentBg->setCornerRadius(4, true);
}

void BigWinView::showOnPosition(const QPointF& position, const QPointF& toPosition)
{
    auto* in = new kit::BasicAnimation;
    in->keyPath = QStringLiteral("position");
    in->to = position;
    in->duration = kMoveSeconds;
    // The banner can be deleted during a slide, so both completions hold a QPointer and check it
    // before touching the view.
    QPointer<BigWinView> self(this);
    in->completion = [self, toPosition](bool) {
        if (!self)
            return;
        auto* out = new kit::BasicAnimation;
        out->keyPath = QStringLiteral("position");
        out->to = toPosition;
        out->duration = kMoveSeconds;
        out->beginDelay = kRestSeconds;
        // The finished flag is ignored, so the banner is removed whenever this animation reports,
        // finished or not.
        out->completion = [self](bool) {
            if (self)
                self->removeFromSuperviewAndDelete();
        };
        self->addAnimation(out, kMoveAnimation);
    };
    addAnimation(in, kMoveAnimation);
}
