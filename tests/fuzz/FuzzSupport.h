#pragma once
#include <cstdlib>

namespace fuzzsupport {

// A broken property stops the run; libFuzzer keeps the input that broke it.
inline void check(bool ok)
{
    if (!ok)
        std::abort();
}

// The Qt application object a fuzzer's code needs (QCoreApplication or QGuiApplication), made once for the
// whole run with a command line of its own: libFuzzer's options are not Qt's.
template <class Application>
void startApplication(const char* name)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    static Application* application = new Application(argc, argv);
    (void)application;
}

} // namespace fuzzsupport
