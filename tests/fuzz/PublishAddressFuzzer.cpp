// libFuzzer target: the stream-description parser on arbitrary text. A description is either refused
// with a reason and no address, or turned into an rtmp:// address whose host, hub and title cannot have
// changed its shape, and whose logged form carries nothing of its query (key, nonce or token).
#include "media/PublishAddress.h"

#include <QString>
#include <QUrl>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace PublishAddressFuzzerDetail {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace PublishAddressFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using PublishAddressFuzzerDetail::check;
    // The first four bytes choose the nonce, the rest is the description.
    uint32_t nonce = 0;
    if (size >= sizeof nonce) {
        std::memcpy(&nonce, data, sizeof nonce);
        data += sizeof nonce;
        size -= sizeof nonce;
    }
    const QString description = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const media::PublishAddress a = media::buildPublishAddress(description, qint64(nonce));
    if (!a.ok) {
        check(a.url.isEmpty());
        check(!a.error.isEmpty());
        return 0;
    }
    check(a.error.isEmpty());
    check(a.url.startsWith(QLatin1String("rtmp://")));
    // Exactly one query, and the path is /HUB/TITLE.
    check(a.url.count(u'?') == 1);
    check(!a.url.contains(u'#'));
    const QString beforeQuery = a.url.section(u'?', 0, 0).mid(7);
    check(beforeQuery.count(u'/') == 2);
    check(!beforeQuery.contains(u'@'));
    const QString query = a.url.section(u'?', 1);
    check(query.startsWith(QLatin1String("key=")) || query.startsWith(QLatin1String("nonce=")));
    // The logged form keeps the address up to the query and nothing of the query itself; a title may
    // itself read "key=...", so the check is on the shape rather than on words.
    check(a.redacted() == a.url.section(u'?', 0, 0) + QStringLiteral("?..."));
    return 0;
}
