#pragma once
#include <QString>
#include <QtGlobal>

// One stake read from a bet string ("3#100": index 3, 100 coins). The index counts from 1 and names what
// the stake is on; each game defines it. The bettor's id is filled in by the game after parsing.
class GameBet {
public:
    QString userId;     // decimal user id; null after parsing
    qint64 betIndex = 0;
    qint64 betValue = 0;

    bool operator==(const GameBet&) const = default;
};
