#pragma once
#include "kit/Button.h"
#include "kit/View.h"

#include <QPointer>
#include <functional>


// The start-live button that the anchors' lobby places: a tap runs btnClickBlock (the lobby asks for the
// live agreement first).
class LiveStartView : public kit::View {
    Q_OBJECT
public:
    static inline const QString kStartTitle = QStringLiteral("开始直播");

    explicit LiveStartView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    kit::Button* btnStart() const { return m_btnStart; }
    // The start button.
    void btnClickAction();
    std::function<void()> btnClickBlock;

    void layoutSubviews() override;

private:
    QPointer<kit::Button> m_btnStart;
};
