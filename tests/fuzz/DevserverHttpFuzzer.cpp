// libFuzzer target: the devserver's HTTP request reader, form decoder and multipart reader on arbitrary
// bytes. The first byte picks the entry: 0 a connection's byte stream (requests, then their forms and
// multipart bodies), 1 a form text, 2 a boundary line followed by a multipart body.
#include "devserver/http/HttpForm.h"
#include "devserver/http/HttpRequest.h"
#include <cstdint>
#include <cstdlib>

namespace DevserverHttpFuzzerDetail {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void readMultipart(const QByteArray& body, const QByteArray& boundary)
{
    devserver::HttpForm::MultipartLimits limits;
    limits.maxParts = 4;
    limits.maxFiles = 2;
    limits.maxFileBytes = 1024;
    limits.maxOtherBytes = 512;
    limits.maxPartHead = 128;
    const devserver::HttpForm::Multipart whole = devserver::HttpForm::multipart(body, boundary, limits);
    check(whole.refusal.isEmpty() != (whole.status != 0));
    check(whole.parts.size() <= limits.maxParts);
    for (const devserver::HttpForm::Part& part : whole.parts) {
        check(part.body.size() <= body.size());
        check(body.contains(part.body));
    }
    // Read as it comes, in pieces, the same form (refused the same, if maybe for another of its bounds first).
    devserver::HttpForm::MultipartReader reader(boundary, limits);
    for (qsizetype at = 0; at <= body.size(); at += 7)
        reader.read(QByteArrayView(body).first(qMin(body.size(), at)));
    reader.read(body);
    const devserver::HttpForm::Multipart pieces = reader.take(body);
    check(pieces.status == whole.status && pieces.parts.size() == whole.parts.size());
    for (qsizetype i = 0; i < pieces.parts.size(); ++i)
        check(pieces.parts[i].body == whole.parts[i].body && pieces.parts[i].name == whole.parts[i].name);
}

void readStream(const QByteArray& bytes)
{
    devserver::HttpRequest::Limits limits;
    limits.maxHeader = 4096;
    limits.maxBody = 1 << 16;
    QByteArray buffer = bytes;
    for (;;) {
        const qsizetype before = buffer.size();
        devserver::HttpRequest request;
        const devserver::HttpRequest::Outcome outcome = devserver::HttpRequest::take(buffer, request, limits);
        if (outcome.kind != devserver::HttpRequest::Outcome::Request) {
            check(buffer.size() == before);
            return;
        }
        check(buffer.size() < before);
        check(request.body.size() <= limits.maxBody);
        check(request.body.size() == request.headers.value("content-length", "0").toLongLong());
        (void)devserver::HttpForm::fields(request.query);
        const QByteArray type = request.headers.value("content-type");
        if (type.toLower().startsWith("multipart/form-data"))
            readMultipart(request.body, devserver::HttpForm::headerParam(type, "boundary"));
        else
            (void)devserver::HttpForm::fields(request.body);
    }
}

} // namespace DevserverHttpFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0: DevserverHttpFuzzerDetail::readStream(bytes); break;
    case 1: (void)devserver::HttpForm::fields(bytes); break;
    default: {
        const qsizetype eol = bytes.indexOf('\n');
        if (eol >= 0)
            DevserverHttpFuzzerDetail::readMultipart(bytes.mid(eol + 1), bytes.left(eol));
        break;
    }
    }
    return 0;
}
