#pragma once
#include "App/KXView.h"
#include "App/Views/UserView.h"
#include "kit/Label.h"

#include <QPointer>

// The banner that slides across the live room when someone wins big: the winner's avatar, "<name> 在<game>
// 游戏中赢得" and the amount. It removes itself when its slide is over.
//
// Make it with KXView::create<BigWinView>(frame, userImageURL, userName, gameName, winCount).
class BigWinView : public KXView {
    Q_OBJECT
public:
    static inline const QString kMoveAnimation = QStringLiteral("move");
    static constexpr double kMoveSeconds = 3;
    static constexpr double kRestSeconds = 2;

    BigWinView(const QRectF& frame, const QString& userImageURL, const QString& userName, const QString& gameName,
               qint64 winCount);

    UserView* userView() const { return m_userView; }
    kit::Label* messageLabel() const { return m_messageLabel; }
    kit::Label* winCount() const { return m_winCount; }
    kit::View* contentBg() const { return m_contentBg; }

    void setupContent() override;
    // Slides to the first point in 3 s, rests 2 s, slides to the second point in 3 s and removes itself.
    void showOnPosition(const QPointF& position, const QPointF& toPosition);

protected:
    kit::View* loadContentNib() override;

private:
    QString m_userImageURL, m_userName, m_gameName;
    qint64 m_winChips = 0;
    QPointer<UserView> m_userView;
    QPointer<kit::Label> m_messageLabel;
    QPointer<kit::Label> m_winCount;
    QPointer<kit::View> m_contentBg;
};
