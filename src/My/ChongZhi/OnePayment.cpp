#include "My/ChongZhi/OnePayment.h"

#include "kit/Clock.h"
#include "kit/Window.h"

OnePayment::~OnePayment()
{
    QObject::disconnect(m_touches);
}

bool OnePayment::canStart() const
{
    return !m_paying && kit::Clock::shared().now() >= m_quietUntil;
}

void OnePayment::start()
{
    m_paying = true;
    kit::Window* window = kit::Window::keyWindow();
    if (window == m_window && m_touches)
        return;
    QObject::disconnect(m_touches);
    m_window = window;
    if (window)
        m_touches = QObject::connect(window, &kit::Window::touchBegan, [this] { touched(); });
}

void OnePayment::end()
{
    if (!m_paying)
        return;
    m_paying = false;
    m_quietUntil = kit::Clock::shared().now() + kQuietMs;
}

void OnePayment::touched()
{
    // A touch while the payment is made is before its end, from which the quiet time runs anyway.
    const qint64 now = kit::Clock::shared().now();
    if (!m_paying && now < m_quietUntil)
        m_quietUntil = now + kQuietMs;
}
