#pragma once
#include <QSizeF>
#include <QString>
#include <QStringList>

// The program's command line, read before anything starts: `--help` prints the options and ends the
// program before a window or a connection is made; every other argument is checked next, also before the
// application (and a display) exists, and a command line with an option the program does not know, a
// value it cannot take or options that do not go together is refused with the options, exit code 2;
// `--size WxH` picks the phone size in points of the window (as it does for a screenshot).
class AppOptions {
public:
    static constexpr int kOk = 0;
    static constexpr int kUsage = 2;
    // A settings file could not be read (kit::Settings::readAtStart said which).
    static constexpr int kUnreadableSettings = 3;

    // The options, one per line, for --help (standard output) and a refused command line (standard error).
    static QString usage();
    // True when the arguments ask for the options (--help or -h).
    static bool helpRequested(int argc, char** argv);
    // The arguments of main (argv[0] first) as text.
    static QStringList argumentList(int argc, char** argv);
    // Why the command line (the program's name first) cannot be run, in one line that starts with "app: ";
    // empty when it can. The screen a screenshot names is checked later, against the screens there are.
    static QString refusal(const QStringList& arguments);

    // The window's size in points from --size (the default phone size without it). An empty size and the
    // reason in *error when --size is given without a valid WxH.
    static QSizeF windowSize(const QStringList& arguments, QString* error = nullptr);
};
