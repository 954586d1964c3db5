#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>

class QNetworkAccessManager;

namespace sdk {

// The object-storage upload client: puts a block of bytes under a key with an upload token, as one
// multipart form (fields "token" and "key", the bytes as the file part "file") to the storage's upload
// address (setting "storage.uploadUrl"). The answer carries the HTTP status and, on success, the stored key.
// Progress and the answer come on the main thread. The token is never logged.
class ObjectUploader : public QObject {
    Q_OBJECT
public:
    struct Response {
        int statusCode = 0;       // 0 when no HTTP answer came
        QString key;              // the stored key (empty when the storage gave none)
        QJsonObject body;         // the storage's JSON answer
    };
    using Progress = std::function<void(const QString& key, double fraction)>;
    using Completion = std::function<void(const Response& response)>;

    static constexpr int kTimeoutMs = 60000;

    explicit ObjectUploader(QObject* parent = nullptr);

    void putData(const QByteArray& data, const QString& key, const QString& token, Progress progress,
                 Completion completion);

    static QString uploadUrl();

private:
    QNetworkAccessManager* m_network = nullptr;
};

} // namespace sdk
