#pragma once
#include <QObject>
#include <QPointer>

namespace kit {

// A delegate or data source held without ownership. A delegate that is a QObject is forgotten once it is
// destroyed (get() then answers nullptr); any other delegate must outlive its holder or be unset first.
template <class T>
class WeakDelegate {
public:
    T* get() const { return m_tracked && !m_object ? nullptr : m_delegate; }
    void set(T* delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject*>(delegate);
        m_tracked = m_object != nullptr;
    }

private:
    T* m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_tracked = false;
};

} // namespace kit
