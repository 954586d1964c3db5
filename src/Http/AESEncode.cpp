/*
 * Implements AES-128-ECB through OpenSSL functions reached via kit::OpenSsl. The text functions
 * turn the key text into 16 bytes with keyBytes, run the byte functions and convert to or from
 * Base64. The cipher is fetched once per process. Each thread reuses its own context and re-keys
 * it on every call, so threads never share a context. Each failure returns an empty or null
 * result.
 */
#include "Http/AESEncode.h"

#include "kit/OpenSsl.h"

#include <cstring>
#include <memory>

namespace AESEncodeDetail {

// The AES block size, which is also the required key length.
constexpr int kBlock = 16;

// The cipher is fetched once (null when libcrypto is missing); each thread keeps one context and re-keys it
// per call. Contexts are made only once the cipher is there.
const EVP_CIPHER* cipher()
{
    // The static is set up once, thread-safely, by the language rules. A null result, when the
    // library is missing, stays null for the process.
    static EVP_CIPHER* c = [] {
        const kit::OpenSsl* ssl = kit::OpenSsl::functions();
        return ssl ? ssl->EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr) : nullptr;
    }();
    return c;
}

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { kit::OpenSsl::functions()->EVP_CIPHER_CTX_free(c); }
};

EVP_CIPHER_CTX* context()
{
    // Created on first use in each thread and freed through CtxDeleter when the thread ends.
    // Callers reach this only after cipher() returned non-null, so functions() is available. A
    // null context is checked by the callers.
    thread_local std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(kit::OpenSsl::functions()->EVP_CIPHER_CTX_new());
    return ctx.get();
}

} // namespace AESEncodeDetail

QByteArray AESEncode::keyBytes(const QString& password)
{
    // The length is checked in UTF-16 units, then the UTF-8 form must still give 16 bytes. A
    // 16-character ASCII key gives its own bytes; a 32-character one gives its first 16.
    if (password.size() != 16 && password.size() != 32)
        return {};
    QByteArray key = password.toUtf8();
    if (key.size() < AESEncodeDetail::kBlock)
        return {};
    key.truncate(AESEncodeDetail::kBlock);
    return key;
}

QByteArray AESEncode::encryptBytes(QByteArrayView plain, QByteArrayView key16)
{
    namespace D = AESEncodeDetail;
    if (key16.size() != D::kBlock || !D::cipher())
        return {};
    // Zero fill: 1 to 16 bytes, a whole block when the length is already a multiple of 16; the padding
    // block follows. Enciphered in place in one buffer.
    const qsizetype filled = plain.size() + (D::kBlock - plain.size() % D::kBlock);
    QByteArray buffer(filled + D::kBlock, Qt::Uninitialized);
    auto* data = reinterpret_cast<unsigned char*>(buffer.data());
    memcpy(data, plain.data(), size_t(plain.size()));
    memset(data + plain.size(), 0, size_t(filled - plain.size()));

    const kit::OpenSsl& ssl = *kit::OpenSsl::functions();
    EVP_CIPHER_CTX* ctx = D::context();
    int n1 = 0, n2 = 0;
    const auto* key = reinterpret_cast<const unsigned char*>(key16.data());
    if (!ctx || ssl.EVP_EncryptInit_ex2(ctx, D::cipher(), key, nullptr, nullptr) != 1
        || ssl.EVP_EncryptUpdate(ctx, data, &n1, data, int(filled)) != 1
        || ssl.EVP_EncryptFinal_ex(ctx, data + n1, &n2) != 1)
        return {};
    // n1 + n2 is filled + 16, the whole ciphertext.
    buffer.truncate(n1 + n2);
    return buffer;
}

QByteArray AESEncode::decryptBytes(QByteArrayView cipherText, QByteArrayView key16, bool* ok)
{
    namespace D = AESEncodeDetail;
    if (ok)
        *ok = false;
    // The ciphertext must be a nonzero multiple of 16 bytes. The extra block in out gives the
    // update step room, since it may hold back and later release a block.
    if (key16.size() != D::kBlock || !D::cipher() || cipherText.isEmpty() || cipherText.size() % D::kBlock)
        return {};
    QByteArray out(cipherText.size() + D::kBlock, Qt::Uninitialized);
    const kit::OpenSsl& ssl = *kit::OpenSsl::functions();
    EVP_CIPHER_CTX* ctx = D::context();
    int n1 = 0, n2 = 0;
    const auto* key = reinterpret_cast<const unsigned char*>(key16.data());
    if (!ctx || ssl.EVP_DecryptInit_ex2(ctx, D::cipher(), key, nullptr, nullptr) != 1
        || ssl.EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                                 reinterpret_cast<const unsigned char*>(cipherText.data()), int(cipherText.size()))
            != 1
        || ssl.EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) != 1)
        return {};
    out.truncate(n1 + n2);
    if (ok)
        *ok = true;
    return out;
}

QString AESEncode::AESEncrypt(const QString& text, const QString& password)
{
    const QByteArray key = keyBytes(password);
    if (key.isEmpty())
        return {};
    const QByteArray c = encryptBytes(text.toUtf8(), key);
    if (c.isEmpty())
        return {};
    // Base64 is pure ASCII, so Latin-1 converts it exactly.
    return QString::fromLatin1(c.toBase64());
}

QString AESEncode::AESDecrypt(const QString& base64, const QString& password)
{
    const QByteArray key = keyBytes(password);
    if (key.isEmpty())
        return {};
    // Malformed Base64 makes the decoding fail instead of skipping characters. An empty text
    // decodes to nothing, and decryptBytes then rejects it.
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    bool ok = false;
    const QByteArray plain = decryptBytes(*decoded, key, &ok);
    if (!ok)
        return {};
    // The zero fill is kept, so "abc" comes back as "abc" followed by 13 NUL characters.
    return QString::fromUtf8(plain);
}
