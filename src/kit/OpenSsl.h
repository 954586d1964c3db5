#pragma once
#include <openssl/decoder.h>
#include <openssl/evp.h>

namespace kit {

// OpenSSL's libcrypto, opened when a cipher or a signature is first needed rather than linked: loading it
// (its thousands of relocations) cost every launch milliseconds for what only requests and payments use.
// Its functions are resolved by name with the types its own headers declare (a name that the headers
// define as another, EVP_PKEY_base_id for one, is resolved under that other name). Any thread.
struct OpenSsl {
    // The functions below, all resolved; nullptr when libcrypto cannot be opened or lacks one of them
    // (logged once).
    static const OpenSsl* functions();

#define KIT_OPENSSL_FUNCTIONS(F)                                                                               \
    F(EVP_CIPHER_fetch)                                                                                        \
    F(EVP_CIPHER_CTX_new)                                                                                      \
    F(EVP_CIPHER_CTX_free)                                                                                     \
    F(EVP_EncryptInit_ex2)                                                                                     \
    F(EVP_EncryptUpdate)                                                                                       \
    F(EVP_EncryptFinal_ex)                                                                                     \
    F(EVP_DecryptInit_ex2)                                                                                     \
    F(EVP_DecryptUpdate)                                                                                       \
    F(EVP_DecryptFinal_ex)                                                                                     \
    F(EVP_PKEY_free)                                                                                           \
    F(EVP_PKEY_base_id)                                                                                        \
    F(EVP_MD_CTX_new)                                                                                          \
    F(EVP_MD_CTX_free)                                                                                         \
    F(EVP_sha1)                                                                                                \
    F(EVP_sha256)                                                                                              \
    F(EVP_DigestSignInit)                                                                                      \
    F(EVP_DigestSign)                                                                                          \
    F(EVP_DigestVerifyInit)                                                                                    \
    F(EVP_DigestVerify)                                                                                        \
    F(OSSL_DECODER_CTX_new_for_pkey)                                                                           \
    F(OSSL_DECODER_from_data)                                                                                  \
    F(OSSL_DECODER_CTX_free)
#define KIT_OPENSSL_MEMBER(name) decltype(&::name) name = nullptr;
    KIT_OPENSSL_FUNCTIONS(KIT_OPENSSL_MEMBER)
#undef KIT_OPENSSL_MEMBER
};

} // namespace kit
