#pragma once
// The fixed part of the devserver's world: the five games, the gifts and the demo anchors who are live in
// them. The world seeds its users, rooms and gift list from these tables, and the picture tool draws the
// anchors' avatars, covers and stream pictures and the gifts' pictures (the application's picker and the
// resource host's alike) from the same rows, so a name is written once.

namespace devserver::seed {

struct GameRow {
    int id;
    const char* name;        // UTF-8
    const char* betOption;   // the chip values, comma-separated
    long long maxBet;
    int preTime, betTime, postTime, intervalTime;
    unsigned colour;         // 0xRRGGBB: the game's colour on pictures
};

// Flop-card's first phase is the anchor's drawing: it outlasts the shuffle the viewers' boards run when a
// round starts (about 3.5 s), so the draws, and the shuffle that follows the third, are seen in full even
// when the server makes them for an idle anchor at the phase's end.
// The interval after a result is how long the win pop-up (and the anchor's winners' list) stays: flop-card
// and roulette show it with the result, the card games 3 s later, after the showdown; either way it stays
// 10 s, time to read it and to send the anchor a gift.
inline constexpr GameRow kGames[] = {
    {1001, "翻牌", "10,100,1000,5000", 50000, 10, 20, 10, 10, 0xE84A5F},
    {1002, "轮盘", "10,100,1000,5000", 20000, 3, 20, 12, 10, 0x2A9D8F},
    {1003, "斗牛", "10,100,1000,5000", 50000, 3, 20, 10, 13, 0xF4A261},
    {1004, "德州扑克", "10,100,1000,5000", 50000, 3, 20, 10, 13, 0x457B9D},
    {1005, "三张牌", "10,100,1000,5000", 50000, 3, 20, 10, 13, 0x8E66C6},
};

// The roulette's six bet cards by their odds (card ids 1 to 6 in order) and the wheel's segments by card
// id, clockwise from the top. A card's return per coin staked is its odds times its share of the segments;
// none pays back more than it takes.
inline constexpr int kRouletteOdds[] = {2, 3, 5, 8, 10, 11};
inline constexpr int kRouletteSegments[] = {1, 2, 3, 1, 4, 2, 5, 1, 3, 2, 6, 1};

// One gift of the configuration's gift list, in its order; its picture is "gift/<id>.png" on the resource
// host and "live_gift_<id>" in the application, both drawn as the gift that the name says.
struct GiftRow {
    int id;
    const char* name;        // UTF-8
    long long price;         // coins
    int combo;               // 1: may be sent in series
};

inline constexpr GiftRow kGifts[] = {
    {1, "棒棒糖", 10, 1},   {2, "玫瑰", 50, 1},    {3, "玫瑰花束", 100, 1}, {4, "红包", 5000, 0},
    {5, "钻戒", 10000, 0}, {6, "对戒", 20000, 0}, {7, "跑车", 30000, 0},   {8, "游轮", 50000, 0},
};

// One demo anchor, live in his game from the start; two in every game, so a viewer can page from one to the
// other. They have phone numbers, so a person can also log in as one of them. The first anchor of each
// game is among the first users of a fresh world (10001 to 10005), then comes the viewer (kViewer), then
// the second anchors (10007 to 10011).
struct AnchorRow {
    const char* id;          // the user id the world gives him
    const char* phone;
    const char* nickname;    // UTF-8
    int gameId;
    const char* tagline;     // UTF-8, written on his cover
    bool longHair;           // how the stream picture draws him
};

inline constexpr AnchorRow kDemoAnchors[] = {
    {"10001", "13800000001", "主播小美", 1001, "翻开好运，今晚必中", true},
    {"10002", "13800000002", "主播阿杰", 1002, "转盘一转，金币满满", false},
    {"10003", "13800000003", "主播糖糖", 1003, "牛气冲天，一起来玩", true},
    {"10004", "13800000004", "主播大伟", 1004, "德州高手，在线教学", false},
    {"10005", "13800000005", "主播琳琳", 1005, "三张定输赢，快来挑战", true},
    {"10007", "13800000006", "主播小雨", 1001, "陪你翻牌到天亮", true},
    {"10008", "13800000007", "主播晨晨", 1002, "幸运数字等你来押", true},
    {"10009", "13800000008", "主播豆豆", 1003, "今晚谁是牛王", true},
    {"10010", "13800000009", "主播阿凯", 1004, "全下还是弃牌？", false},
    {"10011", "13800000010", "主播思思", 1005, "豹子来了就收下", true},
};

// The viewer a person logs in as (phone and SMS code in the README).
struct ViewerRow {
    const char* id;
    const char* phone;
    const char* nickname;    // UTF-8
};

inline constexpr ViewerRow kViewer = {"10006", "13900000000", "观众小王"};

// The prizes of the prize centre: the world's stock, and the pictures (named with the prize) drawn for them.
struct PrizeRow {
    int id;
    const char* name;        // UTF-8
    long long price;         // lucky keys
    int count;
};

inline constexpr PrizeRow kPrizes[] = {
    {1, "手机充值卡", 50, 20},
    {2, "蓝牙耳机", 200, 5},
    {3, "平板电脑", 1000, 1},
    {4, "签名照", 30, 8},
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
