#include <QDir>
#include <QGuiApplication>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QDir().mkpath(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets"));
    return 0;
}
