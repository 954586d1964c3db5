#pragma once
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The developer menus' fixtures (test game server, test accounts, test stream addresses, test API base): the
// file config/developer.json beside the application's default settings (or the file named in
// APP_DEV_CONFIG), with the "developer" section of the application's settings laid over it, so a local
// devserver can name the ports it picked. Nothing in it is a real credential.
class DevSettings {
public:
    // A value by dotted path ("accounts.anchor.id"); fallback when missing.
    static QVariant value(const QString& path, const QVariant& fallback = {});
    static QString string(const QString& path, const QString& fallback = {});
    static qint64 integer(const QString& path, qint64 fallback = 0);
    // Reads the file again (tests that change it or APP_DEV_CONFIG).
    static void reload();
    static QString filePath();

private:
    static const QVariantMap& values();
};
