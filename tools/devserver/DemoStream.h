#pragma once
#include "media/RtmpSender.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

namespace devserver {

// One demo anchor's live video: a prepared FLV clip sent to an RTMP address in a loop, in real time and as
// it is (no decoding), by the server itself: the clip's tags go out as their time comes, their timestamps
// running on from one loop to the next. When the stream ends while it is wanted (the RTMP server went away,
// say) it starts again a second later. Nothing outlives the server: the sending is a thread of its own.
class DemoStream : public QObject {
    Q_OBJECT
public:
    static constexpr int kRestartMs = 1000;
    // The tags due within the next this many milliseconds go out together.
    static constexpr int kPaceMs = 100;
    // A server that takes less than the stream sends loses pictures up to the next key picture past this.
    static constexpr qsizetype kBacklogBytes = 1024 * 1024;

    DemoStream(const QString& clip, const QString& url, QObject* parent = nullptr);
    ~DemoStream() override;

    void start();
    // Ends the stream (closing it cleanly where the server still takes it, within a second); no restart follows.
    void stop();
    // Asks the stream to end without waiting: streams asked together share their second of grace in stop().
    void stopSoon();

    bool isWanted() const { return m_wanted; }
    // The server took the stream and its first tags went out, since it last started.
    bool isPublishing() const { return m_publishing; }
    QString clip() const { return m_clip; }
    QString url() const { return m_url; }
    // Starts of the stream so far (the first one included).
    int starts() const { return m_starts; }

    struct Tag {
        QByteArray bytes; // the whole FLV tag, trailer included
        qint64 ms = 0;
        media::RtmpSender::Kind kind = media::RtmpSender::Kind::Audio;
    };
    struct Clip {
        QList<Tag> headers; // metadata and codec set-ups: once per start
        QList<Tag> media;   // the pictures and the sound, in the file's order
        qint64 loopMs = 0;  // one pass of the clip: where the next one's timestamps start
    };
    // An FLV file's tags; an empty clip with *error set when it is not one or holds no media.
    static Clip readClip(const QByteArray& file, QString* error);
    // The tag with its timestamp set to ms.
    static QByteArray retimed(const QByteArray& tag, qint64 ms);

Q_SIGNALS:
    void publishing();

private:
    void launch();
    void pace();
    void onConnected(int generation);
    void onEnded(int generation, const QString& error);

    QString m_clip;
    QString m_url;
    Clip m_clipTags;
    media::RtmpSender m_sender;
    QTimer m_restart;
    QTimer m_pace;
    QElapsedTimer m_clock; // since the server took the stream
    qsizetype m_next = 0;  // the media tag to send next
    qint64 m_loopBase = 0; // the timestamp of this pass's start
    int m_generation = 0;  // the start the sender's reports belong to
    bool m_wanted = false;
    bool m_publishing = false;
    int m_starts = 0;
};

} // namespace devserver
