#pragma once
#include <QtGlobal>

// Held while the application is made, which opens the window system (the display the window goes on). Where
// it cannot be opened, Qt ends the program with an abort and a core dump after several lines of its own;
// under the guard the program says in one line what is missing and how to run it instead, and ends with
// kNoDisplay. The messages Qt writes while the application is made go out as usual once it stands.
class DisplayGuard {
public:
    static constexpr int kNoDisplay = 4;

    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

    // The line said when the window system cannot be opened, from the environment the program runs in
    // (QT_QPA_PLATFORM, DISPLAY); it starts with "app: ".
    static QByteArray refusal();

private:
    QtMessageHandler m_previous = nullptr;
};
