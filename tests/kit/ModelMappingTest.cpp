/*
 * Checks ModelMapping, which writes JSON objects or variant maps into QObject records through
 * their properties, and writes records back out as compact JSON. A parameterized table covers how
 * each scalar property type converts in two modes. Fill leaves a property as it was when the value
 * is missing, null, of the wrong type or unparseable; Replace resets it to empty or zero. Further
 * tests cover nested records and record lists, which the mapping creates, parents to their holder
 * and deletes when replaced. They also cover setter calls on every write, the round trip through
 * toJson, and creating records by registered class name.
 */
#include "kit/ModelMappingTest.h"
#include "common/CaseNames.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <limits>

using kit::ModelMapping;
using mappingtest::Level;
using mappingtest::Session;
using mappingtest::User;

namespace {

using testsupport::PrintTo;

QJsonObject parse(const char* text)
{
    // A parse error fails the test with the text shown, but still returns an empty object so the
    // case carries on.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

void flushDeletes()
{
    // Delivers pending deferred deletions, so that a QPointer to a replaced record reads as null
    // without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One table row: a name for the test, the mode, the JSON input, the property to read and the value
// it must hold.
struct ScalarCase {
    const char* name;
    ModelMapping::Mode mode;
    const char* json;
    const char* property;
    QVariant expected;
};

// Lets gtest print a row by its name instead of its raw bytes.
void PrintTo(const ScalarCase& c, std::ostream* os) { *os << c.name; }

class Scalars : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(Scalars, ConvertsIntoThePropertyType)
{
    const ScalarCase& c = GetParam();
    User user;
    // Each row starts from "old", so a value kept in Fill mode is visible. As the rows show,
    // member_city and member_level keep their constructor defaults, "未知" and 7.
    user.setMember_gold(QStringLiteral("old"));
    ModelMapping::fill(&user, parse(c.json), c.mode);
    const QVariant actual = user.property(c.property);
    EXPECT_EQ(actual, c.expected) << c.json << " -> " << actual.toString().toStdString();
}

constexpr auto Fill = ModelMapping::Mode::Fill;
constexpr auto Replace = ModelMapping::Mode::Replace;

// Worked rows: -12.9 cuts to -12, 1e12 is held at the int maximum, and -5 into an unsigned 64-bit
// property is held at 0. "15abc" is kept as 7 in Fill but read as 15 from its leading digits in
// Replace. Text booleans go by numeric value after trimming and sign, so "-00" is false and "
// +007" is true, while "yes" is true.
INSTANTIATE_TEST_SUITE_P(Table, Scalars, ::testing::Values(
    ScalarCase{"text from integer", Fill, R"({"member_gold": 1200})", "member_gold", QString("1200")},
    ScalarCase{"text from zero", Fill, R"({"member_gold": 0})", "member_gold", QString("0")},
    ScalarCase{"text from fraction", Fill, R"({"member_gold": 1.5})", "member_gold", QString("1.5")},
    ScalarCase{"text from true", Fill, R"({"member_gold": true})", "member_gold", QString("1")},
    ScalarCase{"text from 64-bit integer", Fill, R"({"member_gold": 5000000000})", "member_gold",
               QString("5000000000")},
    ScalarCase{"text wrong type kept", Fill, R"({"member_gold": {"a": 1}})", "member_gold", QString("old")},
    ScalarCase{"empty text replaces default", Fill, R"({"member_city": ""})", "member_city", QString("")},
    ScalarCase{"missing key keeps default", Fill, R"({"other": 1})", "member_city", QString("未知")},
    ScalarCase{"null keeps default", Fill, R"({"member_city": null})", "member_city", QString("未知")},
    ScalarCase{"int from numeric text", Fill, R"({"member_level": " 15 "})", "member_level", 15},
    ScalarCase{"int from fraction cut toward zero", Fill, R"({"member_level": -12.9})", "member_level", -12},
    ScalarCase{"int non-numeric text kept", Fill, R"({"member_level": "15abc"})", "member_level", 7},
    ScalarCase{"int held at its limit", Fill, R"({"member_level": 1e12})", "member_level",
               std::numeric_limits<int>::max()},
    ScalarCase{"int from bool", Fill, R"({"member_level": true})", "member_level", 1},
    ScalarCase{"int64 beyond 32 bits", Fill, R"({"chips": "5000000000"})", "chips", qint64(5000000000)},
    ScalarCase{"uint64 at its top", Fill, R"({"big": "18446744073709551615"})", "big",
               std::numeric_limits<quint64>::max()},
    ScalarCase{"uint64 negative held at 0", Fill, R"({"big": -5})", "big", quint64(0)},
    ScalarCase{"double from text", Fill, R"({"ratio": "2.5"})", "ratio", 2.5},
    ScalarCase{"bool from zero", Fill, R"({"is_operator": 0})", "is_operator", false},
    ScalarCase{"bool from number", Fill, R"({"is_operator": 2})", "is_operator", true},
    ScalarCase{"bool from yes", Fill, R"({"is_operator": "yes"})", "is_operator", true},
    ScalarCase{"bool from text zero", Fill, R"({"is_operator": "-00"})", "is_operator", false},
    ScalarCase{"bool from text with leading zeros", Fill, R"({"is_operator": " +007"})", "is_operator", true},
    ScalarCase{"string list from mixed array", Fill, R"({"tags": ["a", 2, true]})", "tags",
               QStringList{"a", "2", "1"}},
    ScalarCase{"variant map as it came", Fill, R"({"extra": {"k": "v"}})", "extra", QVariantMap{{"k", "v"}}},
    ScalarCase{"replace: missing key clears text", Replace, R"({"other": 1})", "member_city", QString()},
    ScalarCase{"replace: null clears int", Replace, R"({"member_level": null})", "member_level", 0},
    ScalarCase{"replace: leading digits", Replace, R"({"member_level": "15abc"})", "member_level", 15},
    ScalarCase{"replace: no digits gives 0", Replace, R"({"member_level": "abc"})", "member_level", 0},
    ScalarCase{"replace: leading number of text", Replace, R"({"ratio": " -2.5e1x"})", "ratio", -25.0},
    ScalarCase{"replace: wrong type clears", Replace, R"({"member_gold": [1]})", "member_gold", QString()}),
    testsupport::CaseNames());

TEST(ModelMapping, RenamesNestedRecordsAndOwnership)
{
    Session session;
    ModelMapping::fill(&session, parse(R"({"id": 731, "token": "t", "user_info":
        {"member_gold": 1200, "basic_info": {"nickname": "小明"}}})"));
    // The JSON key "id" lands in the ID property as text, and "user_info" in userInfo. That record
    // is created by the mapping and parented to the session, and its own basic_info is parented to
    // it in turn.
    EXPECT_EQ(session.ID, "731");
    ASSERT_NE(session.userInfo, nullptr);
    EXPECT_EQ(session.userInfo->parent(), &session);
    EXPECT_EQ(session.userInfo->member_gold(), "1200");
    EXPECT_EQ(session.userInfo->member_city, "未知");   // the constructor's default survives a missing key
    ASSERT_NE(session.userInfo->basic_info, nullptr);
    EXPECT_EQ(session.userInfo->basic_info->nickname, "小明");
    EXPECT_EQ(session.userInfo->basic_info->parent(), session.userInfo);

    // A wrong type leaves the nested record; a new object replaces it and the old one goes away.
    QPointer<User> first = session.userInfo;
    // A string where a record is expected leaves the same object in place.
    ModelMapping::fill(&session, parse(R"({"user_info": "x"})"));
    EXPECT_EQ(session.userInfo, first.data());
    // A new object builds a fresh record, and the old one is gone once deferred deletions run.
    ModelMapping::fill(&session, parse(R"({"user_info": {"member_gold": "5"}})"));
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(session.userInfo, nullptr);
    EXPECT_EQ(session.userInfo->member_gold(), "5");

    // Replace clears a record that the object does not name.
    QPointer<User> second = session.userInfo;
    // Replace with only "id" sets userInfo to null, deletes the old record and empties token.
    ModelMapping::fill(&session, parse(R"({"id": "1"})"), Replace);
    flushDeletes();
    EXPECT_EQ(session.userInfo, nullptr);
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(session.token.isEmpty());
}

TEST(ModelMapping, ListsOfRecords)
{
    Session session;
    // "skip" is not an object and is dropped, leaving two records. The second one's level "2"
    // converts to the int 2.
    ModelMapping::fill(&session, parse(R"({"level_list": [{"level": 1, "name": "a"}, "skip", {"level": "2"}]})"));
    ASSERT_EQ(session.level_list.size(), 2);
    EXPECT_EQ(session.level_list[0]->level, 1);
    EXPECT_EQ(session.level_list[0]->name, "a");
    EXPECT_EQ(session.level_list[1]->level, 2);
    EXPECT_EQ(session.level_list[1]->parent(), &session);

    QPointer<Level> old = session.level_list[0];
    // An empty array empties the list and deletes the records it held.
    ModelMapping::fill(&session, parse(R"({"level_list": []})"));
    flushDeletes();
    EXPECT_TRUE(session.level_list.isEmpty());
    EXPECT_TRUE(old.isNull());

    // A variant list with a declared element class: dictionaries become records, nested lists are mapped
    // again, other elements stay as they came.
    ModelMapping::fill(&session, parse(R"({"mixed": [{"level": 3}, [{"level": 4}], "text"]})"));
    ASSERT_EQ(session.mixed.size(), 3);
    // Each dictionary becomes a Level, stored in the variant as a QObject pointer.
    auto* l3 = qobject_cast<Level*>(session.mixed[0].value<QObject*>());
    ASSERT_NE(l3, nullptr);
    EXPECT_EQ(l3->level, 3);
    const QVariantList inner = session.mixed[1].toList();
    ASSERT_EQ(inner.size(), 1);
    ASSERT_NE(qobject_cast<Level*>(inner[0].value<QObject*>()), nullptr);
    EXPECT_EQ(qobject_cast<Level*>(inner[0].value<QObject*>())->level, 4);
    EXPECT_EQ(session.mixed[2].toString(), "text");
}

TEST(ModelMapping, WritesThroughSettersOnEverySet)
{
    User user;
    QSignalSpy spy(&user, &User::member_goldChanged);
    // Writing the same value twice still calls the setter twice, so the change signal fires each
    // time.
    ModelMapping::fill(&user, parse(R"({"member_gold": "10"})"));
    ModelMapping::fill(&user, parse(R"({"member_gold": "10"})"));
    EXPECT_EQ(spy.count(), 2);
    // A variant map fills the same way, and the integer 20 becomes the text "20".
    ModelMapping::fill(&user, QVariantMap{{"member_gold", 20}});
    EXPECT_EQ(user.member_gold(), "20");
}

TEST(ModelMapping, WritesRecordsBackAsCompactJson)
{
    Session session;
    const QJsonObject source = parse(R"({"id": "9", "token": "tok", "user_info": {"member_gold": "3",
        "big": 5, "tags": ["x"], "basic_info": {"nickname": "n"}}, "level_list": [{"level": 2, "name": "b"}]})");
    ModelMapping::fill(&session, source);
    const QByteArray json = ModelMapping::toJson(&session);
    // Compact output has no spaces or newlines; none of the values here contain either.
    EXPECT_FALSE(json.contains(' '));
    EXPECT_FALSE(json.contains('\n'));
    const QJsonObject written = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(written.value("id").toString(), "9");                      // under the JSON key, not "ID"
    EXPECT_FALSE(written.contains("ID"));
    // objectName, a property inherited from QObject, is not written out.
    EXPECT_FALSE(written.contains("objectName"));
    EXPECT_EQ(written.value("user_info").toObject().value("basic_info").toObject().value("nickname"), "n");

    Session copy;
    ModelMapping::fill(&copy, written);
    // Filling a fresh session from the output and writing it again gives exactly the same bytes.
    EXPECT_EQ(ModelMapping::toJson(&copy), json);
}

TEST(ModelMapping, CreatesRegisteredClassesByName)
{
    // The class is found by its namespaced name, and the lookup returns its meta object.
    EXPECT_EQ(ModelMapping::recordClass("mappingtest::Level"), &Level::staticMetaObject);
    QObject parent;
    const QList<Level*> levels =
        ModelMapping::createList<Level>(parse(R"({"a": [{"level": 5}, 1]})").value("a").toArray(), &parent);
    ASSERT_EQ(levels.size(), 1);
    EXPECT_EQ(levels[0]->level, 5);
    EXPECT_EQ(levels[0]->parent(), &parent);
}

} // namespace
