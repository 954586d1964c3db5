#pragma once
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace devserver {

// A JSON object kept as its compact text: a few bytes per byte of text where a QJsonObject holds several
// times its text in memory. Read back as an object when asked.
class CompactJson {
public:
    CompactJson() = default;
    CompactJson(const QJsonObject& object) // NOLINT: stands in for a QJsonObject
        : m_text(object.isEmpty() ? QByteArray() : QJsonDocument(object).toJson(QJsonDocument::Compact))
    {
    }
    // Compact text of an object, as it is (not checked).
    static CompactJson fromText(const QByteArray& text)
    {
        CompactJson json;
        json.m_text = text;
        return json;
    }

    QJsonObject object() const { return m_text.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(m_text).object(); }
    operator QJsonObject() const { return object(); } // NOLINT
    QJsonValue value(const QString& key) const { return object().value(key); }
    bool isEmpty() const { return m_text.isEmpty(); }
    const QByteArray& text() const { return m_text; }
    // The bytes it holds.
    qsizetype size() const { return m_text.capacity(); }

    friend bool operator==(const CompactJson& a, const QJsonObject& b) { return a.object() == b; }

private:
    QByteArray m_text;
};

} // namespace devserver
