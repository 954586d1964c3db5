#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

// Takes the extension replies of the commands it has registered and turns them into application
// notifications. The link offers every reply to its handlers in registration order; the first that answers
// true ends the dispatch. A reply's text is the JSON in its parameter "s" (a null text when the reply has
// none). Handlers keep no state between replies.
class ServiceResponseHandler : public QObject {
    Q_OBJECT
public:
    using Operation = std::function<void(const QString& response)>;

    explicit ServiceResponseHandler(QObject* parent = nullptr);
    ~ServiceResponseHandler() override;

    // Maps a non-empty command to an operation; a later registration of the same command replaces it.
    void registerResponseHandler(const QString& command, Operation operation);
    // Runs the operation mapped to the command with the text and answers true; false when none is mapped.
    bool handleResponse(const QString& command, const QString& response);

    const QHash<QString, Operation>& handlerMap() const { return m_handlerMap; }

    // The reply text read as JSON: a QVariantMap or a QVariantList; an invalid QVariant when it does not parse.
    static QVariant parsedResponse(const QString& response);

protected:
    // Subclasses register their commands here (from their constructors).
    virtual void registerHandlers() {}
    // Posts name with an object (an invalid QVariant posts none) and no user info.
    static void post(const QString& name, const QVariant& object);

private:
    QHash<QString, Operation> m_handlerMap;
};
