#pragma once
#include "kit/View.h"

#include <QHash>
#include <QStringList>

namespace kit {

class ActivityIndicator;
class Label;
class ScrollView;

// What the pull-to-refresh header and the load-more footer share: a title per state in a centred label,
// an activity indicator left of the text that spins while refreshing, and the scroll view they sit on
// with the inset they added to it. States are the subclasses' own enums, kept here as ints.
class RefreshControl : public View {
public:
    Label* stateLabel() const { return m_label; }
    ScrollView* scrollView() const { return m_scroll; }

    void layoutSubviews() override;

protected:
    // titles: the default text of each state, in the order of the state's values; indicatorGap: from the
    // indicator's centre to the start of the text.
    RefreshControl(const QRectF& frame, const QStringList& titles, qreal indicatorGap);

    // The texts per state that controls of a kind get when made (neutral until the application sets its own).
    enum class Kind { Header, Footer };
    static QStringList& defaultTitles(Kind kind);

    QString titleFor(int state) const { return m_titles.value(state); }
    void setTitleFor(int state, const QString& title, int currentState);
    // Shows the state's title and runs or stops the indicator.
    void showState(int state, bool refreshing);

    Label* m_label = nullptr;
    ActivityIndicator* m_indicator = nullptr;
    QPointer<ScrollView> m_scroll;
    qreal m_insetAdded = 0;

private:
    QHash<int, QString> m_titles;
    qreal m_indicatorGap;
};

} // namespace kit
