#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

// The application's JSON text operations. One shared instance (`current`) carries the text encoding and the
// parser; the companion operations are static members.
//
// Values are QVariants: QVariantMap / QVariantHash (objects), QVariantList / QStringList (arrays), texts,
// numbers, booleans, QJsonValue / QJsonObject / QJsonArray, records (QObject*, written by key name), and
// null (an invalid QVariant or std::nullptr_t). An absent result is a null QString / invalid QVariant /
// null QByteArray.
class VQJson {
public:
    static VQJson& current();

    // The encoding of every text of these operations.
    QString stringEncoding() const { return QStringLiteral("UTF-8"); }
    // Parses one root value (objects, arrays and scalars); an invalid QVariant when the text does not parse.
    QVariant parse(const QByteArray& text, QString* error = nullptr) const;

    // Compact JSON text (no white space, nesting at most 32 levels); on failure logs
    // "-JSONRepresentation failed. Error trace is: ..." and gives a null text.
    static QString JSONRepresentation(const QVariant& value);
    // The JSON value of a text or of bytes, top-level scalars allowed; on error logs "json error: ..." and
    // gives nothing. A JSON null comes back as QVariant(nullptr).
    static QVariant json(const QString& text);
    static QVariant json(const QByteArray& data);
    // The JSON value read by the shared parser; a text that does not parse logs a parse error and gives nothing.
    static QVariant JSONValue(const QString& text);
    // Compact JSON data of an object or array; nothing for anything else (a null included).
    static QByteArray to_json_data(const QVariant& value);
    static QString to_json_string(const QVariant& value);

    // The writer behind these operations: appends the compact JSON text of `value` to `out`. Returns false
    // (with a reason) for a value that JSON cannot hold (NaN, infinity, an unknown type) or nesting deeper
    // than 32 levels.
    static bool write(QByteArray& out, const QVariant& value, QString* error = nullptr);

private:
    VQJson() = default;
};
