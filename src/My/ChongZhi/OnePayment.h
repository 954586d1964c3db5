#pragma once
#include <QMetaObject>
#include <QPointer>
#include <QtGlobal>

namespace kit {
class Window;
}

// One payment at a time on a screen that starts payments, and none started by the taps of the burst that
// made one. From its start (the tap on a payment road) to its end (its outcome, or that it was not made)
// the screen starts no other payment; nor after that end while the burst goes on: the first tap of a burst
// on a payment application's "确认支付" pays, the application answers at once, and the taps that follow, once
// its prompt has gone, land on the road beneath it (or on whatever lies there), which must not start another
// payment. The quiet time runs kQuietMs from the end, and every touch on the window within it (wherever it
// lands, also one a closing prompt holds) starts it again: a burst of any length, its taps up to kQuietMs
// apart, is one gesture. A steady tapper's rhythm is up to 3 s; a tap after a longer pause is a new gesture
// and may buy again. The time is the application's clock (kit::Clock).
class OnePayment {
public:
    // Longer than the pause between the taps of one gesture (up to 3 s, with room for a late tap), shorter
    // than a pause that ends the gesture (4 s).
    static constexpr qint64 kQuietMs = 3500;

    OnePayment() = default;
    ~OnePayment();
    OnePayment(const OnePayment&) = delete;
    OnePayment& operator=(const OnePayment&) = delete;

    bool isPaying() const { return m_paying; }
    // Whether a tap may start a payment now.
    bool canStart() const;
    // A payment starts on the key window (whose touches from now on may be of its burst).
    void start();
    // The payment being made ended (nothing when none was).
    void end();

private:
    void touched();

    bool m_paying = false;
    qint64 m_quietUntil = 0;
    QPointer<kit::Window> m_window;
    QMetaObject::Connection m_touches;
};
