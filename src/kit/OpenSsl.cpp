/*
 * Opens libcrypto at run time and resolves each function listed in KIT_OPENSSL_FUNCTIONS into one
 * static OpenSsl table. functions() runs the load exactly once, because a function-local static is
 * initialised once even across threads. If the library cannot be opened or any symbol is missing,
 * every caller gets nullptr.
 */
#include "kit/OpenSsl.h"

#include "kit/Log.h"

#include <openssl/opensslv.h>

#include <dlfcn.h>

namespace kit {

namespace OpenSslDetail {

// Two levels of macros so that the argument is expanded before it is stringized. This yields the
// value of OPENSSL_SHLIB_VERSION rather than its name, and the real symbol for a function name
// that the headers define as another.
#define KIT_OPENSSL_TEXT(x) #x
#define KIT_OPENSSL_NAME(x) KIT_OPENSSL_TEXT(x)

// The library of the major version the headers are of.
constexpr const char* kLibrary = "libcrypto.so." KIT_OPENSSL_NAME(OPENSSL_SHLIB_VERSION);

const OpenSsl* load()
{
    // Kept for the whole process: ciphers and keys made with it may live until the end.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        logWarning(QStringLiteral("OpenSSL | load | %1").arg(QString::fromLocal8Bit(dlerror())));
        return nullptr;
    }
    // Static so that the returned pointer stays valid; it is filled only once because load runs
    // once.
    static OpenSsl functions;
    bool complete = true;
#define KIT_OPENSSL_RESOLVE(name)                                                                              \
    functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(library, KIT_OPENSSL_NAME(name)));       \
    if (!functions.name) {                                                                                     \
        logWarning(QStringLiteral("OpenSSL | load | %1 lacks %2")                                              \
                       .arg(QLatin1String(kLibrary), QLatin1String(KIT_OPENSSL_NAME(name))));                  \
        complete = false;                                                                                      \
    }
    // A missing symbol does not stop the loop, so every absent name gets its own warning.
    KIT_OPENSSL_FUNCTIONS(KIT_OPENSSL_RESOLVE)
#undef KIT_OPENSSL_RESOLVE
    return complete ? &functions : nullptr;
}

} // namespace OpenSslDetail

const OpenSsl* OpenSsl::functions()
{
    // A failed load is not retried; each later call returns the same nullptr.
    static const OpenSsl* const loaded = OpenSslDetail::load();
    return loaded;
}

} // namespace kit
