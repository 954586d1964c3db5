#include "devserver/game/BetString.h"
#include <QStringList>

namespace devserver {

bool BetString::parse(const QString& text, QList<Piece>& out)
{
    QList<Piece> pieces;
    for (const QString& piece : text.split(u',')) {
        const QStringList parts = piece.split(u'#');
        if (parts.size() != 2)
            return false;
        bool indexOk = false;
        bool coinsOk = false;
        Piece p;
        p.index = parts.at(0).toInt(&indexOk);
        p.coins = parts.at(1).toLongLong(&coinsOk);
        if (!indexOk || !coinsOk || p.coins <= 0 || p.coins > kMaxCoins)
            return false;
        pieces.append(p);
    }
    out.append(pieces);
    return true;
}

QString BetString::format(const QList<Piece>& pieces)
{
    QStringList out;
    for (const Piece& p : pieces)
        out.append(QStringLiteral("%1#%2").arg(p.index).arg(p.coins));
    return out.join(u',');
}

} // namespace devserver
