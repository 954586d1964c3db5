/*
 * Classifies a finished transfer and turns it into user text. fromReply keeps the HTTP status and
 * records either the network error, with idle time-outs recognised by the reply property, or a
 * status outside 200-299 as ProtocolFailure. setBadReply later marks a body that cannot be read.
 * userMessage tests time-out first, then status, then the error code.
 */
#include "Http/VQHttpError.h"

#include <QNetworkRequest>
#include <QUrl>

QString VQHttpError::userMessage() const
{
    if (!isError)
        return {};
    if (timedOut || code == QNetworkReply::TimeoutError)
        return kTimeoutMessage;
    // Status 0 means no HTTP reply and leaves the choice to the code; a 404 returns the server
    // text here, before the switch.
    if (httpStatus != 0 && (httpStatus < 200 || httpStatus > 299))
        return kServerMessage;
    // Reached with status 0 or 2xx, e.g. a transfer whose body setBadReply rejected:
    // UnknownContentError gives the bad-reply text.
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return kNoConnectionMessage;
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return kBadReplyMessage;
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return kServerMessage;
    default:
        return kOtherMessage;
    }
}

VQHttpError VQHttpError::fromReply(QNetworkReply* reply)
{
    VQHttpError error;
    // Read before the error check, so a failed transfer that got an HTTP reply keeps its status; 0
    // when none came.
    error.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        error.isError = true;
        error.timedOut = reply->property(kTimedOutProperty).toBool();
        // abort() reports OperationCanceledError; the idle timer's mark turns that into
        // TimeoutError.
        error.code = error.timedOut ? QNetworkReply::TimeoutError : reply->error();
        // The client's text names the URL; its query (the enciphered parameters) stays out of it.
        error.description = error.timedOut
            ? QStringLiteral("The request timed out.")
            : reply->errorString().replace(reply->url().toString(), reply->url().toString(QUrl::RemoveQuery));
    } else if (error.httpStatus < 200 || error.httpStatus > 299) {
        // No network error but a status outside 200-299, status 0 included, still counts as a
        // failure.
        error.isError = true;
        error.code = QNetworkReply::ProtocolFailure;
        error.description = QStringLiteral("Request failed: unacceptable status (%1)").arg(error.httpStatus);
    }
    return error;
}

void VQHttpError::setBadReply(const QString& detail)
{
    isError = true;
    code = QNetworkReply::UnknownContentError;
    description = detail;
}
