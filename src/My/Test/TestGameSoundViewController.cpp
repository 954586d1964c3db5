/*
 * Menu titled "游戏音效测试" with one row per entry in sounds(). Each row plays its sound file through
 * RPSoundPlayer when tapped.
 */
#include "My/Test/TestGameSoundViewController.h"

#include "Utils/RPSoundPlayer.h"

TestGameSoundViewController::TestGameSoundViewController(QObject* parent) : TestMenuViewController(parent) {}

const QList<std::pair<QString, QString>>& TestGameSoundViewController::sounds()
{
    // A function-local static, built once on first call and shared by every later call; its order
    // is the row order.
    static const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("猜中的音效"), QStringLiteral("GuessSuccessSound.mp3")},
        {QStringLiteral("飞金币的音效"), QStringLiteral("FlyGoldSound.mp3")},
        {QStringLiteral("开始竞猜的音效"), QStringLiteral("BeginGuessSound.mp3")},
        {QStringLiteral("跑车音效"), QStringLiteral("SportsCarSound.mp3")},
        {QStringLiteral("送爱心和玫瑰的音效"), QStringLiteral("RoseSound.mp3")},
        {QStringLiteral("送红包的音效"), QStringLiteral("RedPocketSound.mp3")},
        {QStringLiteral("送项链和戒指的音效"), QStringLiteral("RingSound.mp3")},
        {QStringLiteral("未猜中的音效"), QStringLiteral("GuessNoSound.mp3")},
    };
    return rows;
}

void TestGameSoundViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTopItemTitle(QStringLiteral("游戏音效测试"));
    addSection();
    for (const auto& [title, file] : sounds())
        addRow<TestGameSoundViewController>(title, [file](TestGameSoundViewController*) {
            RPSoundPlayer::playSystemSound(file);
        });
}
