/*
 * Keeps each recorded call in one list in arrival order; the queries copy from it, either
 * filtering by exact operation name or keeping only the names.
 */
#include "sdk/CallRecorder.h"

namespace sdk {

QList<Call> CallRecorder::callsOf(const QString& method) const
{
    QList<Call> out;
    for (const Call& call : m_calls)
        if (call.method == method)
            out << call;
    return out;
}

QStringList CallRecorder::methods() const
{
    QStringList out;
    for (const Call& call : m_calls)
        out << call.method;
    return out;
}

void CallRecorder::record(const QString& method, const QVariantList& args)
{
    m_calls.append({method, args});
}

} // namespace sdk
