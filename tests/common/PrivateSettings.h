#pragma once
#include "kit/Settings.h"

#include <QJsonObject>
#include <QVariantMap>

namespace testsupport {

// The user's private settings (payment keys, the providers' notice key, the social secrets) made by
// scripts/make-private-settings, the script scripts/setup runs, into a file of this test process: keys made
// exactly as a user's are, in openssl's default forms. Made once per process; empty when the script fails.
QJsonObject privateSettings();

// The same values by dotted setting path ("pay.alipay.merchantPrivateKey" -> its text), for overrides.
QVariantMap privateSettingValues();

// Lays the private settings over the shared settings (until clearOverrides()); false when there are none.
inline bool overridePrivateSettings()
{
    const QVariantMap values = privateSettingValues();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        kit::Settings::shared().setOverride(it.key(), it.value());
    return !values.isEmpty();
}

} // namespace testsupport
