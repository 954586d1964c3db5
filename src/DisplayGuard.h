#pragma once
#include <QtGlobal>
#include <memory>

class XDisplayProbe;

// Held while the application is made, which opens the window system (the display the window goes on). Where
// it cannot be opened, Qt ends the program with an abort and a core dump after several lines of its own, waits
// without end on an X display that takes the connection and never answers, or opens a window system without a
// screen and aborts at the first window; under the guard the program says in one line what is wrong and how to
// run it instead, and ends with kNoDisplay. The messages Qt writes while the application is made go out as
// usual once it stands.
class DisplayGuard {
public:
    static constexpr int kNoDisplay = 4;

    // Before the application is made, the display the window system opens first is tried: an X display that
    // is not set, not there, refuses the connection or does not answer it within a few seconds, or a VNC port
    // another program holds, ends the program here.
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

    // Once the application is made: a window system that opened without a screen (a framebuffer that is not
    // there) or that cannot show this program's window ends the program here.
    void requireScreen();

private:
    QtMessageHandler m_previous = nullptr;
    // The connection that tried the X display, held until the application has its own.
    std::unique_ptr<XDisplayProbe> m_probe;
};
