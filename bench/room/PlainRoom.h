#pragma once
#include <QGraphicsScene>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QGraphicsItem;
class QGraphicsPixmapItem;
class QVariantAnimation;

namespace media {
class StreamPlayer;
}

namespace RoomBench {

class PlainChatLine;
class PlainGiftBanner;
class PlainShip;
class PlainVideo;

// The yardstick of bench_room: the viewer's room as a plain Qt program would draw it, with Qt's own graphics
// items and none of the application's views. It shows what the room shows while the benchmark runs, with the
// same pictures and sizes: the stream's pictures (from the same media player, at the screen's pixels), the top
// bar (the anchor's capsule with his avatar, name and count, the share and close buttons), the chat (each line
// a dark rounded backing with the level badge, the coloured name and the text; the column slides up in
// 0.3 s for each new line and a line cut at the top fades), the input bar and the game area (its veil, the
// timer, the bet bar with the balance, the recharge button and four chips). With gifts: the two gift banners
// (slide in, count up, hide 3 s after the last gift) and the large animations one after another (a repeat
// of the last one waiting is dropped): the ship (water rising and sinking in a moving wave, a boat, a jumping
// fish, the ship's frames sailing in and out), and the other gifts' picture sequences (fading in, resting,
// moving up while shrinking, fading out). It draws them as a careful plain Qt program would: what stays the
// same (plates, outlines, backings, the veil and the bars) is kept by Qt's item cache
// (QGraphicsItem::DeviceCoordinateCache), text is laid out once (QStaticText), pictures are at two pixels
// per point, and the stream's picture is copied one pixel to one pixel.
class PlainRoom : public QObject {
public:
    // The pictures come from the folder of the application's named pictures (NAME@2x.png) and the
    // resource host's folder (avatars, gifts); anchor is the anchor's user id (his avatar).
    PlainRoom(const QString& assets, const QString& resources, const QString& anchor);
    ~PlainRoom() override;

    QGraphicsScene& scene() { return m_scene; }
    // Plays the stream (false: no media module); playing() turns true with the first picture.
    bool play(const QString& url);
    bool playing() const;
    QImage picture() const;
    void stop();

    void say(const QString& name, int level, const QString& text);
    // A gift: a banner (the same sender's same gift counts up in his banner); the ship also sails.
    void gift(const QString& sender, int level, int giftId, const QString& giftName);

private:
    QImage named(const QString& name) const;
    QGraphicsItem* addPicture(const QString& name, const QPointF& at, QGraphicsItem* parent = nullptr);
    void buildTopBar();
    void buildInputBar();
    void buildGameArea();
    void slideChat();
    void fadeChat();
    // The next large animation of the queue, one after another.
    void playNext();
    void sail();
    void showSequence(int giftId);

    QString m_assets;
    QString m_resources;
    QString m_anchor;
    QGraphicsScene m_scene;
    std::unique_ptr<media::StreamPlayer> m_player;
    PlainVideo* m_video = nullptr;
    QGraphicsItem* m_chat = nullptr;   // clips the column
    QGraphicsItem* m_column = nullptr; // the lines, one below the other
    QList<PlainChatLine*> m_lines;
    qreal m_columnHeight = 0;
    QPointer<QVariantAnimation> m_slide;
    QList<PlainGiftBanner*> m_banners;
    PlainShip* m_ship = nullptr;
    QGraphicsPixmapItem* m_sequence = nullptr;
    QList<int> m_large; // large animations waiting
    bool m_largePlaying = false;
};

} // namespace RoomBench
