#pragma once
#include "kit/View.h"
#include "kit/ViewPresentation.h"

#include <QEasingCurve>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace kit {
namespace ViewDetail {

// Block animations: changes recorded inside View::animate() become tracks that move the presentation
// value of one property of one view from where it was drawn to the model value.
class BlockAnimations {
public:
    struct Transaction {
        qreal duration = 0, delay = 0;
        View::AnimationOptions options = 0;
        bool spring = false;
        qreal damping = 1, velocity = 0;
        QEasingCurve curve;
        std::function<void(bool)> completion;
        qint64 start = 0;
        bool cancelled = false;
        bool done = false;
        // Held at its start until the window's first frame (see Window::awaitsFirstFrame).
        bool waitsForFrame = false;
        int tracks = 0;
    };
    struct Track {
        QPointer<View> view;
        int property = 0;
        QVariant from;
        std::shared_ptr<Transaction> tx;
    };
    // Keeps keyed-animation setters and layout out of block recording.
    struct Suspend {
        Suspend() { instance().suspended++; }
        ~Suspend() { instance().suspended--; }
    };

    static BlockAnimations& instance();

    // A transaction of duration and delay (seconds, negatives count as 0) with the curve of options.
    static std::shared_ptr<Transaction> makeTransaction(qreal duration, qreal delay, View::AnimationOptions options,
                                                        std::function<void(bool)> completion);
    // Records what changes sets under tx (also inside an outer block), then starts tx.
    void run(const std::shared_ptr<Transaction>& tx, const std::function<void()>& changes);

    bool isRecording() const { return recording && suspended == 0; }
    // Longest wait for a window's first frame before held animations start anyway.
    static constexpr qint64 kFirstFrameWaitMs = 1000;
    // A change of property inside the block being recorded: the view draws from `from` from now on.
    void record(View* view, int property, const QVariant& from);
    // Ends the tracks of a view; their transactions report not finished (when notify).
    void removeForView(View* view, bool notify);
    bool hasTracks(const View* view) const;

    int suspended = 0;

private:
    void start(const std::shared_ptr<Transaction>& tx);
    void holdUntilFirstFrame(const std::shared_ptr<Transaction>& tx);
    void ensureFrames();
    bool step(qint64 now);
    void finish(const std::shared_ptr<Transaction>& tx, bool finished);
    static qreal springProgress(const Transaction& tx, qreal t);
    static qreal progressOf(const Transaction& tx, qreal t);
    static QVariant blend(int property, const QVariant& a, const QVariant& b, qreal p);

    std::shared_ptr<Transaction> recording;
    std::vector<Track> tracks;
    std::vector<std::shared_ptr<Transaction>> transactions;
    int frameId = 0;
};

} // namespace ViewDetail
} // namespace kit
