#include "devserver/http/HttpForm.h"
#include "devserver/http/ByteSlice.h"

namespace devserver {

namespace HttpFormDetail {

// The longest boundary a multipart body has (RFC 2046).
constexpr qsizetype kMaxBoundary = 70;

// Hands each of the first kMaxParams parameters of a header value such as `form-data; name="a"; filename="b"`
// (what follows its first ";") to take(name, value), the value's quotes taken off, until take() returns false.
// It copies nothing.
template <typename Take>
void forEachParam(QByteArrayView header, Take take)
{
    int taken = 0;
    for (qsizetype at = header.indexOf(';'); at >= 0 && at < header.size() && taken++ < HttpForm::kMaxParams;) {
        const qsizetype end = header.indexOf(';', at + 1);
        const QByteArrayView param = header.sliced(at + 1, (end < 0 ? header.size() : end) - at - 1);
        at = end;
        const qsizetype eq = param.indexOf('=');
        if (eq < 0)
            continue;
        QByteArrayView value = param.sliced(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.sliced(1, value.size() - 2);
        if (!take(param.first(eq).trimmed(), value))
            return;
    }
}

bool isNamed(QByteArrayView name, QByteArrayView lowerCase)
{
    return name.compare(lowerCase, Qt::CaseInsensitive) == 0;
}

} // namespace HttpFormDetail

QString HttpForm::decode(QByteArray text)
{
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

QHash<QString, QString> HttpForm::fields(const QByteArray& encoded)
{
    QHash<QString, QString> out;
    for (const QByteArray& pair : encoded.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        const QString key = decode(eq < 0 ? pair : pair.left(eq));
        if (!out.contains(key))
            out.insert(key, eq < 0 ? QString() : decode(pair.mid(eq + 1)));
    }
    return out;
}

qsizetype HttpForm::fieldCount(QByteArrayView encoded)
{
    return encoded.isEmpty() ? 0 : encoded.count('&') + 1;
}

QByteArray HttpForm::headerParam(const QByteArray& header, const QByteArray& name)
{
    QByteArray found;
    HttpFormDetail::forEachParam(";" + header, [&](QByteArrayView param, QByteArrayView value) {
        if (!HttpFormDetail::isNamed(param, name))
            return true;
        found = value.toByteArray();
        return false;
    });
    return found;
}

HttpForm::MultipartReader::MultipartReader(const QByteArray& boundary, const MultipartLimits& limits)
    : m_delimiter("--" + boundary), m_next("\r\n--" + boundary), m_limits(limits)
{
    if (boundary.isEmpty() || boundary.size() > HttpFormDetail::kMaxBoundary) {
        m_status = 400;
        m_refusal = "multipart body without a boundary of 1 to 70 characters";
    }
}

void HttpForm::MultipartReader::refuse(const QByteArray& why)
{
    m_status = 413;
    m_refusal = why;
}

void HttpForm::MultipartReader::read(QByteArrayView body)
{
    // Each stage looks for its end from where it looked last (less what could be the start of the end cut
    // off), so the body is looked through once however it comes.
    auto resume = [&](qsizetype from, qsizetype needle) { return qMax(from, m_scanned - (needle - 1)); };
    bool waiting = false;
    while (!refused() && !waiting) {
        switch (m_stage) {
        case Stage::First: {
            // The first delimiter opens the body or a line of it.
            if (body.startsWith(m_delimiter)) {
                m_at = m_delimiter.size();
                m_stage = Stage::Delimiter;
                break;
            }
            const qsizetype found = body.indexOf(m_next, resume(0, m_next.size()));
            if (found < 0) {
                m_scanned = body.size();
                waiting = true;
                break;
            }
            m_at = found + m_next.size();
            m_stage = Stage::Delimiter;
            break;
        }
        case Stage::Delimiter:
            // "--" closes the body; else a part begins (on the delimiter's line's end).
            if (body.size() < m_at + 2) {
                waiting = true;
                break;
            }
            if (body.sliced(m_at, 2) == "--") {
                m_stage = Stage::Done;
                break;
            }
            if (m_parts.size() >= m_limits.maxParts) {
                refuse("too many parts in the form");
                break;
            }
            if (body.sliced(m_at, 2) == "\r\n")
                m_at += 2;
            m_parts.append(Span());
            m_stage = Stage::Head;
            m_scanned = m_at;
            break;
        case Stage::Head: {
            if (body.size() < m_at + 2) {
                waiting = true;
                break;
            }
            qsizetype end = body.sliced(m_at, 2) == "\r\n" ? m_at - 2 : body.indexOf("\r\n\r\n", resume(m_at, 4));
            if (end < 0) {
                m_scanned = body.size();
                if (body.size() - m_at > m_limits.maxPartHead)
                    refuse("a part's head too large");
                waiting = true;
                break;
            }
            if (end + 4 - m_at > m_limits.maxPartHead
                || body.sliced(m_at, qMax<qsizetype>(0, end - m_at)).count('\n') >= m_limits.maxPartHeadLines) {
                refuse("a part's head too large");
                break;
            }
            readHead(body.sliced(m_at, qMax<qsizetype>(0, end - m_at)));
            if (m_parts.last().isFile && ++m_files > m_limits.maxFiles) {
                refuse("too many files in the form");
                break;
            }
            m_parts.last().from = end + 4;
            m_stage = Stage::Body;
            m_scanned = end + 4;
            break;
        }
        case Stage::Body: {
            Span& part = m_parts.last();
            const qsizetype found = body.indexOf(m_next, resume(part.from, m_next.size()));
            if (found < 0) {
                m_scanned = body.size();
                // What came of a file is its body, but for what may be the start of the delimiter after it.
                if (part.isFile && body.size() - part.from - (m_next.size() - 1) > m_limits.maxFileBytes)
                    refuse("a file of the form too large");
                waiting = true;
                break;
            }
            part.length = found - part.from;
            if (part.isFile) {
                if (part.length > m_limits.maxFileBytes) {
                    refuse("a file of the form too large");
                    break;
                }
                m_fileBytes += part.length;
            }
            m_at = found + m_next.size();
            m_stage = Stage::Delimiter;
            break;
        }
        case Stage::Done:
            waiting = true;
            break;
        }
    }
    if (refused())
        return;
    // Everything that is not a file's body counts against the other bytes: fields, heads, delimiters, and
    // whatever comes before the first delimiter or after the last.
    const bool inFile = m_stage == Stage::Body && m_parts.last().isFile;
    const qsizetype files = m_fileBytes + (inFile ? body.size() - m_parts.last().from : 0);
    if (body.size() - files > m_limits.maxOtherBytes)
        refuse("the form's fields too large");
}

void HttpForm::MultipartReader::readHead(QByteArrayView head)
{
    // One walk through its few lines and the disposition's first parameters, nothing copied but what the part
    // keeps.
    Span& part = m_parts.last();
    for (qsizetype at = 0; at < head.size();) {
        qsizetype end = head.indexOf('\n', at);
        if (end < 0)
            end = head.size();
        const QByteArrayView line = head.sliced(at, end - at);
        at = end + 1;
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArrayView name = line.first(colon).trimmed();
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        if (HttpFormDetail::isNamed(name, "content-disposition")) {
            part.name.clear();
            part.fileName.clear();
            part.isFile = false;
            bool named = false;
            HttpFormDetail::forEachParam(value, [&](QByteArrayView param, QByteArrayView v) {
                if (!named && HttpFormDetail::isNamed(param, "name")) {
                    part.name = v.toByteArray();
                    named = true;
                } else if (!part.isFile && HttpFormDetail::isNamed(param, "filename")) {
                    part.fileName = v.toByteArray();
                    part.isFile = true;
                }
                return !(named && part.isFile);
            });
        } else if (HttpFormDetail::isNamed(name, "content-type")) {
            part.contentType = value.toByteArray();
        }
    }
}

HttpForm::Multipart HttpForm::MultipartReader::take(QByteArray body) const
{
    Multipart out;
    if (refused()) {
        out.status = m_status;
        out.refusal = m_refusal;
        return out;
    }
    // A part under way (its head or body not ended) is cut short.
    const qsizetype whole = m_stage == Stage::Head || m_stage == Stage::Body ? m_parts.size() - 1 : m_parts.size();
    out.parts.reserve(whole);
    // The biggest part (an upload's file) takes the body itself, cut to it, once the others are copied out.
    qsizetype biggest = -1;
    for (qsizetype i = 0; i < whole; ++i) {
        const Span& s = m_parts.at(i);
        if (biggest < 0 || s.length > m_parts.at(biggest).length)
            biggest = i;
    }
    for (qsizetype i = 0; i < whole; ++i) {
        const Span& s = m_parts.at(i);
        out.parts.append(Part{s.name, s.fileName, s.contentType, i == biggest ? QByteArray() : body.mid(s.from, s.length),
                              s.isFile});
    }
    if (biggest >= 0) {
        const Span& s = m_parts.at(biggest);
        out.parts[biggest].body = sliceOf(std::move(body), s.from, s.length);
    }
    return out;
}

HttpForm::Multipart HttpForm::multipart(QByteArray body, const QByteArray& boundary, const MultipartLimits& limits)
{
    MultipartReader reader(boundary, limits);
    reader.read(body);
    return reader.take(std::move(body));
}

} // namespace devserver
