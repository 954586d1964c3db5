#pragma once
#include "My/Test/TestMenuViewController.h"

#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameTipView.h"

#include <QPointer>
#include <QVariantList>

class GameBetBar;
class GameTipView;

// The game framework's pop-ups, bars and cards with fixed data ("游戏界面"): win, game choice, big winners,
// big win, the three history pop-ups, the card screen, the bet bar and the tip.
class TestGameUIViewController : public TestMenuViewController {
    Q_OBJECT
public:
    static inline const QString kUserName = QStringLiteral("测试用户");
    static inline const QString kAvatarUrl = QStringLiteral("http://127.0.0.1/avatar/test.png");
    static inline const QString kDefaultAvatarUrl = QStringLiteral("http://127.0.0.1/avatar/default.png");
    static constexpr qint64 kBetStep = 1000;

    Q_INVOKABLE explicit TestGameUIViewController(QObject* parent = nullptr);

    // Made by the first tap of "押注条"; every tap raises its spendable amount by 1000.
    GameBetBar* betBar() const { return m_betBar; }
    // The tip view last shown.
    GameTipView* tipView() const { return m_tipView; }

protected:
    void viewDidLoad() override;

private:
    // The history pop-up in a dimmed box, sprung to the centre; closing slides it to the point given by
    // closingPoint (from the pop-up) and closes the box.
    struct HistoryOptions {
        bool needNewIcon = false;
        bool needCellLines = false;
        bool needHistory = true;
        int selectIndex = -1;
        QString helpText;
    };
    void showHistory(const QVariantList& records, const HistoryOptions& options, bool closeBelowByHeight);

    QPointer<GameBetBar> m_betBar;
    QPointer<GameTipView> m_tipView;
};
