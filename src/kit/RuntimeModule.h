#pragma once
#include <QFunctionPointer>
#include <QString>

namespace kit {

// Shared libraries beside the executable that are opened when first needed, not at launch (the video
// layer, the web engine), and kept for the whole process. Main thread only.
class RuntimeModule {
public:
    // The exported function `symbol` of the module `fileName`, opening the module on the first call;
    // nullptr when it cannot be opened or lacks the symbol (errorString() then tells why). A module that
    // failed is not tried again.
    static QFunctionPointer entry(const QString& fileName, const char* symbol);
    static bool isLoaded(const QString& fileName);
    static QString errorString(const QString& fileName);
    // Where a module is looked for: beside the executable.
    static QString filePath(const QString& fileName);
};

} // namespace kit
