#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

namespace devserver {

// Readers of form data: URL-encoded fields (queries and form bodies), header parameters, and
// multipart/form-data bodies.
class HttpForm {
public:
    struct Part {
        QByteArray name, fileName, contentType, body;
        bool isFile = false;
    };

    // What a multipart body may hold. Each bound is checked as the body comes, so a body past one is refused
    // once the bytes that pass it are in, never after the whole body was read or parsed.
    struct MultipartLimits {
        int maxParts = 16;
        int maxFiles = 8;                          // parts with a file name
        qsizetype maxFileBytes = 32 * 1024 * 1024;  // the body of one file part
        // Everything but the files' bodies: the fields' values, the parts' heads, the delimiters, and what
        // comes before the first delimiter or after the last.
        qsizetype maxOtherBytes = 1024 * 1024;
        qsizetype maxPartHead = 8 * 1024;          // one part's header lines, with their final empty line
        int maxPartHeadLines = 8;                  // (a part has its disposition and type)
    };
    // The parts of a multipart body, or why it was refused (it passed one of its limits, or its boundary is
    // longer than the 70 characters a boundary has).
    struct Multipart {
        QList<Part> parts;
        int status = 0;         // refused: 413 past a limit, 400 for the boundary
        QByteArray refusal;     // empty unless refused
    };

    // Reads a multipart body as it comes: each read() looks only at what came since the last one, part by
    // part, and stops for good once the body passes a limit (refused()). The parts end with the closing
    // delimiter or before the first part that is cut short; what follows the closing delimiter is not read
    // (but counts among the other bytes).
    class MultipartReader {
    public:
        MultipartReader(const QByteArray& boundary, const MultipartLimits& limits);
        // Reads on in the body: all of it that came so far, the bytes given before and more.
        void read(QByteArrayView body);
        bool refused() const { return !m_refusal.isEmpty(); }
        int status() const { return m_status; }
        const QByteArray& refusal() const { return m_refusal; }
        // The parts read so far, their bodies taken from the body read (or nothing when refused): the biggest
        // part's is the body's own bytes where the body shares them with nothing (handed in with std::move),
        // the others' are copies.
        Multipart take(QByteArray body) const;

    private:
        enum class Stage { First, Delimiter, Head, Body, Done };
        struct Span {
            QByteArray name, fileName, contentType;
            bool isFile = false;
            qsizetype from = 0, length = 0;
        };
        void refuse(const QByteArray& why);
        // Reads one part's header lines (at most maxPartHead bytes) into the part begun.
        void readHead(QByteArrayView head);

        const QByteArray m_delimiter;       // "--" boundary
        const QByteArray m_next;            // CRLF "--" boundary: a part's body ends before it
        const MultipartLimits m_limits;
        Stage m_stage = Stage::First;
        qsizetype m_at = 0;                 // where the stage's bytes begin
        qsizetype m_scanned = 0;            // how far the search for the stage's end looked
        qsizetype m_fileBytes = 0;          // the bodies of the file parts ended so far
        int m_files = 0;
        QList<Span> m_parts;                // the last is under way while the stage is Head or Body
        int m_status = 0;
        QByteArray m_refusal;
    };

    static constexpr int kMaxParams = 8;

    // A form value: "+" is a space, then percent-decoding (as every form decoder reads it).
    static QString decode(QByteArray text);
    // The fields of "a=1&b=2"; the first of repeated names wins.
    static QHash<QString, QString> fields(const QByteArray& encoded);
    // How many fields fields() would read (empty ones among them), told without reading them.
    static qsizetype fieldCount(QByteArrayView encoded);
    // The value of a header parameter such as boundary=... or name="..." (name in lower case), among the first
    // kMaxParams parameters of the header (a disposition has its name and file name).
    static QByteArray headerParam(const QByteArray& header, const QByteArray& name);
    // The parts of a whole multipart body with the given boundary (MultipartReader over it at once).
    static Multipart multipart(QByteArray body, const QByteArray& boundary, const MultipartLimits& limits);
};

} // namespace devserver
