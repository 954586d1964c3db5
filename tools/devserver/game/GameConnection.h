#pragma once
#include "sfs/Codec.h"
#include "sfs/FrameReader.h"
#include "sfs/Message.h"
#include <QObject>
#include <QTimer>

class QTcpSocket;

namespace devserver {

// One client socket of the game server: decodes the frames it receives and encodes what is sent,
// optionally dribbling every byte out on its own (split writes) to exercise the peer's reassembly.
class GameConnection : public QObject {
    Q_OBJECT
public:
    GameConnection(QTcpSocket* socket, int id, QObject* parent = nullptr);
    ~GameConnection() override;

    int id() const { return m_id; }
    bool isOpen() const;

    // Outgoing thresholds (those announced in the handshake) and the limit on incoming frames.
    void setFrameOptions(const sfs::FrameOptions& options) { m_options = options; }
    void setReadLimit(qsizetype bytes) { m_reader.setMaxFrameSize(bytes); }
    void setSplitWrites(bool on) { m_split = on; }

    // False when the message is refused by the outgoing limits.
    bool send(const sfs::Message& message, QString* error = nullptr);
    void sendRaw(const QByteArray& bytes);
    // Closes once everything queued is written.
    void closeGracefully();
    // Drops the socket at once, without a word.
    void abort();

Q_SIGNALS:
    void messageReceived(const sfs::Message& message, bool compressed, qsizetype wireSize, qsizetype payloadSize);
    void protocolError(const QString& message, bool fatal);
    void closed();

private:
    void onReadyRead();
    void writeQueued();
    void onDisconnected();

    QTcpSocket* m_socket;
    int m_id;
    sfs::FrameReader m_reader;
    sfs::FrameOptions m_options;
    bool m_split = false;
    bool m_closing = false;
    bool m_closedEmitted = false;
    QByteArray m_queue;
    QTimer m_drip;
};

} // namespace devserver
