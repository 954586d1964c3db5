#pragma once
#include "kit/View.h"

#include <QPointer>
#include <utility>

// Base of the application's composite views. A view whose class has a layout (the nib named like the
// class) builds it in loadContentNib(); setupContent() puts it in place as contentView, filling the view.
// With clickEnable false, touches that land on the view itself (not on a subview) pass through to what
// lies behind it.
//
// Make views with create<T>(...): setupContent() then runs once the class is complete, so a subclass's
// own setupContent() and loadContentNib() take part.
class KXView : public kit::View {
    Q_OBJECT
public:
    explicit KXView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    template <typename T, typename... Args> static T* create(Args&&... args)
    {
        T* view = new T(std::forward<Args>(args)...);
        view->setupContent();
        return view;
    }

    bool clickEnable() const { return m_clickEnable; }
    void setClickEnable(bool enable) { m_clickEnable = enable; }
    // The first top-level object of the class's layout; nullptr when the class has none.
    kit::View* contentView() const { return m_contentView; }

    // Sets clickEnable and, when the class has a layout, adds it as contentView with the view's bounds.
    virtual void setupContent();

    kit::View* hitTest(const QPointF& point) override;

protected:
    // The class's layout with this view as its owner (outlets are wired to it), or nullptr when the class
    // has none (the default).
    virtual kit::View* loadContentNib() { return nullptr; }

private:
    bool m_clickEnable = true;
    QPointer<kit::View> m_contentView;
};
