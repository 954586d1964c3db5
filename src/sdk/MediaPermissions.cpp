/*
 * Keeps one replaceable, lazily built permissions object. The default object answers camera and
 * microphone access from the multimedia backend's devices, or grants every device while the test
 * source is in use.
 */
#include "sdk/MediaPermissions.h"

#include "kit/Multimedia.h"
#include "kit/MultimediaBackend.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

namespace sdk {

namespace MediaPermissionsDetail {
std::unique_ptr<MediaPermissions>& instance()
{
    // Built on first use and kept until the program exits.
    static std::unique_ptr<MediaPermissions> current = std::make_unique<MediaPermissions>();
    return current;
}
} // namespace MediaPermissionsDetail

MediaPermissions& MediaPermissions::shared()
{
    return *MediaPermissionsDetail::instance();
}

std::unique_ptr<MediaPermissions> MediaPermissions::setShared(std::unique_ptr<MediaPermissions> permissions)
{
    // A null argument installs a fresh default instance, and the previous instance is handed back
    // to the caller.
    return std::exchange(MediaPermissionsDetail::instance(),
                         permissions ? std::move(permissions) : std::make_unique<MediaPermissions>());
}

MediaPermissions::Status MediaPermissions::authorizationStatus(Device device) const
{
    // This base class answers only Authorized or Denied, never NotDetermined or Restricted.
    return m_testSourceUsed || hasDevice(device) ? Status::Authorized : Status::Denied;
}

void MediaPermissions::requestAccess(Device device, std::function<void(bool granted)> done)
{
    const bool granted = authorizationStatus(device) == Status::Authorized;
    if (!done)
        return;
    // Queued on the application object, so the callback runs from the main thread's event loop
    // after this call returns.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [done = std::move(done), granted] { done(granted); },
                              Qt::QueuedConnection);
}

bool MediaPermissions::hasDevice(Device device) const
{
    const kit::MultimediaBackend* backend = kit::Multimedia::backend();
    // Without a multimedia backend no device exists, so access is denied.
    if (!backend)
        return false;
    return device == Device::Camera ? backend->hasVideoInput() : backend->hasAudioInput();
}

} // namespace sdk
