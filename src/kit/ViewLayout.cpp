// kit::View: the layout queue. Views that need layout are laid out from the event loop, parents first.
#include "kit/View.h"

#include "kit/BlockAnimations.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace kit {

namespace ViewLayoutDetail {

// Pending layout passes.
struct LayoutQueue {
    QList<QPointer<View>> views;
    bool scheduled = false;
};

LayoutQueue& layoutQueue()
{
    static LayoutQueue q;
    return q;
}

int depthOf(const View* v)
{
    int d = 0;
    for (const View* p = v->superview(); p; p = p->superview())
        ++d;
    return d;
}

} // namespace ViewLayoutDetail

// ---- layout ------------------------------------------------------------------------------------------

void View::setNeedsLayout()
{
    // A view that needs layout is always queued, so it is queued once.
    if (m_needsLayout)
        return;
    m_needsLayout = true;
    auto& q = ViewLayoutDetail::layoutQueue();
    q.views.append(this);
    if (!q.scheduled && QCoreApplication::instance()) {
        q.scheduled = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] { View::layoutPendingViews(); });
    }
}

void View::layoutPendingViews()
{
    auto& q = ViewLayoutDetail::layoutQueue();
    q.scheduled = false;
    ViewDetail::BlockAnimations::Suspend suspend;
    QList<QPointer<View>> postponed;
    for (int round = 0; round < 64 && !q.views.isEmpty(); ++round) {
        QList<QPointer<View>> batch;
        batch.swap(q.views);
        std::vector<std::pair<int, View*>> order;
        for (const auto& p : std::as_const(batch))
            if (p && p->m_needsLayout)
                order.emplace_back(ViewLayoutDetail::depthOf(p), p.data());
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<QPointer<View>> alive;
        for (const auto& entry : order) {
            // Beneath a first frame's cover, or in no window yet (a button added later): laid out once that
            // frame is painted (the window asks then), so the first frame does not wait for their text.
            if (Window::anyFirstFrameCover()) {
                if (const Window* w = entry.second->window(); !w || w->isBeneathFirstFrameCover(entry.second)) {
                    postponed.append(entry.second);
                    continue;
                }
            }
            alive.append(entry.second);
        }
        for (const auto& v : std::as_const(alive)) {
            if (v && v->m_needsLayout && !v->m_inLayout) {
                v->m_needsLayout = false;
                v->m_inLayout = true;
                QPointer<View> guard = v;
                v->layoutSubviews();
                if (guard)
                    guard->m_inLayout = false;
            }
        }
    }
    for (const auto& v : std::as_const(postponed))
        if (v && v->m_needsLayout)
            q.views.append(v);
}

void View::layoutIfNeeded()
{
    // Pending layout above comes first: it may resize this view.
    View* top = this;
    for (View* v = m_superview; v; v = v->m_superview)
        if (v->m_needsLayout)
            top = v;
    std::function<void(View*)> run = [&run](View* v) {
        QPointer<View> guard = v;
        if (v->m_needsLayout && !v->m_inLayout) {
            v->m_needsLayout = false;
            v->m_inLayout = true;
            v->layoutSubviews();
            if (!guard)
                return;
            v->m_inLayout = false;
        }
        const QList<View*> subs = v->m_subviews;
        QList<QPointer<View>> guarded(subs.begin(), subs.end());
        for (const auto& s : guarded)
            if (s && s->m_superview == v)
                run(s);
    };
    run(top);
}

QSizeF View::sizeThatFits(const QSizeF&) const
{
    return m_bounds.size();
}

void View::sizeToFit()
{
    const QSizeF s = sizeThatFits(m_bounds.size());
    QRectF f = frame();
    setFrame(QRectF(f.topLeft(), s));
}

} // namespace kit
