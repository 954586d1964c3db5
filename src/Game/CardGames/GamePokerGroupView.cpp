/*
 * Builds a hand's panel: a rounded background frame holds a title label and the PokerGroupView of
 * cards, with the title as a column at the left or a strip on top. The factory derives the whole
 * frame from card count, card height and margin. setup creates the title and card views lazily
 * through their getters. The card view's frame is worked out only when it is created, so size and
 * header settings must be in place first. layoutSubviews refits the background, title, separator
 * and dark mask to the bounds, and toDark and toNormal add and remove a translucent mask.
 */
#include "Game/CardGames/GamePokerGroupView.h"

#include "Game/CardGames/CardGroupBackgroundView.h"
#include "Game/CardGames/PokerGroupView.h"
#include "Utils/Tools.h"
#include "kit/Font.h"
#include "kit/Label.h"

#include <cmath>

GamePokerGroupView* GamePokerGroupView::viewWithOriginPoint(const QPointF& origin, qint64 cardNum, double cardHeight,
                                                            double margin, qint64 headerPosition, double headerHeight)
{
    // A negative card count is treated as 0, which leaves only the margins. Each card is
    // cardHeight * kCardRatio wide, with a margin before, between and after the cards. For
    // example, 5 cards of height 60 with margin 4 and ratio r give 300r + 24.
    const double n = double(qMax<qint64>(cardNum, 0));
    const double cards = n * (cardHeight * PokerGroupView::kCardRatio) + (n + 1) * margin;
    // A left header widens the panel by headerHeight; any other position adds headerHeight to the
    // height instead.
    const QRectF frame = headerPosition == kHeaderLeft
                             ? QRectF(origin, QSizeF(cards + headerHeight, 2 * margin + cardHeight))
                             : QRectF(origin, QSizeF(cards, 2 * margin + cardHeight + headerHeight));
    return new GamePokerGroupView(frame, headerPosition, headerHeight, quint64(n),
                                  kit::EdgeInsets(margin, margin, margin, margin));
}

GamePokerGroupView::GamePokerGroupView(const QRectF& frame, qint64 headerPosition, double headerHeight,
                                       quint64 cardNumbers, const kit::EdgeInsets& edgeInsets)
    : kit::View(frame)
{
    // These must be set before setup, because pokerGroupView reads all four when it builds the
    // card view.
    m_position = headerPosition;
    m_headerHeight = headerHeight;
    m_cardNumbers = cardNumbers;
    m_edgeInsets = edgeInsets;
    setup();
}

// This constructor leaves the header and card settings at their member defaults.
GamePokerGroupView::GamePokerGroupView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    setup();
}

void GamePokerGroupView::setup()
{
    setBackgroundColor(Qt::transparent);
    // The background comes first; the title and cards live inside it, so its rounded corners clip
    // them.
    m_groupBackgroundView = new CardGroupBackgroundView(bounds());
    addSubview(m_groupBackgroundView);
    m_groupBackgroundView->addSubview(lblTitle());
    m_groupBackgroundView->addSubview(pokerGroupView());
    updateSeparator();
    setNeedsLayout();
}

namespace {
constexpr double kTitleFontSize = 15;
}

kit::Label* GamePokerGroupView::lblTitle()
{
    if (!m_lblTitle) {
        m_lblTitle = new kit::Label();
        m_lblTitle->setFont(kit::Font::boldSystemFont(kTitleFontSize));
        m_lblTitle->setTextAlignment(kit::TextAlignment::Center);
        m_lblTitle->setBackgroundColor(QColor(0, 0, 0, 51));
        m_lblTitle->setAdjustsFontSizeToFitWidth(true);
    }
    return m_lblTitle;
}

PokerGroupView* GamePokerGroupView::pokerGroupView()
{
    if (!m_pokerGroupView) {
        const QSizeF size = bounds().size();
        QRectF frame(QPointF(0, 0), size);
        // Leaves room for the header: a left header shifts the cards right by headerHeight, and a
        // top header shifts them down. layoutSubviews never moves this view again.
        if (m_position == kHeaderLeft)
            frame = QRectF(m_headerHeight, 0, size.width() - m_headerHeight, size.height());
        else if (m_position == kHeaderTop)
            frame = QRectF(0, m_headerHeight, size.width(), size.height() - m_headerHeight);
        m_pokerGroupView = new PokerGroupView(frame, m_cardNumbers, m_edgeInsets);
    }
    return m_pokerGroupView;
}

void GamePokerGroupView::layoutSubviews()
{
    const QRectF all = bounds();
    if (m_groupBackgroundView)
        m_groupBackgroundView->setFrame(all);
    if (m_lblTitle) {
        // The column's font is recomputed from the row height on every layout. The top strip is
        // narrowed by the trailing space, but never below 0.
        if (m_position == kHeaderLeft) {
            m_lblTitle->setFrame(QRectF(0, 0, m_headerHeight, all.height()));
            m_lblTitle->setFont(kit::Font::boldSystemFont(titleFontSizeForColumn(all.height())));
        } else if (m_position == kHeaderTop) {
            m_lblTitle->setFrame(QRectF(0, 0, qMax(0.0, all.width() - m_headerTrailingSpace), m_headerHeight));
        }
    }
    if (m_separatorView && m_lblTitle) {
        const QRectF title = m_lblTitle->bounds();
        // The separator is the title's last column or row of pixels, drawn inside the label.
        if (m_position == kHeaderLeft)
            m_separatorView->setFrame(QRectF(title.width() - 1, 0, 1, title.height()));
        else
            m_separatorView->setFrame(QRectF(0, title.height() - 1, all.width(), 1));
    }
    if (m_maskView)
        m_maskView->setFrame(all);
}

double GamePokerGroupView::titleFontSizeForColumn(double height) const
{
    // A column holds one character per line: on a short row (a narrow screen) the lines shrink to fit it.
    const qsizetype lines = m_headerTitle.toUcs4().size();
    // An empty title or a non-positive height keeps the default size.
    if (lines == 0 || height <= 0)
        return kTitleFontSize;
    const double needed = double(lines) * kit::Font::lineHeight(kit::Font::boldSystemFont(kTitleFontSize));
    if (needed <= height)
        return kTitleFontSize;
    // The first guess scales 15 by the room available. For example, 4 lines at a line height of 18
    // need 72; in a 54-point row the guess is floor(15 * 54 / 72) = 11. The loop then steps down
    // one point at a time until the lines fit or the size reaches 1.
    double size = std::floor(kTitleFontSize * height / needed);
    while (size > 1 && double(lines) * kit::Font::lineHeight(kit::Font::boldSystemFont(size)) > height)
        size -= 1;
    return qMax(1.0, size);
}

void GamePokerGroupView::setHeaderTitle(const QString& title)
{
    m_headerTitle = title;
    const QString shown = m_position == kHeaderLeft ? Tools::newLineWords(title) : title;
    // The line count is the shown string's length, which is at least as many lines as the text can
    // take.
    lblTitle()->setNumberOfLines(int(shown.size()));
    lblTitle()->setText(shown);
    setNeedsLayout();
}

void GamePokerGroupView::setHeaderTrailingSpace(double space)
{
    m_headerTrailingSpace = qMax(0.0, space);
    setNeedsLayout();
}

void GamePokerGroupView::setHeaderTitleColor(const QColor& color)
{
    lblTitle()->setTextColor(color);
}

void GamePokerGroupView::setHeaderBackgroundColor(const QColor& color)
{
    lblTitle()->setBackgroundColor(color);
    // The separator depends on the two backgrounds matching, so every colour change checks again.
    updateSeparator();
}

void GamePokerGroupView::setPokerGroupViewBackgroundColor(const QColor& color)
{
    pokerGroupView()->setBackgroundColor(color);
    updateSeparator();
}

void GamePokerGroupView::updateSeparator()
{
    // The separator is made at most once, and only after all three views exist. Once made, it
    // stays even if the two colours later differ.
    if (m_separatorView || !m_lblTitle || !m_pokerGroupView || !m_groupBackgroundView)
        return;
    // Only when the title and cards share a background, where no change of colour would mark the
    // edge between them.
    if (m_lblTitle->backgroundColor() != m_pokerGroupView->backgroundColor())
        return;
    m_separatorView = new kit::View();
    m_separatorView->setBackgroundColor(m_groupBackgroundView->borderColor());
    m_lblTitle->addSubview(m_separatorView);
    setNeedsLayout();
}

void GamePokerGroupView::show(bool animated)
{
    PokerGroupView::fade(this, 1, animated);
}

void GamePokerGroupView::hide(bool animated)
{
    PokerGroupView::fade(this, 0, animated);
}

void GamePokerGroupView::toDark()
{
    // Only one mask exists at a time; calling this again while dark does nothing.
    if (m_maskView)
        return;
    m_maskView = new kit::View(bounds());
    m_maskView->setBackgroundColor(QColor(0, 0, 0, 77));
    if (m_groupBackgroundView) {
        // The mask copies the frame's border and rounding, so the darkened panel keeps its
        // outline.
        m_maskView->setBorder(m_groupBackgroundView->borderColor(), m_groupBackgroundView->borderWidth());
        m_maskView->setCornerRadius(m_groupBackgroundView->cornerRadius(), true);
    }
    addSubview(m_maskView);
}

void GamePokerGroupView::toNormal()
{
    // When the panel is not dark, this only resets the pointer.
    if (m_maskView)
        m_maskView->removeFromSuperviewAndDelete();
    m_maskView = nullptr;
}
