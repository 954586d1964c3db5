// Cost of enciphering a typical API parameter set (compact JSON, Base64, zero fill, AES-128-ECB with PKCS#7,
// Base64, the "params" map) against the raw OpenSSL AES-128-ECB call on the same plaintext bytes.
//
//   bench_cipher [iterations]
#include "Http/AESEncode.h"
#include "Http/KXEncode.h"
#include "Http/VQJson.h"

#include <QCoreApplication>
#include <QVariantMap>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace CipherBench {

using Clock = std::chrono::steady_clock;

// Median of `rounds` timings of `iterations` calls, in nanoseconds per call.
double measure(int iterations, int rounds, const std::function<void()>& body)
{
    std::vector<double> perCall;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        for (int i = 0; i < iterations; ++i)
            body();
        const auto ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        perCall.push_back(ns / iterations);
    }
    std::sort(perCall.begin(), perCall.end());
    return perCall[perCall.size() / 2];
}

std::atomic<size_t> g_sink{0};

} // namespace CipherBench

int main(int argc, char** argv)
{
    namespace B = CipherBench;
    QCoreApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(1000, atoi(argv[1])) : 200000;
    const int rounds = 9;
    // The cipher's cost does not depend on the key's value; a fixed bench key keeps the run independent of
    // the settings file.
    const QString key = QStringLiteral("benchbenchbench1");
    const QByteArray key16 = AESEncode::keyBytes(key);

    // A home-list request: token, paging, game.
    const QVariantMap params{
        {"user_token", "3f9a1c0e7b5d4a2e9c8f6b1d0a7e5c3b"},
        {"page", 1},
        {"count", 15},
        {"game_id", "1002"},
        {"lastupdate", "1700000000"},
    };

    // The plaintext that the raw call sees: the same bytes the encoder enciphers.
    QByteArray json;
    VQJson::write(json, QVariant(params));
    QByteArray plain = json.toBase64();
    plain.append(QByteArray(16 - plain.size() % 16, '\0'));

    const EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::vector<unsigned char> out(size_t(plain.size()) + 16);
    const auto* k = reinterpret_cast<const unsigned char*>(key16.constData());
    const auto* in = reinterpret_cast<const unsigned char*>(plain.constData());

    const double rawReused = B::measure(iterations, rounds, [&] {
        int n1 = 0, n2 = 0;
        EVP_EncryptInit_ex2(ctx, cipher, k, nullptr, nullptr);
        EVP_EncryptUpdate(ctx, out.data(), &n1, in, int(plain.size()));
        EVP_EncryptFinal_ex(ctx, out.data() + n1, &n2);
        B::g_sink += size_t(n1 + n2);
    });
    const double rawFresh = B::measure(iterations, rounds, [&] {
        int n1 = 0, n2 = 0;
        EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(c, EVP_aes_128_ecb(), nullptr, k, nullptr);
        EVP_EncryptUpdate(c, out.data(), &n1, in, int(plain.size()));
        EVP_EncryptFinal_ex(c, out.data() + n1, &n2);
        EVP_CIPHER_CTX_free(c);
        B::g_sink += size_t(n1 + n2);
    });
    const double jsonOnly = B::measure(iterations, rounds, [&] {
        QByteArray j;
        VQJson::write(j, QVariant(params));
        B::g_sink += size_t(j.size());
    });
    const double value = B::measure(iterations, rounds, [&] {
        B::g_sink += size_t(KXEncode::encodeParamsValue(params, key).size());
    });
    const double full = B::measure(iterations, rounds, [&] {
        B::g_sink += size_t(KXEncode::encodeParams(params, key).size());
    });
    EVP_CIPHER_CTX_free(ctx);

    std::printf("parameter set: %d keys, JSON %lld bytes, cipher input %lld bytes, \"params\" %lld chars\n",
                int(params.size()), (long long)json.size(), (long long)plain.size(),
                (long long)KXEncode::encodeParamsValue(params, key).size());
    std::printf("iterations %d x %d rounds (median)\n", iterations, rounds);
    std::printf("raw AES-128-ECB, context reused        %8.0f ns\n", rawReused);
    std::printf("raw AES-128-ECB, new context per call  %8.0f ns\n", rawFresh);
    std::printf("compact JSON writing alone             %8.0f ns\n", jsonOnly);
    std::printf("encodeParamsValue (the \"params\" text)  %8.0f ns\n", value);
    std::printf("encodeParams (the {\"params\": ...} map) %8.0f ns\n", full);
    std::printf("ratio encodeParams / raw (reused ctx)  %8.2f\n", full / rawReused);
    std::printf("ratio encodeParams / raw (new ctx)     %8.2f\n", full / rawFresh);
    return B::g_sink == 0 ? 1 : 0;
}
