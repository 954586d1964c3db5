#pragma once
#include <QtGlobal>

// One payment at a time on a screen that starts payments, and none started by the taps of the burst that
// made one. From its start (the tap on a payment road) to its end (its outcome, or that it was not made)
// the screen starts no other payment; nor for kQuietMs after that end: the first tap of a quick burst on a
// payment application's "确认支付" pays, the application answers at once, and the taps that follow, once
// its prompt has gone, land on the road beneath it, which must not start the same payment again. The time
// is the application's clock (kit::Clock).
class OnePayment {
public:
    // Longer than a burst of taps of one gesture (3 or 4 taps within about a second).
    static constexpr qint64 kQuietMs = 1500;

    bool isPaying() const { return m_paying; }
    // Whether a tap may start a payment now.
    bool canStart() const;
    void start() { m_paying = true; }
    // The payment being made ended (nothing when none was).
    void end();

private:
    bool m_paying = false;
    qint64 m_quietUntil = 0;
};
