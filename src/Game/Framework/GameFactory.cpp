/*
 * Keeps the table of game managers by game id and runs a game room's connection. The constructor
 * asks the shared link to log in if it is idle. A finished login or a resumed session then calls
 * start(), which sends "startlive" for an anchor and "playgame" for a viewer. The "playgame" reply
 * goes to handlePlayGame(), which replaces the game manager, resumes the round with the tip
 * history and reports the new view through PlayGameCompletion. Failed logins and lost links lead
 * to one pending retry on kit::Clock. Owner callbacks are copied before being called.
 */
#include "Game/Framework/GameFactory.h"

#include "App/Model/ZVLiveItem.h"
#include "Game/Framework/GameManager.h"
#include "Game/Framework/GameView.h"
#include "Service/ChatManager.h"
#include "Service/GameCommand.h"
#include "Service/LogUtil.h"
#include "Service/ServiceClient.h"
#include "Service/ServiceClientManager.h"
#include "Utils/Tools.h"
#include "kit/Clock.h"
#include "kit/ModelMapping.h"
#include "kit/NotificationCenter.h"

#include <QHash>
#include <algorithm>
#include <QStringList>
#include <array>

namespace GameFactoryDetail {

// Only these ids can be registered or built.
constexpr std::array<qint64, 5> kSupportedGameIds {1001, 1002, 1003, 1004, 1005};

// One table for the process, created on first use. Registration fills it, and
// gameManagerForGameId() reads it.
QHash<qint64, GameFactory::ManagerCreator>& managerTable()
{
    static QHash<qint64, GameFactory::ManagerCreator> table;
    return table;
}

// Help lines by game id; gameHelpInfo() joins them with line breaks.
const QHash<qint64, QStringList>& helpTexts()
{
    static const QHash<qint64, QStringList> texts {
    {1001, QStringList {
        QStringLiteral("1、主播开始游戏后，随机抽取3张牌（有几率出现相同的哦），您可以竞猜主播抽选了哪些牌，点击蔬菜卡牌进行竞猜。"),
        QStringLiteral("2、竞猜结束后，主播为您翻开之前抽取的3张牌。"),
        QStringLiteral("3、每猜中1个蔬菜，您将赢得1倍金币。"),
        QStringLiteral("4、喜欢主播，您可以点击她的头像关注她（下次开播时会通知你哦），也可以赠送礼物打赏她哦！"),
        QStringLiteral("5、不喜欢她，您可以左右滑动屏幕，切换到该游戏的其他游戏间。"),
}},
    {1002, QStringList {
        QStringLiteral("1、主播开始游戏后，您可以竞猜这次的开奖蔬菜（蔬菜下方显示了赔率哦）。"),
        QStringLiteral("2、竞猜结束后，主播选择转盘的旋转力度进行开奖。转盘停止后，指针指向的蔬菜即为开奖结果。"),
        QStringLiteral("3、猜中了可赢得相应倍数的金币。"),
        QStringLiteral("4、喜欢主播，您可以点击她的头像关注她（下次开播时会通知你哦），也可以赠送礼物打赏她哦！"),
        QStringLiteral("5、不喜欢她，您可以左右滑动屏幕，切换到该游戏的其他游戏间。"),
}},
    {1003, QStringList {
        QStringLiteral("1、主播和您1V1的牛牛游戏。游戏开始后，主播和您各随机发放5张牌，前3张为明牌，后2张暗牌。"),
        QStringLiteral("2、发完牌后，您可以根据手牌牌型选择下注金额。"),
        QStringLiteral("3、下注结束后，主播和您各翻开第4张牌，您可以选择加注。"),
        QStringLiteral("4、加注结束后，主播和您各翻开第5张牌，并比较牌型大小，牌型大的获胜。"),
        QStringLiteral("5、如果您获胜了，您将赢得1倍金币。"),
        QStringLiteral("6、牌型大小：五小牛>炸弹>五花牛>四花牛>牛牛>牛九>牛八>---->牛一>没牛"),
        QStringLiteral("牌型相同时依次比较牌点大小，K最大，A最小；牌点相同时，比较最高牌点的花色大小，黑桃>红桃>梅花>方块"),
        QStringLiteral("7、喜欢主播，您可以点击她的头像关注她（下次开播时会通知你哦），也可以赠送礼物打赏她哦！"),
        QStringLiteral("8、不喜欢她，您可以左右滑动屏幕，切换到该游戏的其他游戏间。"),
}},
    {1004, QStringList {
        QStringLiteral("1、游戏开始后，主播和您各随机发放2张手牌，同时有5张公共牌，其中前3张为明牌，后2张为暗牌"),
        QStringLiteral("2、发完牌后，您可以根据手牌牌型选择下注金额（您的牌型是由“手牌”+“公共牌”的任意五张牌组合成的最大的牌型）。"),
        QStringLiteral("3、下注结束后，主播翻开第4张公共牌，根据你的牌型大小，可以选择第1次加注。"),
        QStringLiteral("4、加注结束后，主播翻开第5张公共牌，根据你的牌型大小，可以选择第2次加注。"),
        QStringLiteral("5、第2次加注结束后，主播翻开自己的2张暗牌，与您比较牌型大小，牌型大的获胜。"),
        QStringLiteral("8、牌型大小依次为皇家同花顺>同花顺>四条>同花>顺子>三条>两对>一对>高牌"),
        QStringLiteral("9、喜欢主播，您可以点击她的头像关注她（下次开播时会通知你哦），也可以赠送礼物打赏她哦！"),
        QStringLiteral("10、不喜欢她，您可以左右滑动屏幕，切换到该游戏的其他游戏间。"),
}},
    {1005, QStringList {
        QStringLiteral("1、游戏开始后，主播和您各随机发放3张牌，其中第1张为明牌，后2张为暗牌"),
        QStringLiteral("2、发完牌后，您可以根据手牌牌型选择下注金额。"),
        QStringLiteral("3、下注结束后，主播翻开您的2张暗牌，根据你的牌型大小，可以选择加注。"),
        QStringLiteral("4、加注结束后，主播翻开自己的2张暗牌，并与您比较牌型大小，牌型大的获胜。"),
        QStringLiteral("5、牌型大小依次为：豹子>同花顺>金花>顺子>对子>散牌；不同花色的235>AAA。"),
        QStringLiteral("6、喜欢主播，您可以点击她的头像关注她（下次开播时会通知你哦），也可以赠送礼物打赏她哦！"),
        QStringLiteral("7、不喜欢她，您可以左右滑动屏幕，切换到该游戏的其他游戏间。"),
}},
    };
    return texts;
}

} // namespace GameFactoryDetail

// A linear check against the five supported ids.
bool isSupportedGameId(qint64 gameId)
{
    for (qint64 id : GameFactoryDetail::kSupportedGameIds)
        if (id == gameId)
            return true;
    return false;
}

// ---- the game-id table ------------------------------------------------------------------------------

bool GameFactory::registerGameManager(qint64 gameId, ManagerCreator creator)
{
    // Unsupported ids and empty creators are refused. Registering an id again replaces its
    // creator.
    if (!isSupportedGameId(gameId) || !creator)
        return false;
    GameFactoryDetail::managerTable().insert(gameId, std::move(creator));
    return true;
}

void GameFactory::unregisterGameManager(qint64 gameId)
{
    // Removing an id that is not registered changes nothing.
    GameFactoryDetail::managerTable().remove(gameId);
}

bool GameFactory::isGameManagerRegistered(qint64 gameId)
{
    return GameFactoryDetail::managerTable().contains(gameId);
}

// Requires both a supported id and a registered creator. The creator's result is returned as it
// comes, and it may be nullptr.
GameManager* GameFactory::gameManagerForGameId(qint64 gameId, ZVLiveItem* anchorInfo, bool isAnchor) const
{
    if (!isSupportedGameId(gameId))
        return nullptr;
    const auto it = GameFactoryDetail::managerTable().constFind(gameId);
    if (it == GameFactoryDetail::managerTable().constEnd())
        return nullptr;
    return (*it)(gameId, anchorInfo, isAnchor);
}

// ---- set-up -----------------------------------------------------------------------------------------

GameFactory::GameFactory(QObject* parent) : QObject(parent)
{
    // Only an idle link is told to retry. The login's outcome arrives as
    // LoginDidFinishedNotification.
    ServiceClient* link = ServiceClient::sharedInstance();
    if (!link->isLogin() && !link->isLogining())
        link->retry();
    addObservers();
}

GameFactory::~GameFactory() = default;

ZVLiveItem* GameFactory::anchorInfo() const
{
    return m_anchorInfo;
}

void GameFactory::setAnchorInfo(ZVLiveItem* item)
{
    m_anchorInfo = item;
}

void GameFactory::addObservers()
{
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    QPointer<GameFactory> self(this);

    // Once the live has ended, a retry shows no banner.
    center.addObserver(this, ServiceConnectionRetryNotification, [self](const kit::Notification&) {
        if (self && !self->m_liveEnded)
            Tools::showMessageWithTitle(kReconnectingText, QString(), Tools::Message, kBannerSeconds);
    });
    // Back on the same session: replies sent during the loss never came, so a viewer asks for the round again.
    center.addObserver(this, ServiceConnectionResumeNotification, [self](const kit::Notification&) {
        // An anchor's session is not asked again here.
        if (self && !self->m_isAnchor && ServiceClient::sharedInstance()->isLogin())
            self->start();
    });

    // The retry alert's choice: the link retries even when the room has gone meanwhile.
    ServiceClientManager::sharedInstance()->setRetryAction([self](bool retry) {
        if (retry) {
            if (self)
                self->m_declined = false;
            ServiceClient::sharedInstance()->retry();
            if (!self || !self->m_liveEnded)
                Tools::showMessageWithTitle(kReconnectingText, QString(), Tools::Message, kBannerSeconds);
            return;
        }
        // A declined alert is not shown again by loginFailed() until a retry is chosen or a login
        // succeeds.
        if (self)
            self->m_declined = true;
        if (self && self->GameConnectionLost) {
            auto lost = self->GameConnectionLost;
            lost();
        }
    });

    // The object of a login's end is its error, none on success.
    center.addObserver(this, LoginDidFinishedNotification, [self](const kit::Notification& n) {
        // A successful login clears the refusal and opens the room again. A failure counts only
        // when it carries an error object; an end without an error or a login does nothing.
        if (!self)
            return;
        if (ServiceClient::sharedInstance()->isLogin()) {
            self->m_declined = false;
            self->start();
        } else if (n.object.isValid()) {
            self->loginFailed();
        }
    });
    center.addObserver(this, ServiceConnectionLostNotification, [self](const kit::Notification& n) {
        // Only losses of the shared link count; the reason decides whether to retry.
        if (self && n.objectAsQObject() == ServiceClient::sharedInstance())
            self->linkLost(n.userInfo.value(ServiceConnectionLostReasonKey).toString());
    });
    center.addObserver(this, LogUtil::serviceNotificationNameForCommand(QStringLiteral("playgame")),
                       [self](const kit::Notification& n) {
                           if (self)
                               self->playGameNotification(n.object);
                       });
    center.addObserver(this, ServiceErrorOrSuccessResponseNotification, [self](const kit::Notification& n) {
        if (self)
            self->errorOrSuccessNotification(n.userInfo);
    });
    center.addObserver(this, LogUtil::serviceNotificationNameForCommand(QStringLiteral("endlive")),
                       [self](const kit::Notification& n) {
                           if (self)
                               self->endLiveNotification(n.object);
                       });
}

void GameFactory::playGameNotification(const QVariant& object)
{
    // After the live has ended, or for a reply that is not a map or lacks game_id, nothing
    // changes.
    if (m_liveEnded || object.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap reply = object.toMap();
    if (!reply.contains(QStringLiteral("game_id")))
        return;
    m_gameId = reply.value(QStringLiteral("game_id")).toULongLong();
    // The chat ban flag changes only when the reply carries it.
    if (reply.contains(QStringLiteral("is_baned")))
        ChatManager::manager()->isBaned = reply.value(QStringLiteral("is_baned")).toBool();
    handlePlayGame(reply, m_gameId);
}

void GameFactory::errorOrSuccessNotification(const QVariantMap& userInfo)
{
    // Only messages about "startlive" are handled: the banned text shows, then GameRemoteError is
    // called.
    if (!userInfo.contains(ServiceErrorOrSuccessResponseMessageKey))
        return;
    if (userInfo.value(ServiceErrorOrSuccessResponseCommandKey).toString() != QLatin1String("startlive"))
        return;
    // The factory is checked again after the message shows, before its callback is read.
    QPointer<GameFactory> self(this);
    Tools::showMessageWithTitle(kBannedText, QString(), Tools::Error);
    if (self && GameRemoteError) {
        auto remoteError = GameRemoteError;
        remoteError();
    }
}

void GameFactory::endLiveNotification(const QVariant& object)
{
    // Without a GameOver callback the reply is not read at all.
    if (object.typeId() != QMetaType::QVariantMap || !GameOver)
        return;
    const QVariantMap reply = object.toMap();
    // A duration below zero is no duration.
    const quint64 duration = quint64(std::max<qint64>(0, reply.value(QStringLiteral("live_duration")).toLongLong()));
    // A null or missing ban_reason gives an empty string.
    const QVariant reason = reply.value(QStringLiteral("ban_reason"));
    auto gameOver = GameOver;
    gameOver(duration, reason.isNull() ? QString() : reason.toString());
}

// ---- opening and leaving ----------------------------------------------------------------------------

void GameFactory::start()
{
    // A logged-in link gets the command at once. A link that is logging in gets a delayed banner.
    // An idle link gets nothing here, because the retry path handles it.
    if (m_liveEnded)
        return;
    ServiceClient* link = ServiceClient::sharedInstance();
    if (link->isLogin()) {
        if (m_isAnchor)
            GameCommand::startLive(link, qint64(m_gameId));
        else
            GameCommand::playGame(link, qint64(anchorId()));
        return;
    }
    if (link->isLogining()) {
        // Unless the login has failed by then (the room's alert tells that).
        kit::Clock::shared().afterDelay(nullptr, kLoggingInBannerDelayMs, [] {
            const ServiceClient* now = ServiceClient::sharedInstance();
            if (now->isLogining() || now->isLogin())
                Tools::showMessageWithTitle(kLoggingInText, QString(), Tools::Message, kBannerSeconds);
        });
    }
}

void GameFactory::loginFailed()
{
    if (m_liveEnded)
        return;
    ServiceClientManager* manager = ServiceClientManager::sharedInstance();
    // The retry alert shows only when retries are enabled and the user has not declined. The
    // delayed retry is scheduled either way.
    if (manager->enableRetry() && !m_declined)
        manager->showRetryAlert();
    retryLater();
}

void GameFactory::linkLost(const QString& reason)
{
    // Logged in elsewhere, or banned: another login would only be refused or take the link from the other
    // device.
    if (m_liveEnded || reason == QLatin1String("kick") || reason == QLatin1String("ban"))
        return;
    retryLater();
}

void GameFactory::retryLater()
{
    kit::Clock& clock = kit::Clock::shared();
    // Cancelling the earlier call keeps at most one retry pending. Repeated failures push it to
    // kLoginRetryMs after the latest failure.
    clock.cancel(m_retryCall);
    QPointer<GameFactory> self(this);
    m_retryCall = clock.afterDelay(this, kLoginRetryMs, [self] {
        if (!self)
            return;
        // The handle is cleared first, so a later cancel does not aim at a call that already ran.
        self->m_retryCall = 0;
        ServiceClient* link = ServiceClient::sharedInstance();
        // The state is checked again when the call fires. A link that has reconnected or is
        // logging in meanwhile is left alone.
        if (!self->m_liveEnded && !link->isLogin() && !link->isLogining())
            link->retry();
    });
}

void GameFactory::quit()
{
    ServiceClient* link = ServiceClient::sharedInstance();
    // Without a login, no leave command is sent.
    if (!link->isLogin())
        return;
    if (m_isAnchor)
        GameCommand::endLive(link);
    else
        GameCommand::quitGame(link);
}

quint64 GameFactory::anchorId() const
{
    // Without an anchor item, the stored m_anchorId is used. With an item but no member info, the
    // result is 0. The member id text is read leniently.
    if (!m_anchorInfo)
        return m_anchorId;
    UserInfo* anchor = m_anchorInfo->live_member_info;
    return anchor ? quint64(kit::ModelMapping::leadingInteger(anchor->member_id())) : 0;
}

// ---- the game ---------------------------------------------------------------------------------------

void GameFactory::cleanGame()
{
    // Unlike dropGame(), this also forgets the tips already told.
    dropGame();
    m_tipHistory->clear();
}

void GameFactory::dropGame()
{
    // The field is cleared before cleanup(), so nothing reached during the teardown finds the
    // dying manager. The manager is deleted right away, not left to its parent.
    GameManager* manager = m_gameManager;
    if (!manager)
        return;
    m_gameManager = nullptr;
    manager->cleanup();
    delete manager;
}

void GameFactory::handlePlayGame(const QVariantMap& reply, quint64 gameId)
{
    // The server answered: the link is back and logged in, so its banners say nothing true any more, and one
    // left for its time would stand over the room's top bar after the game is rebuilt.
    Tools::hideMessageWithTitle(kReconnectingText);
    Tools::hideMessageWithTitle(kLoggingInText);
    dropGame();
    const qint64 id = qint64(gameId);
    // The tip history survives a rebuild of the same game and is cleared only when the game id
    // changes.
    if (id != m_builtGameId)
        m_tipHistory->clear();
    m_builtGameId = id;
    if (isSupportedGameId(id)) {
        GameManager* manager = gameManagerForGameId(id, m_anchorInfo, m_isAnchor);
        if (manager) {
            // The factory is the manager's parent, and dropGame() deletes it explicitly.
            manager->setParent(this);
            m_gameManager = manager;
            // The round resumes from the reply: what the game before this one told stays told.
            m_tipHistory->beginResume(reply);
            manager->setTipHistory(m_tipHistory);
            manager->playGame(reply);
            m_tipHistory->endResume();
        }
    }
    // The completion callback may destroy the factory, so the factory is checked before it is used
    // again.
    QPointer<GameFactory> self(this);
    if (PlayGameCompletion) {
        auto completion = PlayGameCompletion;
        // The view is nullptr when no manager was built, for example for an unsupported or
        // unregistered id.
        completion(gameId, m_gameManager ? m_gameManager->gameView() : nullptr);
    }
    // Only viewers, and only when a game was built, hear how a round settled while they were away.
    if (self && m_gameManager && !m_isAnchor)
        tellSettledAway(reply);
}

void GameFactory::tellSettledAway(const QVariantMap& reply)
{
    // Nothing shows unless last_result is a map with a positive stake or win. A win takes
    // precedence: a win of 250 shows the win text with 250, while a stake of 100 with no win shows
    // the loss text with 100.
    const QVariant last = reply.value(QStringLiteral("last_result"));
    if (last.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap result = last.toMap();
    const qint64 staked = result.value(QStringLiteral("bet_chips")).toLongLong();
    const qint64 won = result.value(QStringLiteral("win_chips")).toLongLong();
    if (staked <= 0 && won <= 0)
        return;
    if (won > 0)
        Tools::showMessageWithTitle(kSettledAwayTitle, kSettledAwayWinText.arg(Tools::formattedCoinString(won)),
                                    Tools::Success, kSettledAwaySeconds);
    else
        Tools::showMessageWithTitle(kSettledAwayTitle, kSettledAwayLossText.arg(Tools::formattedCoinString(staked)),
                                    Tools::Message, kSettledAwaySeconds);
}

QString GameFactory::gameHelpInfo() const
{
    const auto& texts = GameFactoryDetail::helpTexts();
    const auto it = texts.constFind(qint64(m_gameId));
    // Ids without help lines give kNoHelpText.
    return it == texts.constEnd() ? kNoHelpText : it->join(QLatin1Char('\n'));
}
