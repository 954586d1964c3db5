// The yardsticks of the start-up benchmark: the smallest Qt programs that show a window of the application's
// default size with one label: by default a graphics view (what the application shows its screens in), with
// --widget plain widgets (a QWidget and a QLabel). With --report-first-frame it prints the same frame lines as the
// application (kit/FirstFrameReport.h; its first frame is its real screen), so bench_startup measures them
// all the same way, and ends when the window is closed; with --exit-after-first-frame it prints them and ends.
#include "kit/FirstFrameReport.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QLabel>

#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    namespace Report = kit::FirstFrameReport;
    const qint64 mainStart = Report::monotonicNanoseconds();
    bool report = false;
    bool quit = false;
    bool plainWidget = false;
    for (int i = 1; i < argc; ++i) {
        report = report || std::strcmp(argv[i], Report::kReportFlag) == 0;
        quit = quit || std::strcmp(argv[i], Report::kExitFlag) == 0;
        plainWidget = plainWidget || std::strcmp(argv[i], "--widget") == 0;
    }

    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    QWidget* painted = nullptr;
    QGraphicsScene scene(0, 0, 375, 667);
    if (plainWidget) {
        window = std::make_unique<QWidget>();
        auto* label = new QLabel(QStringLiteral("minimal window"), window.get());
        label->move(20, 20);
        painted = window.get();
    } else {
        QGraphicsSimpleTextItem* label = scene.addSimpleText(QStringLiteral("minimal window"));
        label->setPos(20, 20);
        auto view = std::make_unique<QGraphicsView>(&scene);
        painted = view->viewport();
        window = std::move(view);
    }
    window->resize(375, 667);
    window->show();
    const qint64 shown = Report::monotonicNanoseconds();
    if (report || quit)
        new Report::Probe(painted, mainStart, shown, quit);
    return app.exec();
}
