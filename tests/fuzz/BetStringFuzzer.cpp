// libFuzzer target: the devserver's reading of the stakes of a "bet" request, on arbitrary text.
// Whatever reads must write back to text that reads to the same stakes, and read pieces stay in range.
#include "devserver/game/BetString.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using devserver::BetString;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<BetString::Piece> pieces;
    if (!BetString::parse(text, pieces)) {
        if (!pieces.isEmpty())
            std::abort();
        return 0;
    }
    QList<BetString::Piece> again;
    if (pieces.isEmpty() || !BetString::parse(BetString::format(pieces), again) || again.size() != pieces.size())
        std::abort();
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const BetString::Piece& p = pieces.at(i);
        if (p.coins < 1 || p.coins > BetString::kMaxCoins || p.index != again.at(i).index || p.coins != again.at(i).coins)
            std::abort();
    }
    return 0;
}
