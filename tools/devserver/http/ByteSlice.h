#pragma once
#include <QByteArray>

namespace devserver {

// `length` bytes of `bytes` from `from`, handed on without a copy when `bytes` shares its bytes with nothing:
// the array itself, its ends cut off (its room stays with the slice). Else a copy.
inline QByteArray sliceOf(QByteArray&& bytes, qsizetype from, qsizetype length)
{
    if (!bytes.isDetached())
        return bytes.mid(from, length);
    bytes.truncate(from + length);
    bytes.remove(0, from);
    return std::move(bytes);
}

} // namespace devserver
