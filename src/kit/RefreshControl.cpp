/*
 * Shared base of the refresh header and footer: keeps one title per integer state, shows the
 * current one in a centred bold label, and runs an activity indicator placed a fixed gap left of
 * the text. Subclasses change state only through showState, which swaps the text, starts or stops
 * the indicator and asks for a new layout; setTitleFor edits a title and updates the label at once
 * when that state is the one showing.
 */
#include "kit/RefreshControl.h"

#include "kit/ActivityIndicator.h"
#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/ScrollView.h"

namespace kit {

RefreshControl::RefreshControl(const QRectF& frame, const QStringList& titles, qreal indicatorGap)
    : View(frame), m_indicatorGap(indicatorGap)
{
    // Titles are keyed by position, so state value i gets titles[i]; a state past the end of the
    // list later reads as an empty title.
    for (int i = 0; i < titles.size(); ++i)
        m_titles.insert(i, titles.at(i));
    m_label = new Label();
    m_label->setFont(Font::boldSystemFont(14));
    m_label->setTextColor(QColor(90, 90, 90));
    m_label->setTextAlignment(TextAlignment::Center);
    addSubview(m_label);
    m_indicator = new ActivityIndicator(ActivityIndicator::Style::Gray);
    addSubview(m_indicator);
}

QStringList& RefreshControl::defaultTitles(Kind kind)
{
    static QStringList header {QStringLiteral("Pull down to refresh"), QStringLiteral("Release to refresh"),
                               QStringLiteral("Refreshing...")};
    static QStringList footer {QStringLiteral("Tap or pull up to load more"), QStringLiteral("Loading more..."),
                               QStringLiteral("No more data")};
    return kind == Kind::Header ? header : footer;
}

void RefreshControl::setTitleFor(int state, const QString& title, int currentState)
{
    // Inserting replaces any earlier title for the same state.
    m_titles.insert(state, title);
    if (state == currentState)
        m_label->setText(title);
}

void RefreshControl::showState(int state, bool refreshing)
{
    m_label->setText(m_titles.value(state));
    if (refreshing)
        m_indicator->startAnimating();
    else
        m_indicator->stopAnimating();
    // The indicator's position depends on the text width, so a new title needs a new layout.
    setNeedsLayout();
}

void RefreshControl::layoutSubviews()
{
    const QRectF b = bounds();
    // The label spans the full bounds and centres its text, so the text starts half its width left
    // of the middle.
    m_label->setFrame(QRectF(0, 0, b.width(), b.height()));
    const qreal textWidth = m_label->sizeThatFits(QSizeF()).width();
    // Example: width 320, text width 160, gap 20 gives an indicator centre at x = 160 - 80 - 20 =
    // 60, twenty points left of where the text starts at 80.
    m_indicator->setCenter(QPointF(b.width() / 2 - textWidth / 2 - m_indicatorGap, b.height() / 2));
}

} // namespace kit
