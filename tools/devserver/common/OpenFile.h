#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace devserver {

// A file open for reading, by its descriptor, closed with its owner (move-only): what a server sends from
// without the buffering, seeking and repeated look-ups of the file's size that a QFile would add to every
// answer.
class OpenFile {
public:
    OpenFile() = default;
    explicit OpenFile(int fd) : m_fd(fd) {}
    OpenFile(OpenFile&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    OpenFile& operator=(OpenFile&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { reset(); }

    explicit operator bool() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // Closes the file (taking fd in its place).
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

    // The file's first `size` bytes; a shorter array when it holds fewer or cannot be read.
    QByteArray readAll(qint64 size) const
    {
        QByteArray bytes(size, Qt::Uninitialized);
        qint64 got = 0;
        while (got < size) {
            const ssize_t n = ::pread(m_fd, bytes.data() + got, size_t(size - got), off_t(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(got);
        return bytes;
    }

private:
    int m_fd = -1;
};

} // namespace devserver
