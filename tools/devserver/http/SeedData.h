#pragma once
// The fixed part of the devserver's world: the five games and the demo anchors who are live in them. The
// world seeds its users and rooms from these tables, and the picture tool draws the anchors' avatars,
// covers and stream pictures from the same rows, so a name is written once.

namespace devserver::seed {

struct GameRow {
    int id;
    const char* name;        // UTF-8
    const char* betOption;   // the chip values, comma-separated
    long long maxBet;
    int preTime, betTime, postTime, intervalTime;
    unsigned colour;         // 0xRRGGBB: the game's colour on pictures
};

inline constexpr GameRow kGames[] = {
    {1001, "翻牌", "10,100,1000,5000", 50000, 3, 20, 10, 5, 0xE84A5F},
    {1002, "轮盘", "10,100,1000,5000", 20000, 3, 20, 12, 5, 0x2A9D8F},
    {1003, "斗牛", "10,100,1000,5000", 50000, 3, 20, 10, 5, 0xF4A261},
    {1004, "德州扑克", "10,100,1000,5000", 50000, 3, 20, 10, 5, 0x457B9D},
    {1005, "三张牌", "10,100,1000,5000", 50000, 3, 20, 10, 5, 0x8E66C6},
};

// The roulette's six bet cards by their odds (card ids 1 to 6 in order) and the wheel's segments by card
// id, clockwise from the top. A card's return per coin staked is its odds times its share of the segments;
// none pays back more than it takes.
inline constexpr int kRouletteOdds[] = {2, 3, 5, 8, 10, 11};
inline constexpr int kRouletteSegments[] = {1, 2, 3, 1, 4, 2, 5, 1, 3, 2, 6, 1};

// One demo anchor: the first users of a fresh world, in this order (user ids from 10001), each live in
// his game from the start. They have phone numbers, so a person can also log in as one of them.
struct AnchorRow {
    const char* id;          // the user id the world gives him
    const char* phone;
    const char* nickname;    // UTF-8
    int gameId;
    const char* tagline;     // UTF-8, written on his cover and stream picture
};

inline constexpr AnchorRow kDemoAnchors[] = {
    {"10001", "13800000001", "主播小美", 1001, "翻开好运，今晚必中"},
    {"10002", "13800000002", "主播阿杰", 1002, "转盘一转，金币满满"},
    {"10003", "13800000003", "主播糖糖", 1003, "牛气冲天，一起来玩"},
    {"10004", "13800000004", "主播大伟", 1004, "德州高手，在线教学"},
    {"10005", "13800000005", "主播琳琳", 1005, "三张定输赢，快来挑战"},
};

inline const GameRow* gameRow(int id)
{
    for (const GameRow& g : kGames) {
        if (g.id == id)
            return &g;
    }
    return nullptr;
}

} // namespace devserver::seed
