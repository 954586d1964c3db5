// How the room's chat reads over the demo anchors' clips. Every clip of the live world (world/clips beside
// the program) plays through the media module, all at once in real time, for one loop. For every picture
// and every phone size, the part of the picture the chat lies over (RoomScene::announcementLayout, the
// picture shown to cover the screen as LiveVideoView shows it) is looked at: its brightest pixels (the 99th
// percentile of relative luminance) stand for what a chat line has behind it at worst.
//
// For the chat's text (white at its opacity) and each level's name colour, it prints the contrast ratio
// against the brightest such background of all pictures: bare (the text right on the video, the level's own
// colour) and as the chat draws a line (on its backing, ChatCell::kBackingColor, with the name colour of
// ChatCell::nameColor); then, as a bound for any picture, on the backing laid over white.
//
//   bench_chatcontrast [seconds]     10 by default: one loop of the 8 s clips and their start
#include "Live/Model/LiveVideoView.h"
#include "Live/RoomScene.h"
#include "Service/ChatCell.h"
#include "Service/ChatMessage.h"
#include "Service/ChatManager.h"
#include "Utils/AppColor.h"
#include "media/MediaFactory.h"
#include "media/MediaModule.h"
#include "kit/Settings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace ChatContrastBench {

struct Worst {
    QColor background = Qt::black;
    qreal luminance = -1;
    QString clip;
    int picture = 0;
};

const QSizeF kSizes[] = {{320, 480}, {375, 667}, {414, 736}};

// Relative luminance of a pixel, through a table of the 256 linear channel values (AppColor's formula).
qreal luminance(QRgb pixel)
{
    static const std::vector<qreal> linear = [] {
        std::vector<qreal> table(256);
        for (int v = 0; v < 256; ++v)
            table[size_t(v)] = AppColor::relativeLuminance(QColor(v, v, v));
        return table;
    }();
    return 0.2126 * linear[size_t(qRed(pixel))] + 0.7152 * linear[size_t(qGreen(pixel))]
           + 0.0722 * linear[size_t(qBlue(pixel))];
}

// The pixel at the 99th percentile of relative luminance in the part of the picture under the chat.
QColor brightBackground(const QImage& picture, const QSizeF& screen)
{
    const QRectF shown = LiveVideoView::aspectFillSource(picture.size(), screen);
    const QRectF chat = RoomScene::announcementLayout(screen).chat;
    const qreal scale = shown.width() / screen.width();
    const QRect area = QRectF(shown.x() + chat.x() * scale, shown.y() + chat.y() * scale, chat.width() * scale,
                              chat.height() * scale)
                           .toAlignedRect()
                           .intersected(picture.rect());
    std::vector<std::pair<qreal, QRgb>> pixels;
    pixels.reserve(size_t(area.width()) * size_t(area.height()));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            pixels.emplace_back(luminance(line[x]), line[x]);
    }
    if (pixels.empty())
        return Qt::black;
    const size_t at = size_t(0.99 * double(pixels.size() - 1));
    std::nth_element(pixels.begin(), pixels.begin() + qint64(at), pixels.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return QColor(pixels[at].second);
}

void printFigures(const char* heading, const QColor& background)
{
    const QColor backing = AppColor::over(ChatCell::kBackingColor, background);
    const QColor overWhite = ChatCell::worstBacking();
    std::printf("%s\n", heading);
    std::printf("  %-22s %10s %12s %20s\n", "", "bare", "on backing", "on backing/white");
    auto row = [&](const char* name, const QColor& bare, const QColor& drawn, bool textOpacity) {
        const QColor onVideo = textOpacity ? AppColor::over(bare, background) : bare;
        const QColor onBacking = textOpacity ? AppColor::over(drawn, backing) : drawn;
        const QColor onWhiteBacking = textOpacity ? AppColor::over(drawn, overWhite) : drawn;
        std::printf("  %-22s %8.2f:1 %10.2f:1 %18.2f:1\n", name, AppColor::contrastRatio(onVideo, background),
                    AppColor::contrastRatio(onBacking, backing), AppColor::contrastRatio(onWhiteBacking, overWhite));
    };
    row("text (white, 80 %)", ChatManager::kTextColor, ChatManager::kTextColor, true);
    const struct {
        const char* name;
        int level;
    } levels[] = {{"name lv1-3 (purple)", 1}, {"name lv4 (blue)", 4},   {"name lv5 (cyan)", 5}, {"name lv6 (green)", 6},
                  {"name lv7 (yellow)", 7},   {"name lv8 (orange)", 8}, {"name lv9-11 (red)", 9}};
    for (const auto& level : levels) {
        const QColor colour = AppColor::lvlColorWithLvl(level.level);
        row(level.name, colour, ChatCell::nameColor(colour), false);
    }
}

int run(int seconds)
{
    const QDir clips(QCoreApplication::applicationDirPath() + QStringLiteral("/world/clips"));
    const QStringList files = clips.entryList({QStringLiteral("*.flv")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        std::fprintf(stderr, "chatcontrast: no clips in %s (build the devserver's clips)\n", qPrintable(clips.path()));
        return 1;
    }
    media::MediaFactory* factory = media::MediaModule::factory();
    if (!factory) {
        std::fprintf(stderr, "chatcontrast: %s\n", qPrintable(media::MediaModule::errorString()));
        return 1;
    }
    std::vector<Worst> worst(std::size(kSizes));
    std::vector<std::unique_ptr<media::StreamPlayer>> players;
    int pictures = 0;
    for (const QString& file : files) {
        auto player = factory->createPlayer();
        player->setUrl(QUrl::fromLocalFile(clips.filePath(file)).toString());
        const QString clip = QFileInfo(file).completeBaseName();
        player->frameReady = [&worst, &pictures, clip](const QImage& frame) {
            const QImage picture = frame.convertToFormat(QImage::Format_RGB32);
            ++pictures;
            for (size_t i = 0; i < std::size(kSizes); ++i) {
                const QColor background = brightBackground(picture, kSizes[i]);
                const qreal luminance = AppColor::relativeLuminance(background);
                if (luminance > worst[i].luminance)
                    worst[i] = {background, luminance, clip, pictures};
            }
        };
        player->start();
        players.push_back(std::move(player));
    }
    QDeadlineTimer deadline(qint64(seconds) * 1000);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    for (auto& player : players)
        player->stop();

    std::printf("chatcontrast: %d pictures of %d clips in %d s; the chat's backing is black at %.0f %%\n", pictures,
                int(files.size()), seconds, ChatCell::kBackingColor.alphaF() * 100);
    for (size_t i = 0; i < std::size(kSizes); ++i) {
        const QByteArray heading =
            QStringLiteral("%1x%2: brightest background under the chat: rgb(%3, %4, %5), luminance %6 (clip %7)")
                .arg(kSizes[i].width())
                .arg(kSizes[i].height())
                .arg(worst[i].background.red())
                .arg(worst[i].background.green())
                .arg(worst[i].background.blue())
                .arg(worst[i].luminance, 0, 'f', 2)
                .arg(worst[i].clip)
                .toUtf8();
        printFigures(heading.constData(), worst[i].background);
    }
    return pictures > 0 ? 0 : 1;
}

} // namespace ChatContrastBench

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (!kit::Settings::readAtStart("bench_chatcontrast"))
        return 1;
    const int seconds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 10;
    return ChatContrastBench::run(seconds);
}
