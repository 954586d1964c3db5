/*
 * Shows a full-size dark panel for an ended live, with a title, a duration line and a back button
 * placed at fractions of the view's height. setTime rebuilds the duration as rich text with its
 * digits in the app's main colour. The back button runs completionBlock and then removes the panel
 * from its superview.
 */
#include "Live/LiveFinishView.h"

#include "App/KXMainButton.h"
#include "Utils/AppColor.h"
#include "kit/Font.h"
#include "kit/Label.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

LiveFinishView::LiveFinishView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    setBackgroundColor(QColor(12, 12, 20, 235));
    m_lblTitle = new kit::Label(QRectF(), this);
    m_lblTitle->setText(kTitle);
    m_lblTitle->setFont(kit::Font::boldSystemFont(24));
    m_lblTitle->setTextColor(Qt::white);
    m_lblTitle->setTextAlignment(kit::TextAlignment::Center);

    m_lblTime = new kit::Label(QRectF(), this);
    m_lblTime->setFont(kit::Font::systemFont(17));
    m_lblTime->setTextColor(Qt::white);
    m_lblTime->setTextAlignment(kit::TextAlignment::Center);
    // Laid out over the label's width, so the styled text is centred as well.
    m_lblTime->setNumberOfLines(0);

    m_btnBack = new KXMainButton(QRectF(), this);
    m_btnBack->setTitle(kBackTitle);
    QPointer<LiveFinishView> self(this);
    m_btnBack->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->btnAction();
    });
    layoutSubviews();
    m_btnBack->setupDefaultColor();
    m_btnBack->setupDefaultCorner();
}

void LiveFinishView::setTime(const QString& time)
{
    m_time = time;
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat digit;
    digit.setForeground(AppColor::mainColor());
    const QTextCharFormat plain;
    // Each character is inserted on its own with the digit or plain format, so "01:23" colours 0,
    // 1, 2 and 3 and leaves the colon plain.
    for (const QChar c : time)
        cursor.insertText(QString(c), c >= QLatin1Char('0') && c <= QLatin1Char('9') ? digit : plain);
    m_lblTime->setAttributedText(QTextDocumentFragment(&document));
}

void LiveFinishView::btnAction()
{
    if (completionBlock)
        completionBlock();
    // The callback runs while the panel is still in its superview; the panel is removed
    // afterwards.
    removeFromSuperview();
}

void LiveFinishView::layoutSubviews()
{
    const qreal w = width();
    const qreal h = height();
    // For an 800-point height, the title sits at y 240, the time at y 296 and the button at y 496.
    m_lblTitle->setFrame(QRectF(20, h * 0.3, w - 40, 36));
    m_lblTime->setFrame(QRectF(20, h * 0.3 + 56, w - 40, 28));
    m_btnBack->setFrame(QRectF(40, h * 0.62, w - 80, 44));
}
