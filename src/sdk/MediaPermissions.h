#pragma once
#include <functional>
#include <memory>

namespace sdk {

// The user's permission to use the camera and the microphone. Main thread only.
//
// The desktop has no privacy prompt: a device counts as granted when the machine has one, or when the
// publisher's test source stands in for it (setTestSourceUsed), and as denied otherwise. Other platforms
// (and tests) install their own answers with setShared().
class MediaPermissions {
public:
    enum class Device { Microphone, Camera };
    enum class Status { NotDetermined, Restricted, Denied, Authorized };

    virtual ~MediaPermissions() = default;

    static MediaPermissions& shared();
    // Replaces the shared instance, handing back the one it replaces; nullptr puts the desktop one back.
    static std::unique_ptr<MediaPermissions> setShared(std::unique_ptr<MediaPermissions> permissions);

    virtual Status authorizationStatus(Device device) const;
    // Asks for access when it has not been decided yet; done(granted) runs afterwards on the main thread,
    // never inside this call.
    virtual void requestAccess(Device device, std::function<void(bool granted)> done);

    void setTestSourceUsed(bool used) { m_testSourceUsed = used; }
    bool testSourceUsed() const { return m_testSourceUsed; }

protected:
    virtual bool hasDevice(Device device) const;

private:
    bool m_testSourceUsed = false;
};

} // namespace sdk
