#pragma once
#include <QList>
#include <QObject>
#include <QPointer>

namespace kit {

class View;

// Base of the behaviours a DynamicAnimator applies to its items (views inside its reference view). A view
// destroyed while it is an item simply leaves the behaviour.
class DynamicBehavior : public QObject {
    Q_OBJECT
public:
    explicit DynamicBehavior(QObject* parent = nullptr) : QObject(parent) {}

    void addItem(View* item)
    {
        if (item && !items().contains(item))
            m_items.append(item);
    }
    void removeItem(View* item) { m_items.removeAll(item); }
    QList<View*> items() const
    {
        QList<View*> alive;
        for (const QPointer<View>& item : m_items)
            if (item)
                alive.append(item);
        return alive;
    }

private:
    QList<QPointer<View>> m_items;
};

} // namespace kit
