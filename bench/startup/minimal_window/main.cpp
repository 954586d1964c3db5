// The yardstick of the start-up benchmark: the smallest Qt program that shows what the application shows at
// first, a graphics view with one label, in a window of the application's default size. With
// --report-first-frame it prints the same first-frame line as the application (kit/FirstFrameReport.h), so
// bench_startup measures both the same way, and ends when the window is closed; with --exit-after-first-frame
// it prints the line and ends.
#include "kit/FirstFrameReport.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>

#include <cstring>

int main(int argc, char** argv)
{
    namespace Report = kit::FirstFrameReport;
    const qint64 mainStart = Report::monotonicNanoseconds();
    bool report = false;
    bool quit = false;
    for (int i = 1; i < argc; ++i) {
        report = report || std::strcmp(argv[i], Report::kReportFlag) == 0;
        quit = quit || std::strcmp(argv[i], Report::kExitFlag) == 0;
    }

    QApplication app(argc, argv);
    QGraphicsScene scene(0, 0, 375, 667);
    QGraphicsSimpleTextItem* label = scene.addSimpleText(QStringLiteral("minimal window"));
    label->setPos(20, 20);
    QGraphicsView view(&scene);
    view.resize(375, 667);
    view.show();
    const qint64 shown = Report::monotonicNanoseconds();
    if (report || quit)
        new Report::Probe(view.viewport(), mainStart, shown, quit);
    return app.exec();
}
