#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace sdk {

// One call a local stand-in was asked to make: the operation's name and its arguments.
struct Call {
    QString method;
    QVariantList args;
    bool operator==(const Call& other) const = default;
};

// Memory of the calls a local stand-in received, in order, for tests and diagnostics. Nothing here is
// logged: the arguments may hold keys and tokens.
class CallRecorder {
public:
    QList<Call> calls() const { return m_calls; }
    // The calls of one operation, in order.
    QList<Call> callsOf(const QString& method) const;
    // The operations' names in call order.
    QStringList methods() const;
    void clearCalls() { m_calls.clear(); }

protected:
    void record(const QString& method, const QVariantList& args = {});

private:
    QList<Call> m_calls;
};

} // namespace sdk
