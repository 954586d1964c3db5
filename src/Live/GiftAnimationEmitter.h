#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class GiftAnimationView;

// Plays the large gift animations one after another. The first animation of the queue is the one on
// screen; a new one of the same type as the last one queued is dropped. The queue owns the animations it
// holds and deletes each once it has finished (or was dropped).
class GiftAnimationEmitter : public QObject {
    Q_OBJECT
public:
    using StartAction = std::function<void(GiftAnimationView*)>;

    explicit GiftAnimationEmitter(QObject* parent = nullptr);
    ~GiftAnimationEmitter() override;

    // Queues v; start runs with v when v's turn comes (at once when the queue was empty).
    // True when a view of that type would be dropped as a repeat of the last one queued (callers skip
    // building it).
    bool repeatsLast(int type) const;
    void addGiftAnimation(GiftAnimationView* v, StartAction start);

    QList<GiftAnimationView*> queue() const;
    // Takes every animation off the screen and out of the queue, the one playing too (its room is over).
    void clear();

private:
    struct Entry {
        QPointer<GiftAnimationView> view;
        StartAction start;
    };
    // The first animation ended (finished, or destroyed with the room that showed it): the next one starts.
    void firstEnded(GiftAnimationView* view);
    void startFirst();

    QList<Entry> m_queue;
};
