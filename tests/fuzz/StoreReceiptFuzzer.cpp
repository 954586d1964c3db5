// libFuzzer target: the devserver's reading of an in-app purchase receipt sent to "applepay_check", on
// arbitrary text. A receipt that reads has its signature and payload, and every purchase both its ids.
#include "devserver/http/StoreReceipt.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<devserver::StoreReceipt> receipt = devserver::StoreReceipt::read(text);
    if (!receipt)
        return 0;
    if (receipt->payload.isEmpty() || receipt->signature.isEmpty())
        std::abort();
    for (const devserver::StoreReceipt::Purchase& p : receipt->purchases)
        if (p.productId.isEmpty() || p.transactionId.isEmpty())
            std::abort();
    // No key: nothing is signed by it.
    if (receipt->isSignedBy(QByteArray()))
        std::abort();
    return 0;
}
