#pragma once
#include <QByteArray>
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

    // A form value: "+" is a space, then percent-decoding (as every form decoder reads it).
    static QString decode(QByteArray text);
    // The fields of "a=1&b=2"; the first of repeated names wins.
    static QHash<QString, QString> fields(const QByteArray& encoded);
    // The value of a header parameter such as boundary=... or name="..." (name in lower case).
    static QByteArray headerParam(const QByteArray& header, const QByteArray& name);
    // The parts of a multipart body with the given boundary, up to the closing delimiter or the first part
    // that is cut short.
    static QList<Part> multipart(const QByteArray& body, const QByteArray& boundary);
};

} // namespace devserver
