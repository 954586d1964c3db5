#include "AppOptions.h"

#include "App/ScreenshotMode.h"

#include "kit/Window.h"

#include <cstring>

namespace AppOptionsDetail {

const QString kSizeFlag = QStringLiteral("--size");

} // namespace AppOptionsDetail

QString AppOptions::usage()
{
    return QStringLiteral(
        "usage: app [OPTION]... [zuvinapp://LINK]\n"
        "\n"
        "  --size WxH                 the phone screen in points (320x480, 320x568, 375x667 by default, 414x736)\n"
        "  --dev-menu                 the developer menus in place of the login\n"
        "  --push JSON                a push notice (to the running application, else as the launch's)\n"
        "  zuvinapp://LINK            a link of the application (to the running application, else opened once launched)\n"
        "  --screenshot FILE --screen NAME [--size WxH]\n"
        "                             draws one named screen offscreen to a PNG and ends (an unknown NAME lists them)\n"
        "  --window-screenshot FILE   saves what the window shows after --quit-after seconds (8 by default), then ends\n"
        "  --quit-after SECONDS       ends the application after that many seconds\n"
        "  --report-first-frame       prints when the window's first frame and the first frame of its real screen\n"
        "                             (past the launch picture) were drawn, and the memory then\n"
        "  --exit-after-first-frame   the same, then ends\n"
        "  -h, --help                 prints these options and ends\n");
}

bool AppOptions::helpRequested(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

QSizeF AppOptions::windowSize(const QStringList& arguments, QString* error)
{
    using AppOptionsDetail::kSizeFlag;
    const int at = int(arguments.indexOf(kSizeFlag));
    if (at < 0)
        return kit::Window::kScreen375x667;
    const QString text = arguments.value(at + 1);
    const QSizeF size = ScreenshotMode::parseSize(text);
    if (size.isEmpty() && error)
        *error = QStringLiteral("app: --size needs WxH in points (such as 375x667), not \"%1\"").arg(text);
    return size;
}
