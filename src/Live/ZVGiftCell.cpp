/*
 * Draws one gift of the picker as a button with three non-interactive subviews (picture, price and
 * a corner mark), so every tap reaches the button itself. setGift fills the picture and price and
 * then refreshes the mark. setSelected picks the mark in order of priority: selected, then gift
 * 4's key, then a combo gift, otherwise none. layoutSubviews sizes all three from the cell's own
 * frame.
 */
#include "Live/ZVGiftCell.h"

#include "App/Model/ZVGift.h"
#include "Utils/AppColor.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

ZVGiftCell::ZVGiftCell(const QRectF& frame, kit::View* superview) : kit::Button(frame, superview)
{
    setBorder(AppColor::mainWhiteSepratorColor(), 0.5);
    m_image = new kit::ImageView(QRectF(), this);
    m_image->setContentMode(kit::ContentMode::ScaleAspectFit);
    m_image->setUserInteractionEnabled(false);
    m_lblTitle = new kit::Label(QRectF(), this);
    m_lblTitle->setTextColor(AppColor::mainColor());
    m_lblTitle->setTextAlignment(kit::TextAlignment::Center);
    m_lblTitle->setFont(QFont(m_lblTitle->font().family(), 12));
    m_lblTitle->setUserInteractionEnabled(false);
    m_imgSelect = new kit::ImageView(QRectF(), this);
    m_imgSelect->setUserInteractionEnabled(false);
}

void ZVGiftCell::layoutSubviews()
{
    const qreal w = width();
    const qreal h = height();
    // The picture is a square of 55% of the shorter side, centred and 12% down. For example, a 90
    // x 100 cell gets a side of 49.5 at x 20.25, y 12, and the price line starts at y 65.5.
    const qreal side = qMin(w, h) * 0.55;
    m_image->setFrame(QRectF((w - side) / 2, h * 0.12, side, side));
    m_lblTitle->setFrame(QRectF(0, h * 0.12 + side + 4, w, 18));
    m_imgSelect->setFrame(QRectF(w - 22, 4, 18, 18));
}

void ZVGiftCell::setGift(ZVGift* gift)
{
    m_gift = gift;
    m_image->setImageNamed(gift ? kImageFormat.arg(gift->gift_id) : QString());
    m_lblTitle->setText(gift ? QString::number(gift->real_points) : QString());
    // A selected cell keeps its selected mark; any other cell gets the mark recomputed for its new
    // gift.
    if (!m_cellSelected)
        setSelected(false);
}

void ZVGiftCell::setSelected(bool selected)
{
    m_cellSelected = selected;
    if (selected)
        showMark(kSelectedMark);
    else if (m_gift && m_gift->gift_id == 4)
        showMark(kKeyMark);
    else if (m_gift && m_gift->gift_double == 1)
        showMark(kComboMark);
    else
        showMark(QString());
}

void ZVGiftCell::showMark(const QString& name)
{
    m_markName = name;
    if (name.isEmpty())
        m_imgSelect->setImage(QImage());
    else
        m_imgSelect->setImageNamed(name);
}
