/*
 * Opens shared libraries by file name from the executable's folder on first request, and keeps in
 * a static table, per file name, the load outcome, the last error and every symbol lookup. entry
 * is the only method that fills the table; isLoaded and errorString only read it, so both report
 * nothing for a file never requested.
 */
#include "kit/RuntimeModule.h"

#include "kit/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>

namespace kit {

namespace RuntimeModuleDetail {

struct Module {
    QLibrary* library = nullptr; // never unloaded: objects of the module may live until the process ends
    bool loaded = false;
    QString error;
    QHash<QByteArray, QFunctionPointer> entries;
};

QHash<QString, Module>& modules()
{
    // Function-local static, built on first use and kept for the whole process.
    static QHash<QString, Module> all;
    return all;
}

} // namespace RuntimeModuleDetail

QString RuntimeModule::filePath(const QString& fileName)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
}

QFunctionPointer RuntimeModule::entry(const QString& fileName, const char* symbol)
{
    using namespace RuntimeModuleDetail;
    auto it = modules().find(fileName);
    if (it == modules().end()) {
        Module module;
        module.library = new QLibrary(filePath(fileName));
        // load() reports failure instead of throwing, and its error string is kept for
        // errorString.
        module.loaded = module.library->load();
        if (!module.loaded) {
            module.error = module.library->errorString();
            logWarning(QStringLiteral("RuntimeModule | load | ") + module.error);
        }
        // The entry is stored even after a failed load, so later calls return nullptr at once
        // without trying again.
        it = modules().insert(fileName, module);
    }
    Module& module = it.value();
    if (!module.loaded)
        return nullptr;
    const QByteArray name(symbol);
    // A failed lookup is cached as a null pointer too, so the symbol is not resolved again and the
    // error recorded here stays.
    if (!module.entries.contains(name)) {
        const QFunctionPointer function = module.library->resolve(symbol);
        if (!function)
            module.error = module.library->errorString();
        module.entries.insert(name, function);
    }
    return module.entries.value(name);
}

bool RuntimeModule::isLoaded(const QString& fileName)
{
    const auto it = RuntimeModuleDetail::modules().constFind(fileName);
    return it != RuntimeModuleDetail::modules().constEnd() && it->loaded;
}

QString RuntimeModule::errorString(const QString& fileName)
{
    // An unknown file name yields a default Module, whose error is empty.
    return RuntimeModuleDetail::modules().value(fileName).error;
}

} // namespace kit
