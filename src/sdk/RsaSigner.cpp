/*
 * Signs and verifies data with RSA keys through OpenSSL functions loaded at run time. readKey
 * turns a key's text, either PEM or bare base64 DER, into an owned key that frees itself. sign and
 * verify build a digest context around that key with SHA-1 or SHA-256, and canRead only tests the
 * parse. Every failure returns an empty signature or false rather than reporting an error.
 */
#include "sdk/RsaSigner.h"

#include "kit/OpenSsl.h"

#include <memory>

namespace sdk {

namespace RsaSignerDetail {

// Keys and contexts exist only once libcrypto is open.
const kit::OpenSsl& ssl()
{
    return *kit::OpenSsl::functions();
}

// Deleters for unique_ptr, so keys and contexts are freed through the loaded library on every
// return path.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { ssl().EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* ctx) const { ssl().EVP_MD_CTX_free(ctx); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

// The key of a setting's text (see the class comment); none when it is no RSA key of that kind.
Key readKey(const QByteArray& text, bool isPrivate)
{
    const QByteArray trimmed = text.trimmed();
    // Empty text, or a library that is not loaded, yields no key before any library call is made.
    if (trimmed.isEmpty() || !kit::OpenSsl::functions())
        return nullptr;
    // Text containing a PEM header is decoded as PEM; anything else is treated as base64 DER.
    const bool pem = trimmed.contains("-----BEGIN ");
    QByteArray bytes = trimmed;
    if (!pem) {
        // Newlines, carriage returns and spaces are stripped first so that wrapped base64 decodes;
        // any other invalid character aborts decoding.
        const auto decoded = QByteArray::fromBase64Encoding(
            QByteArray(trimmed).replace('\n', QByteArray()).replace('\r', QByteArray()).replace(' ', QByteArray()),
            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return nullptr;
        bytes = *decoded;
    }
    EVP_PKEY* key = nullptr;
    // The selection asks for a full key pair when the key is private, and only the public part
    // otherwise.
    OSSL_DECODER_CTX* ctx = ssl().OSSL_DECODER_CTX_new_for_pkey(
        &key, pem ? "PEM" : "DER", nullptr, "RSA", isPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, nullptr, nullptr);
    if (!ctx)
        return nullptr;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    size_t length = size_t(bytes.size());
    const bool decoded = ssl().OSSL_DECODER_from_data(ctx, &data, &length) == 1;
    ssl().OSSL_DECODER_CTX_free(ctx);
    // The key is owned only when decoding succeeded; otherwise any partial key is freed here.
    Key result(decoded ? key : nullptr);
    if (!decoded)
        ssl().EVP_PKEY_free(key);
    // A key of another algorithm is refused, and returning null frees it through the deleter.
    if (result && ssl().EVP_PKEY_base_id(result.get()) != EVP_PKEY_RSA)
        return nullptr;
    return result;
}

const EVP_MD* digest(RsaSigner::Hash hash)
{
    // Any hash other than Sha1 gives SHA-256.
    return hash == RsaSigner::Hash::Sha1 ? ssl().EVP_sha1() : ssl().EVP_sha256();
}

} // namespace RsaSignerDetail

QByteArray RsaSigner::sign(const QByteArray& data, const QByteArray& privateKey, Hash hash)
{
    namespace D = RsaSignerDetail;
    const D::Key key = D::readKey(privateKey, true);
    if (!key || D::ssl().EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA)
        return {};
    std::unique_ptr<EVP_MD_CTX, D::ContextFree> ctx(D::ssl().EVP_MD_CTX_new());
    size_t length = 0;
    // The first EVP_DigestSign call, made with a null buffer, only reports the maximum signature
    // length.
    if (!ctx || D::ssl().EVP_DigestSignInit(ctx.get(), nullptr, D::digest(hash), nullptr, key.get()) != 1
        || D::ssl().EVP_DigestSign(ctx.get(), nullptr, &length,
                                   reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()))
            != 1)
        return {};
    QByteArray signature(qsizetype(length), Qt::Uninitialized);
    // The second call writes the signature and sets length to its actual size, which the resize
    // then applies.
    if (D::ssl().EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                                reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()))
        != 1)
        return {};
    signature.resize(qsizetype(length));
    return signature;
}

bool RsaSigner::verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey,
                       Hash hash)
{
    namespace D = RsaSignerDetail;
    const D::Key key = D::readKey(publicKey, false);
    // An empty signature is rejected without touching the library.
    if (!key || signature.isEmpty())
        return false;
    std::unique_ptr<EVP_MD_CTX, D::ContextFree> ctx(D::ssl().EVP_MD_CTX_new());
    // Only a return of 1 counts as valid; 0 (mismatch) and negative errors both give false.
    return ctx && D::ssl().EVP_DigestVerifyInit(ctx.get(), nullptr, D::digest(hash), nullptr, key.get()) == 1
        && D::ssl().EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                                     size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                                     size_t(data.size()))
        == 1;
}

bool RsaSigner::canRead(const QByteArray& key, bool isPrivate)
{
    return RsaSignerDetail::readKey(key, isPrivate) != nullptr;
}

} // namespace sdk
