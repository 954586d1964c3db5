#pragma once
#include <QList>
#include <QString>

namespace devserver {

// The stakes of a "bet" request as the server reads them: "index#coins" pieces joined by ",", every
// piece whole (two decimal integers, coins from 1 to kMaxCoins), or nothing is accepted.
class BetString {
public:
    struct Piece {
        int index = 0;
        qint64 coins = 0;
    };
    // Larger stakes are refused as malformed; it keeps every sum of stakes far from overflowing.
    static constexpr qint64 kMaxCoins = 1000000000000LL;

    // False, leaving `out` as it was, unless every piece reads.
    static bool parse(const QString& text, QList<Piece>& out);
    static QString format(const QList<Piece>& pieces);
};

} // namespace devserver
