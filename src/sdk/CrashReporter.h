#pragma once
#include <QString>
#include <memory>

namespace sdk {

// The crash-reporting service: started once at launch; reports carry the user identifier set last.
class CrashReporter {
public:
    virtual ~CrashReporter() = default;

    static CrashReporter& shared();
    // Installs a replacement and hands back the one it replaces (nothing, and no change, for a null one).
    static std::unique_ptr<CrashReporter> setShared(std::unique_ptr<CrashReporter> reporter);

    virtual void start(const QString& appId) = 0;
    // An empty identifier means none.
    virtual void setUserIdentifier(const QString& userId) = 0;
};

} // namespace sdk
