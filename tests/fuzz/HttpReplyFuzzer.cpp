// libFuzzer target: an API reply body through the envelope reader, the JSON helpers and the record
// mapping of the session and configuration records, in both mapping modes. Whatever maps must write back
// to JSON that maps to the same JSON again.
#include "FuzzSupport.h"
#include "App/Model/ConfigModel.h"
#include "Http/HTTPEnvelope.h"
#include "Http/VQJson.h"
#include "Login/Model/LoginModel.h"
#include "kit/ModelMapping.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <cstdint>
#include <memory>

namespace HttpReplyFuzzerDetail {

using fuzzsupport::check;

// Maps `json` into a new record of `meta`, writes it back, maps that again: the two writings agree.
void mapStably(const QMetaObject* meta, const QJsonObject& json, kit::ModelMapping::Mode mode)
{
    std::unique_ptr<QObject> first(kit::ModelMapping::create(meta, json, nullptr, mode));
    check(first != nullptr);
    const QJsonObject once = kit::ModelMapping::toJsonObject(first.get());
    std::unique_ptr<QObject> second(kit::ModelMapping::create(meta, once, nullptr, mode));
    const QJsonObject twice = kit::ModelMapping::toJsonObject(second.get());
    check(once == twice);
    // Mapping over a filled record replaces what it held (nested records included).
    kit::ModelMapping::fill(second.get(), json, mode);
    check(kit::ModelMapping::toJsonObject(second.get()) == once);
}

void mapRecords(const QJsonValue& value)
{
    using Mode = kit::ModelMapping::Mode;
    QJsonArray objects;
    if (value.isObject())
        objects.append(value);
    else if (value.isArray())
        objects = value.toArray();
    for (const QJsonValue& v : std::as_const(objects)) {
        if (!v.isObject())
            continue;
        for (Mode mode : {Mode::Fill, Mode::Replace}) {
            mapStably(&LoginModel::staticMetaObject, v.toObject(), mode);
            mapStably(&ConfigModel::staticMetaObject, v.toObject(), mode);
        }
    }
    // Replaced records and list elements go with deleteLater().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void envelope(const QByteArray& body)
{
    const HTTPEnvelope e = HTTPEnvelope::parse(body);
    if (!e.isObject) {
        check(!e.hasCode() && !e.hasMessage && e.value.isUndefined() && !e.hasTime());
        return;
    }
    (void)e.isSuccess();
    (void)e.isNotModified();
    (void)e.isSessionInvalid();
    check(HTTPEnvelope::fromJson(e.raw).codeValue() == e.codeValue());
    mapRecords(e.raw);
    mapRecords(e.value);
}

// The JSON helpers read what they write, and write it again the same.
void jsonHelpers(const QByteArray& body)
{
    const QVariant parsed = VQJson::json(body);
    if (!parsed.isValid())
        return;
    QByteArray once;
    if (!VQJson::write(once, parsed))
        return; // e.g. a number too large to be finite
    const QVariant again = VQJson::json(once);
    check(again.isValid());
    QByteArray twice;
    check(VQJson::write(twice, again));
    check(once == twice);
}

} // namespace HttpReplyFuzzerDetail

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startApplication<QCoreApplication>("fuzz_http_reply");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    HttpReplyFuzzerDetail::envelope(body);
    HttpReplyFuzzerDetail::jsonHelpers(body);
    return 0;
}
