#pragma once
#include "sfs/Codec.h"
#include "sfs/FrameReader.h"
#include "devserver/common/BytePool.h"
#include "devserver/common/DescriptorBudget.h"
#include "devserver/common/Pace.h"
#include "sfs/Message.h"
#include <QObject>
#include <QTimer>

class QTcpSocket;

namespace devserver {

class OutboxFlusher;
class TurnBudget;
class UnreadPool;

// One client socket of the game server: decodes the frames it receives and encodes what is sent,
// optionally dribbling every byte out on its own (split writes) to exercise the peer's reassembly.
//
// Bounds: a frame is at most the read limit, and a compressed one inflates to at most that; the socket
// buffers at most kReadChunkBytes of unread bytes (the rest waits in the system's buffers, so a fast sender
// is slowed down, not stored); the memory of an unfinished frame beyond the connection's share comes from
// the server's pool for all of them (setFramePool()), and a connection whose frame would pass it is dropped;
// each turn of the event loop decodes at most kFramesPerTurn frames of one connection before the others get
// theirs; and a peer that leaves more than the send limit unread is dropped (closed()), not buffered for.
// What a peer has not read is also counted against the server's pool for all links (setUnreadPool()): when
// it is short, the links that hold the most are dropped first. The system keeps little of a link's bytes
// (a send buffer of kSystemSendBytes, of which at most kSystemUnsentBytes not yet sent), so what a peer
// leaves unread waits here, counted; and what the system does hold for the peer (its send queue) is
// counted as unread too, measured after each write and whenever the pool needs the figure to be exact.
//
// What is sent in one turn of the event loop is gathered and written in one go at the end of the turn,
// straight to the socket while nothing waits in the socket's own buffer (which takes what the system does
// not), so a room's many messages to one member cost one write, not one each. With a turn budget, reading
// and writing stop for the turn once the budget is spent, and go on in a later one.
class GameConnection : public QObject {
    Q_OBJECT
public:
    // The socket's descriptor is counted already in the process's DescriptorBudget (the link takes it over).
    GameConnection(QTcpSocket* socket, int id, QObject* parent = nullptr);
    ~GameConnection() override;

    int id() const { return m_id; }
    bool isOpen() const;
    // The client has closed its side (or reset the link), whatever of its bytes is still to be read: nothing
    // more comes from it and nothing sent reaches it.
    bool peerHasLeft() const;
    // The client's address.
    const QString& address() const { return m_descriptor.address(); }
    // Refuses the link before anything of it is read: what the client sent is let go, so the close is an
    // orderly end (the protocol has no word for a refusal before the handshake).
    void refuse();

    // Outgoing thresholds (those announced in the handshake) and the limit on incoming frames.
    void setFrameOptions(const sfs::FrameOptions& options) { m_options = options; }
    const sfs::FrameOptions& frameOptions() const { return m_options; }
    void setReadLimit(qsizetype bytes);
    // The most unread bytes the socket holds, and the reader takes at a time (less for smaller frames).
    static constexpr qsizetype kReadChunkBytes = 16 * 1024;
    // The pool that the buffers of unfinished frames draw on beyond their shares; nullptr: none.
    void setFramePool(BytePool* pool);
    // The memory held for received bytes not yet decoded.
    qsizetype bufferedCapacity() const { return m_reader.bufferCapacity(); }
    // Most bytes that may wait unsent to this peer.
    void setSendLimit(qsizetype bytes) { m_sendLimit = bytes; }
    // The pool that what the peer has not read is counted against; nullptr: none.
    void setUnreadPool(UnreadPool* pool);
    // The system's send buffer of a link (asked for; the system doubles it for its own bookkeeping), and
    // the most of it that may wait unsent (TCP_NOTSENT_LOWAT): a peer that does not read leaves its bytes
    // here, where they are counted, rather than megabytes of them in the system's memory.
    static constexpr int kSystemSendBytes = 64 * 1024;
    static constexpr int kSystemUnsentBytes = 16 * 1024;
    // Bytes that wait for the peer to read them: gathered this turn, in the socket's buffer and in the
    // system's send queue (as last measured).
    qsizetype unreadBytes() const { return pendingBytes(); }
    // Measures the system's send queue and the peer's progress again and tells the pool; the bytes unread now.
    qsizetype recountUnread();
    // Whether the peer takes nothing: it has acknowledged none of what it was sent for
    // DescriptorBudget::kTakenMs (as the system counts, PeerProgress) while this link held bytes for it, as last
    // measured. A link that has nothing unread, or had nothing until lately, takes what it is sent.
    bool takesNothing(qint64 now) const;
    // How far the peer lags in taking what it is sent, as last measured: 2 when it takes nothing; 1 when it
    // acknowledged nothing for two looks at its progress (a peer that stopped reading lately, or one whose
    // buffers were filling until now); 0 when it took some of it lately.
    int lag(qint64 now) const;
    // When the peer last took some of what it was sent (or had taken all of it), as last measured.
    qint64 tookAt() const { return m_peerTookAt; }
    // How its peer's reader keeps up with an honest pace, by what it reads while it has bytes to read (a peer
    // that has read everything it was offered keeps up), as last measured.
    const Pace& pace() const { return m_pace; }
    // Whether the peer has sent anything, and the pool's clock time its last bytes came.
    bool hasReceived() const { return m_lastByteAt >= 0; }
    qint64 lastByteAt() const { return m_lastByteAt; }
    // The peer's progress is looked at after writes at most this often (always when the pool needs it).
    static constexpr qint64 kProgressLookMs = 250;
    // Dropped by the pool to make room: this link held the most of all links (or of its address, `ofAddress`)
    // when they would have passed `bound` bytes.
    void dropAsSlowest(qsizetype bound, bool ofAddress);
    static constexpr int kFramesPerTurn = 8;
    // Room an emptied outbox keeps for the next turn's frames.
    static constexpr qsizetype kKeptOutboxBytes = 4096;
    // Shared by the server's connections; nullptr: no limit but kFramesPerTurn.
    void setTurnBudget(TurnBudget* budget) { m_budget = budget; }
    // Shared by the server's connections: writes what each gathered in a turn, all in one posted call;
    // nullptr: each connection posts its own.
    void setOutboxFlusher(OutboxFlusher* flusher) { m_flusher = flusher; }
    void setSplitWrites(bool on)
    {
        flushOutbox(true); // what was sent before goes first
        m_split = on;
    }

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
    friend class OutboxFlusher;
    void onReadyRead();
    // Decodes up to kFramesPerTurn frames; schedules the next turn while more may be waiting.
    void readTurn();
    qsizetype pendingBytes() const;
    // Writes what was gathered this turn (unless the turn budget is spent and not forced: then later).
    void flushOutbox(bool force = false);
    void scheduleFlush();
    void writeQueued();
    void onDisconnected();
    // Lets go of the pool's bytes (the reader's buffer is gone or about to go).
    void releaseFrames();
    // Tells the unread pool what the peer has not read now (the system's queue as last measured).
    void countUnread();
    // The same, with the system's send queue measured first (and the peer's progress, at most every
    // kProgressLookMs unless `progress`).
    void measureUnread(bool progress = false);
    // Drops the link with what waits unread for it, here and in the system's buffers.
    void dropUnread();
    // The bytes read from the socket at a time: a chunk, or one whole frame (header and length too) when
    // frames are smaller.
    qsizetype readChunk() const;

    QTcpSocket* m_socket;
    int m_id;
    sfs::FrameReader m_reader;
    sfs::FrameOptions m_options;
    bool m_split = false;
    bool m_closing = false;
    bool m_closedEmitted = false;
    QByteArray m_queue;              // split writes, a byte at a time
    QByteArray m_outbox;             // gathered this turn
    bool m_flushScheduled = false;
    qsizetype m_sendLimit = 0;       // 0: no limit
    qsizetype m_systemQueued = 0;    // the system's send queue when last measured
    quint64 m_peerTook = 0;          // the peer's progress (PeerProgress) when last looked at
    quint64 m_peerRead = 0;          // how far its reader had read then (0: not looked at yet)
    Pace m_pace;                     // how its reader keeps up
    qint64 m_lastByteAt = -1;        // the pool's clock when its last bytes came (-1: none came)
    qint64 m_peerTookAt = 0;         // the pool's clock when it was seen to grow, or nothing was unread
    qint64 m_progressLookedAt = -1;  // the pool's clock when it was last looked at
    bool m_turnScheduled = false;
    TurnBudget* m_budget = nullptr;
    OutboxFlusher* m_flusher = nullptr;
    BytePool* m_framePool = nullptr;
    BytePool::Holder m_frames;       // the reader's draw on the pool
    UnreadPool* m_unreadPool = nullptr;
    QTimer m_drip;
    DescriptorBudget::Held m_descriptor; // its socket counts among the process's descriptors, for its address
};

} // namespace devserver
