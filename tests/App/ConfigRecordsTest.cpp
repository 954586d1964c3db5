/*
 * Tests that a JSON configuration reply maps into a ConfigModel through kit::ModelMapping::create,
 * and tests the helpers on the mapped records. Those helpers look up level icons by exact text,
 * parse colour strings, hold a preset index in range and derive the combo countdown step. Records
 * are built straight from parsed JSON, so the tests check both well-typed replies and replies
 * whose fields have the wrong type.
 */
#include "App/Model/ConfigModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

namespace ConfigRecordsTestDetail {

// Text that is not a JSON object parses to an empty object, which gives a model with every field
// at its default; the unique_ptr takes ownership of the created model.
std::unique_ptr<ConfigModel> configFrom(const char* json)
{
    const QJsonObject value = QJsonDocument::fromJson(QByteArray(json)).object();
    return std::unique_ptr<ConfigModel>(kit::ModelMapping::create<ConfigModel>(value));
}

// Numbers are given both as text and as numbers. Level "03" sits beside "3", and id 1002 appears
// twice, so conversion, exact-text matching and kept duplicates can all be checked.
const char* kConfig = R"J({
  "gift_list": [{"gift_id": "7", "gift_name": "Rose", "gift_icon": "gift/7.png", "gift_type": "1",
                 "real_points": 100, "gift_double": 1}],
  "level_list": [{"level": "3", "name": "Three", "icon": "lv/3.png", "value": "300"},
                 {"level": "03", "name": "ZeroThree", "icon": "lv/03.png"}],
  "item_list": [{"id": 12, "name": "Pack", "gold": 600, "money": "6", "icon": "p.png", "ios_key": "coins.6"}],
  "game_config": [{"id": "1002", "name": "Roulette", "bet_option": "10,100,1000", "max_bet": "5000",
                   "pre_time": 3, "bet_time": 20, "post_time": 5, "interval_time": 4, "min_version": -1,
                   "icon_rgb": "rgb(255, 128, 0)",
                   "card_list": [{"multi": 2}], "payout_config": [{"id": 5}]},
                  {"id": 1001, "name": "Flop"},
                  {"id": 1002, "name": "Roulette again"}],
  "common_config": {"share_title": "T", "share_msg": "M", "gift_hit_total": 10, "gift_hit_time": 5,
                    "auto_play_game": 1},
  "live_config": {"level": 5, "beautify": 80, "redden": 20, "whiten": "30"}
})J";

TEST(ConfigRecords, MapsTheConfigurationReply)
{
    auto cfg = configFrom(kConfig);
    ASSERT_EQ(cfg->gift_list.size(), 1);
    EXPECT_EQ(cfg->gift_list[0]->gift_id, 7);
    EXPECT_EQ(cfg->gift_list[0]->real_points, 100);
    EXPECT_EQ(cfg->gift_list[0]->gift_double, 1);
    ASSERT_EQ(cfg->item_list.size(), 1);
    // Conversion runs both ways: the numeric id 12 and gold 600 become the text "12" and "600".
    EXPECT_EQ(cfg->item_list[0]->idstr, "12");
    EXPECT_EQ(cfg->item_list[0]->gold, "600");
    // The duplicate 1002 entry is kept as its own record, in reply order, not merged.
    ASSERT_EQ(cfg->game_config.size(), 3);
    const GameConfig* roulette = cfg->game_config[0];
    EXPECT_EQ(roulette->ID, 1002);  // "id" given as text
    EXPECT_EQ(roulette->max_bet, 5000);
    EXPECT_EQ(roulette->bet_time, 20);
    EXPECT_EQ(roulette->min_version, -1);
    // card_list and payout_config stay as variant lists of maps rather than records.
    EXPECT_EQ(roulette->card_list.value(0).toMap().value("multi").toInt(), 2);
    EXPECT_EQ(roulette->payout_config.value(0).toMap().value("id").toInt(), 5);
    ASSERT_NE(cfg->common_config, nullptr);
    EXPECT_EQ(cfg->common_config->share_title, "T");
    EXPECT_EQ(cfg->common_config->auto_play_game, 1);
    ASSERT_NE(cfg->live_config, nullptr);
    EXPECT_EQ(cfg->live_config->beautify, 80);
    EXPECT_EQ(cfg->live_config->whiten, 30);
    EXPECT_TRUE(cfg->ads_list.isEmpty());  // no "ads_list" in the reply
}

TEST(ConfigRecords, WrongTypesKeepTheDefaults)
{
    auto cfg = configFrom(R"({
      "gift_list": "not a list",
      "game_config": [{"id": {"x": 1}, "name": 5, "max_bet": "lots", "card_list": "none", "bet_time": [1]},
                      "not an object", 17],
      "common_config": [1, 2],
      "live_config": "high",
      "level_list": null
    })");
    EXPECT_TRUE(cfg->gift_list.isEmpty());
    EXPECT_TRUE(cfg->level_list.isEmpty());
    // An array where an object belongs leaves the pointer null; "high" does the same for
    // live_config.
    EXPECT_EQ(cfg->common_config, nullptr);
    EXPECT_EQ(cfg->live_config, nullptr);
    // "not an object" and 17 are dropped. In the kept record, an object id reads as 0, name 5
    // becomes "5", and "lots" and [1] read as 0.
    ASSERT_EQ(cfg->game_config.size(), 1);  // only the object element becomes a record
    EXPECT_EQ(cfg->game_config[0]->ID, 0);
    EXPECT_EQ(cfg->game_config[0]->name, "5");
    EXPECT_EQ(cfg->game_config[0]->max_bet, 0);
    EXPECT_EQ(cfg->game_config[0]->bet_time, 0);
    EXPECT_TRUE(cfg->game_config[0]->card_list.isEmpty());
}

TEST(ConfigRecords, UserLevelWithLvlComparesText)
{
    auto cfg = configFrom(kConfig);
    // "3" and "03" find different icons, so the match is on text and not on value; "4" matches no
    // level and gives a null string.
    EXPECT_EQ(cfg->userLevelWithLvl("3"), "lv/3.png");
    EXPECT_EQ(cfg->userLevelWithLvl("03"), "lv/03.png");
    EXPECT_TRUE(cfg->userLevelWithLvl("4").isNull());
}

TEST(ConfigRecords, ColourStrings)
{
    struct Case { const char* text; QColor expected; };
    // Alpha can follow a colour as a fraction, so 0.5 becomes 128, or come as the leading byte of
    // an eight-digit 0x form, so 80 becomes 0x80. Out-of-range parts, alpha above 1, trailing
    // words and unknown names are all refused.
    const Case cases[] = {
        {"rgb(255, 128, 0)", QColor(255, 128, 0)},
        {"RGB(0,0,0)", QColor(0, 0, 0)},
        {"#fff", QColor(255, 255, 255)},
        {"#1a2B3c", QColor(0x1a, 0x2b, 0x3c)},
        {"#1a2b3c 0.5", QColor(0x1a, 0x2b, 0x3c, 128)},
        {"0x1a2b3c", QColor(0x1a, 0x2b, 0x3c)},
        {"0X801a2b3c", QColor(0x1a, 0x2b, 0x3c, 0x80)},
        {"Orange", QColor::fromRgbF(1, 0.5f, 0)},
        {"clear", QColor::fromRgbF(0, 0, 0, 0)},
        {"red 0", QColor::fromRgbF(1, 0, 0, 0)},
        // not colours
        {"", QColor()},
        {"rgb(256,0,0)", QColor()},
        {"rgb(-1,0,0)", QColor()},
        {"rgb(1,2)", QColor()},
        {"rgb(1,2,3", QColor()},
        {"#ffff", QColor()},
        {"#ggg", QColor()},
        {"0x12345", QColor()},
        {"red 1.5", QColor()},
        {"red half", QColor()},
        {"pink", QColor()},
        {"#fff 0.5 extra", QColor()},
    };
    for (const Case& c : cases) {
        const QColor got = GameConfig::colorWithString(QString::fromUtf8(c.text));
        // Refused strings are checked only for invalidity; accepted ones are compared channel by
        // channel.
        EXPECT_EQ(got.isValid(), c.expected.isValid()) << c.text;
        if (c.expected.isValid()) {
            EXPECT_EQ(got.rgba(), c.expected.rgba()) << c.text;
        }
    }
    auto cfg = configFrom(kConfig);
    EXPECT_EQ(cfg->game_config[0]->iconColor(), QColor(255, 128, 0));
    // The second game entry has no icon_rgb, so it has no colour.
    EXPECT_FALSE(cfg->game_config[1]->iconColor().isValid());
}

TEST(ConfigRecords, LiveConfigPresetIndexIsHeldInRange)
{
    LiveConfig live;
    // With a count of 3 the level is clamped into 0 to 2, so 5 gives 2 and -2 gives 0; a count of
    // 0 gives 0.
    const std::pair<qint64, int> cases[] = {{5, 2}, {-2, 0}, {1, 1}, {2, 2}};
    for (auto [level, expected] : cases) {
        live.level = level;
        EXPECT_EQ(live.presetIndex(3), expected) << level;
    }
    EXPECT_EQ(live.presetIndex(0), 0);
}

TEST(ConfigRecords, ComboCountdownNeedsSteps)
{
    CommonConfig common;
    common.gift_hit_time = 5;
    // A total of zero or below means no countdown and a step of 0.
    for (qint64 total : {0LL, -3LL}) {
        common.gift_hit_total = total;
        EXPECT_FALSE(common.hasComboCountdown());
        EXPECT_EQ(common.comboStepSeconds(), 0.0);
    }
    common.gift_hit_total = 10;
    EXPECT_TRUE(common.hasComboCountdown());
    // A gift_hit_time of 5 over a gift_hit_total of 10 steps gives 0.5 seconds per step.
    EXPECT_DOUBLE_EQ(common.comboStepSeconds(), 0.5);

    auto missing = configFrom(R"({"common_config": {"gift_hit_time": 5}})");
    // A reply without gift_hit_total leaves it at its default, which has no countdown.
    EXPECT_FALSE(missing->common_config->hasComboCountdown());
}

} // namespace ConfigRecordsTestDetail
