#pragma once
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

namespace devserver {

// One demo anchor's live video: the ffmpeg program sends a prepared clip to an RTMP address in a loop, in
// real time and without re-encoding ("-re -stream_loop -1 ... -c copy"). When the program ends while the
// stream is wanted (the RTMP server went away, say) it starts again a second later. The program dies with
// the process that started it, however that ends (killed outright too).
class DemoStream : public QObject {
    Q_OBJECT
public:
    static constexpr int kRestartMs = 1000;

    DemoStream(const QString& clip, const QString& url, const QString& ffmpeg = QStringLiteral("ffmpeg"),
               QObject* parent = nullptr);
    ~DemoStream() override;

    void start();
    // Ends the program and waits for it (briefly); no restart follows.
    void stop();

    bool isWanted() const { return m_wanted; }
    // The program has sent its first seconds of video since it last started.
    bool isPublishing() const { return m_publishing; }
    QString clip() const { return m_clip; }
    QString url() const { return m_url; }
    // Starts of the program so far (the first one included).
    int starts() const { return m_starts; }

Q_SIGNALS:
    void publishing();

private:
    void launch();
    void onOutput();
    void onFinished();

    QString m_clip;
    QString m_url;
    QString m_ffmpeg;
    QProcess m_process;
    QTimer m_restart;
    static constexpr int kErrorTail = 400;
    QByteArray m_pending;
    QByteArray m_errors; // the end of the program's error output
    bool m_wanted = false;
    bool m_publishing = false;
    int m_starts = 0;
};

} // namespace devserver
