/*
 * Checks VQHttpError::userMessage, which picks one of five user-facing messages from the network
 * error code, the HTTP status and the time-out flag, and returns a null string when there is no
 * error.
 */
#include "Http/VQHttpError.h"

#include <gtest/gtest.h>

namespace VQHttpErrorTestCases {

TEST(VQHttpError, UserMessageByKindOfFailure)
{
    using E = QNetworkReply;
    // Each row builds an error from a code, a status and a time-out flag, and names the message
    // expected for it.
    const struct {
        const char* name;
        QNetworkReply::NetworkError code;
        int httpStatus;
        bool timedOut;
        QString message;
    } cases[] = {
        {"success", E::NoError, 200, false, QString()},
        {"host not found", E::HostNotFoundError, 0, false, VQHttpError::kNoConnectionMessage},
        {"refused", E::ConnectionRefusedError, 0, false, VQHttpError::kNoConnectionMessage},
        {"no network", E::NetworkSessionFailedError, 0, false, VQHttpError::kNoConnectionMessage},
        {"TLS", E::SslHandshakeFailedError, 0, false, VQHttpError::kNoConnectionMessage},
        {"idle time-out", E::OperationCanceledError, 0, true, VQHttpError::kTimeoutMessage},
        {"socket time-out", E::TimeoutError, 0, false, VQHttpError::kTimeoutMessage},
        {"404", E::ContentNotFoundError, 404, false, VQHttpError::kServerMessage},
        {"502", E::UnknownServerError, 502, false, VQHttpError::kServerMessage},
        {"status 302 without error", E::ProtocolFailure, 302, false, VQHttpError::kServerMessage},
        {"server error without status", E::ServiceUnavailableError, 0, false, VQHttpError::kServerMessage},
        {"unreadable body", E::UnknownContentError, 200, false, VQHttpError::kBadReplyMessage},
        {"broken HTTP", E::ProtocolFailure, 0, false, VQHttpError::kBadReplyMessage},
        {"cancelled", E::OperationCanceledError, 0, false, VQHttpError::kOtherMessage},
    };
    // The same code can lead to different messages: OperationCanceledError is a time-out only when
    // timedOut is set and the generic message otherwise; ProtocolFailure is a server error when a
    // status such as 302 is present and a bad reply when the status is 0.
    for (const auto& c : cases) {
        VQHttpError error;
        error.isError = c.code != E::NoError;
        error.code = c.code;
        error.httpStatus = c.httpStatus;
        error.timedOut = c.timedOut;
        // The description is the same in every row, so the message has to come from the code,
        // status and flag.
        error.description = QStringLiteral("Connection refused");
        EXPECT_EQ(error.userMessage(), c.message) << c.name;
        // Checked on its own because QString equality treats null and empty alike, and success
        // must give a null string.
        EXPECT_EQ(error.userMessage().isNull(), c.message.isNull()) << c.name;
    }
}

} // namespace VQHttpErrorTestCases
