#include "My/ChongZhi/OnePayment.h"

#include "kit/Clock.h"

bool OnePayment::canStart() const
{
    return !m_paying && kit::Clock::shared().now() >= m_quietUntil;
}

void OnePayment::end()
{
    if (!m_paying)
        return;
    m_paying = false;
    m_quietUntil = kit::Clock::shared().now() + kQuietMs;
}
