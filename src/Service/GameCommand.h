#pragma once
#include <QString>
#include <QtGlobal>

class ServiceClient;

// The round and live commands of the games, sent through a link (nothing is sent without one, or while it
// is not connected). "Room" commands go to the last room joined, the others to the zone.
class GameCommand {
public:
    // The code of the server's "error" reply to "playgame" (and "endlive") for a live it does not have: the
    // live has ended. Other codes of a "playgame" refusal say nothing about the live.
    static constexpr int kNoSuchLiveCode = 3;

    // "startlive" {game_id INT}, zone.
    static void startLive(ServiceClient* client, qint64 gameId);
    // "startgame", room.
    static void startGame(ServiceClient* client);
    // "draw" {card_index INT, card_position INT}, room.
    static void drawCard(ServiceClient* client, int cardId, int position);
    // "flop" {card_degree INT, card_position INT}, room.
    static void flop(ServiceClient* client, int degree, int position);
    // "endlive", room.
    static void endLive(ServiceClient* client);
    // "playgame" {user_id LONG = the anchor's id}, zone.
    static void playGame(ServiceClient* client, qint64 anchorId);
    // "bet" {user_bets UTF_STRING} such as "1#100,2#50", room; nothing for an empty bet string.
    static void bet(ServiceClient* client, const QString& value);
    // "clearbet", room.
    static void clearBet(ServiceClient* client);
    // "history", room.
    static void requestGameHistory(ServiceClient* client);
    // "quitgame", room.
    static void quitGame(ServiceClient* client);
};
