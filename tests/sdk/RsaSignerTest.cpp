// The signer reads a key in every form openssl writes it: PEM and DER (as one line of Base64), PKCS#8 and
// PKCS#1 private keys, SubjectPublicKeyInfo and PKCS#1 public keys.
#include "sdk/RsaSigner.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace RsaSignerTestDetail {

// Runs openssl with the input; its output (empty when it fails).
QByteArray openssl(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

TEST(RsaSigner, ReadsEveryFormOpensslWritesAndSignsWithIt)
{
    const QByteArray pkcs8Pem = openssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024"});
    ASSERT_TRUE(pkcs8Pem.startsWith("-----BEGIN PRIVATE KEY-----"));
    const QByteArray pkcs1Pem = openssl({"pkey", "-traditional"}, pkcs8Pem);
    ASSERT_TRUE(pkcs1Pem.startsWith("-----BEGIN RSA PRIVATE KEY-----"));
    // DER as openssl writes it by default for an RSA key: PKCS#1 (as scripts made such keys before).
    const QByteArray pkcs1Der = openssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024",
                                         "-outform", "DER"});
    ASSERT_FALSE(pkcs1Der.isEmpty());
    const QByteArray pkcs8Der = openssl({"pkcs8", "-topk8", "-nocrypt", "-outform", "DER"}, pkcs8Pem);
    const QByteArray spkiPem = openssl({"pkey", "-pubout"}, pkcs8Pem);
    const QByteArray rsaPublicPem = openssl({"rsa", "-RSAPublicKey_out"}, pkcs8Pem);
    ASSERT_TRUE(rsaPublicPem.startsWith("-----BEGIN RSA PUBLIC KEY-----"));
    const QByteArray spkiDer = openssl({"pkey", "-pubout", "-outform", "DER"}, pkcs8Pem);
    const QByteArray derPublic = openssl({"pkey", "-inform", "DER", "-pubout", "-outform", "DER"}, pkcs1Der);

    const QByteArray data = "partner=\"2088\"&total_fee=\"30.00\"";
    const struct {
        const char* form;
        QByteArray privateKey;
        QByteArray publicKey;
    } cases[] = {
        {"PKCS#8 PEM, SubjectPublicKeyInfo PEM", pkcs8Pem, spkiPem},
        {"PKCS#1 PEM, PKCS#1 public PEM", pkcs1Pem, rsaPublicPem},
        {"PKCS#8 DER in Base64, SubjectPublicKeyInfo DER in Base64", pkcs8Der.toBase64(), spkiDer.toBase64()},
        {"PKCS#1 DER in Base64", pkcs1Der.toBase64(), derPublic.toBase64()},
        {"PEM with surrounding blanks", "\n  " + pkcs8Pem + "\n", " " + spkiPem},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_TRUE(sdk::RsaSigner::canRead(c.privateKey, true));
        EXPECT_TRUE(sdk::RsaSigner::canRead(c.publicKey, false));
        for (auto hash : {sdk::RsaSigner::Hash::Sha1, sdk::RsaSigner::Hash::Sha256}) {
            const QByteArray signature = sdk::RsaSigner::sign(data, c.privateKey, hash);
            ASSERT_FALSE(signature.isEmpty());
            EXPECT_TRUE(sdk::RsaSigner::verify(data, signature, c.publicKey, hash));
            EXPECT_FALSE(sdk::RsaSigner::verify(data + "x", signature, c.publicKey, hash));
        }
    }
    // A key of the other pair does not check the signature.
    EXPECT_FALSE(sdk::RsaSigner::verify(data, sdk::RsaSigner::sign(data, pkcs8Pem, sdk::RsaSigner::Hash::Sha1),
                                        derPublic.toBase64(), sdk::RsaSigner::Hash::Sha1));
}

TEST(RsaSigner, RefusesWhatIsNoRsaKey)
{
    const QByteArray ecKey = openssl({"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256"});
    ASSERT_FALSE(ecKey.isEmpty());
    const QByteArray texts[] = {"", "   ", "not base64 !", QByteArray("hello world").toBase64(), ecKey,
                                "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"};
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(sdk::RsaSigner::canRead(text, true));
        EXPECT_TRUE(sdk::RsaSigner::sign("data", text, sdk::RsaSigner::Hash::Sha1).isEmpty());
        EXPECT_FALSE(sdk::RsaSigner::verify("data", "sig", text, sdk::RsaSigner::Hash::Sha1));
    }
}

} // namespace RsaSignerTestDetail
