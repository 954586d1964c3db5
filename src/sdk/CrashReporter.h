#pragma once
#include <QString>
#include <memory>

namespace sdk {

// The crash-reporting service: started once at launch; reports carry the user identifier set last.
class CrashReporter {
public:
    virtual ~CrashReporter() = default;

    static CrashReporter& shared();
    static void setShared(std::unique_ptr<CrashReporter> reporter);

    virtual void start(const QString& appId) = 0;
    // An empty identifier means none.
    virtual void setUserIdentifier(const QString& userId) = 0;
};

} // namespace sdk
