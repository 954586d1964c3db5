/*
 * Scans a chat text for picture tags with one ICU pattern compiled on first use. It returns each
 * match's UTF-16 position and length, its name and its clamped size. If the pattern fails to
 * compile, every call returns no tags.
 */
#include "Service/ChatImageTag.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

QList<ChatImageTag> ChatImageTag::tagsInText(const QString& text)
{
    QList<ChatImageTag> tags;
    UErrorCode status = U_ZERO_ERROR;
    static const std::unique_ptr<icu::RegexPattern> pattern([] {
        UErrorCode s = U_ZERO_ERROR;
        icu::UnicodeString p(reinterpret_cast<const UChar*>(kPattern.utf16()), int32_t(kPattern.size()));
        icu::RegexPattern* compiled = icu::RegexPattern::compile(p, 0, s);
        return U_SUCCESS(s) ? compiled : nullptr;
    }());
    if (!pattern || text.isEmpty())
        return tags;
    // A read-only alias over the QString's buffer with no copy; the text outlives the matcher
    // within this call.
    const icu::UnicodeString input(false, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status))
        return tags;
    auto group = [&](int n) {
        icu::UnicodeString g = matcher->group(n, status);
        return QString(reinterpret_cast<const QChar*>(g.getBuffer()), g.length());
    };
    while (matcher->find(status) && U_SUCCESS(status)) {
        ChatImageTag tag;
        tag.location = matcher->start(status);
        tag.length = matcher->end(status) - tag.location;
        tag.name = group(1);
        bool okW = false, okH = false;
        const qint64 w = group(2).toLongLong(&okW);
        const qint64 h = group(3).toLongLong(&okH);
        if (U_FAILURE(status))
            break;
        // ICU's \d also matches digits of other scripts, which toLongLong rejects; the same
        // happens to a digit run too long for qint64.
        if (!okW || !okH)
            continue; // digits of another script: stays text
        // Example: "[smile,100,0]" gives a size of 64 by 1.
        tag.size = QSizeF(qBound<qint64>(1, w, qint64(kMaxSize)), qBound<qint64>(1, h, qint64(kMaxSize)));
        tags.append(tag);
    }
    return tags;
}
