#include "sdk/RsaSigner.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace sdk {

namespace RsaSignerDetail {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

Key readKey(const QByteArray& pem, bool isPrivate)
{
    if (pem.isEmpty())
        return nullptr;
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    return Key(isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                         : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
}

const EVP_MD* digest(RsaSigner::Hash hash)
{
    return hash == RsaSigner::Hash::Sha1 ? EVP_sha1() : EVP_sha256();
}

} // namespace RsaSignerDetail

QByteArray RsaSigner::sign(const QByteArray& data, const QByteArray& privateKeyPem, Hash hash)
{
    namespace D = RsaSignerDetail;
    const D::Key key = D::readKey(privateKeyPem, true);
    if (!key || EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA)
        return {};
    std::unique_ptr<EVP_MD_CTX, D::ContextFree> ctx(EVP_MD_CTX_new());
    size_t length = 0;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, D::digest(hash), nullptr, key.get()) != 1
        || EVP_DigestSign(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(data.constData()),
                          size_t(data.size())) != 1)
        return {};
    QByteArray signature(qsizetype(length), Qt::Uninitialized);
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) != 1)
        return {};
    signature.resize(qsizetype(length));
    return signature;
}

bool RsaSigner::verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKeyPem,
                       Hash hash)
{
    namespace D = RsaSignerDetail;
    const D::Key key = D::readKey(publicKeyPem, false);
    if (!key || signature.isEmpty())
        return false;
    std::unique_ptr<EVP_MD_CTX, D::ContextFree> ctx(EVP_MD_CTX_new());
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, D::digest(hash), nullptr, key.get()) == 1
        && EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                            size_t(data.size()))
        == 1;
}

QByteArray RsaSigner::pemFromBase64(const QString& base64Der, const QByteArray& label)
{
    const QByteArray body = base64Der.trimmed().toLatin1();
    if (body.isEmpty())
        return {};
    QByteArray pem = "-----BEGIN " + label + "-----\n";
    for (qsizetype i = 0; i < body.size(); i += 64)
        pem += body.mid(i, 64) + '\n';
    pem += "-----END " + label + "-----\n";
    return pem;
}

} // namespace sdk
