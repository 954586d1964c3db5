/*
 * Checks how RunTimeClass injects JSON into models, using RecordModel. A dictionary root rewrites
 * every declared field and resets the absent ones, a list root fills only the list property, and a
 * boolean root sets only bizResult. It also checks per-field conversions, the property table built
 * once per class, HMFetchModelProperty's parsing of declaration texts, and the class-wide helpers
 * that map arrays and dictionaries.
 */
#include "Http/RunTimeClassTest.h"
#include "common/CaseNames.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using runtimetest::RecordModel;

namespace {

using testsupport::PrintTo;

QJsonValue json(const char* text)
{
    // Wrapping the text in brackets lets scalars and null parse, since a document root must be an
    // array or object; json("1") parses "[1]" and returns 1.
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

RecordModel* recordAt(const QVariantList& list, int i)
{
    // Null when the entry is not a RecordModel.
    return qobject_cast<RecordModel*>(list.value(i).value<QObject*>());
}

TEST(RunTimeClass, DictionaryRewritesEveryField)
{
    RecordModel model;
    model.lastid = 30;
    model.start_time = "yesterday";
    model.list = {QVariant::fromValue<QObject*>(new RecordModel(&model))};
    // Only "time" is given, yet lastid drops from 30 to 0, start_time empties and the owned list
    // is cleared.
    model.injectJSONData(json(R"({"time": "x"})"));
    EXPECT_EQ(model.time, "x");
    EXPECT_EQ(model.lastid, 0);
    EXPECT_TRUE(model.start_time.isEmpty());
    EXPECT_TRUE(model.list.isEmpty());
}

struct FieldCase {
    const char* name;
    const char* json;
    const char* property;
    QVariant expected;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class Fields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(Fields, ConvertLikeTheModelsExpect)
{
    RecordModel model;
    // The preset values make a converted 0 or "12" distinguishable from an untouched field; "abc"
    // yields 0, not 99.
    model.lastid = 99;
    model.idStr = "old";
    model.injectJSONData(json(GetParam().json));
    EXPECT_EQ(model.property(GetParam().property), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Fields, ::testing::Values(
    FieldCase{"number id into text", R"({"id": 12})", "idStr", QString("12")},
    FieldCase{"text id", R"({"id": "12"})", "idStr", QString("12")},
    FieldCase{"true into text", R"({"id": true})", "idStr", QString("1")},
    FieldCase{"numeric text into int", R"({"lastid": "15"})", "lastid", 15},
    FieldCase{"no leading digits gives 0", R"({"lastid": "abc"})", "lastid", 0},
    FieldCase{"digits then letters", R"({"lastid": "15abc"})", "lastid", 15},
    FieldCase{"null clears like a missing key", R"({"lastid": null})", "lastid", 0},
    FieldCase{"64-bit text", R"({"lastupdate": "1700000000123"})", "lastupdate", qint64(1700000000123)},
    FieldCase{"fraction into int cut", R"({"lastid": 7.9})", "lastid", 7},
    FieldCase{"leading decimal of a text", R"({"ratio": "2.5kg"})", "ratio", 2.5}),
    testsupport::CaseNames());

TEST(RunTimeClass, ListRootFillsOnlyTheListProperty)
{
    RecordModel model;
    model.lastid = 30;
    model.time = "kept";
    // Object elements become RecordModels parented to the model, nested arrays stay lists, and
    // text stays text; the scalar fields keep their values.
    model.injectJSONData(json(R"([{"id": 1, "time": "a"}, [{"id": 2}], "text"])"));
    EXPECT_EQ(model.lastid, 30);
    EXPECT_EQ(model.time, "kept");
    ASSERT_EQ(model.list.size(), 3);
    ASSERT_NE(recordAt(model.list, 0), nullptr);
    EXPECT_EQ(recordAt(model.list, 0)->idStr, "1");
    EXPECT_EQ(recordAt(model.list, 0)->time, "a");
    EXPECT_EQ(recordAt(model.list, 0)->parent(), &model);
    const QVariantList nested = model.list[1].toList();
    ASSERT_EQ(nested.size(), 1);
    ASSERT_NE(recordAt(nested, 0), nullptr);
    EXPECT_EQ(recordAt(nested, 0)->idStr, "2");
    EXPECT_EQ(model.list[2].toString(), "text");

    // An empty list root clears the list.
    model.injectJSONData(json("[]"));
    EXPECT_TRUE(model.list.isEmpty());
}

TEST(RunTimeClass, BooleanRootSetsBizResultOnly)
{
    RecordModel model;
    model.time = "kept";
    // A numeric 1 does not set bizResult; only true does, and text or null leave it as it was.
    model.injectJSONData(json("1"));
    EXPECT_FALSE(model.bizResult());
    model.injectJSONData(json("true"));
    EXPECT_TRUE(model.bizResult());
    model.injectJSONData(json(R"("text")"));
    model.injectJSONData(json("null"));
    EXPECT_TRUE(model.bizResult());
    EXPECT_EQ(model.time, "kept");
    // A dictionary never touches the base's own fields.
    model.injectJSONData(json(R"({"bizResult": false, "dic": {"a": 1}})"));
    // bizResult keeps true and dic stays empty even though the JSON names both.
    EXPECT_TRUE(model.bizResult());
    EXPECT_TRUE(model.dic.isEmpty());
}

TEST(RunTimeClass, DeclarationsOfTheClass)
{
    RecordModel model;
    // The mapper reads idStr from the JSON key "id", which is why the field cases put ids under
    // "id".
    EXPECT_EQ(model.modelKeyJSONKeyMapper(), (QHash<QString, QString>{{"idStr", "id"}}));
    const QHash<QString, HMFetchModelProperty>& table = model.cachedProperties();
    // Neither field is in the table, matching the dictionary test above.
    EXPECT_FALSE(table.contains("bizResult"));
    EXPECT_FALSE(table.contains("dic"));
    // The type codes are compared as raw numbers.
    EXPECT_EQ(table.value("lastid").valueType, 2u);
    EXPECT_EQ(table.value("lastupdate").valueType, 5u);
    EXPECT_EQ(table.value("ratio").valueType, 12u);
    EXPECT_EQ(table.value("idStr").valueType, 16u);
    EXPECT_EQ(table.value("list").objectProtocols, QStringList{"runtimetest::RecordModel"});
    EXPECT_EQ(&model.cachedProperties(), &table);   // built once per class
}

struct DeclarationCase {
    const char* text;
    quint64 code;
    const char* typeName;
    QStringList protocols;
    bool readonly;
};

TEST(HMFetchModelProperty, ReadsDeclarationTexts)
{
    // Protocols are read from the angle brackets in order, R marks readonly, and an unknown or
    // empty text gives code 0 and an empty type name.
    const DeclarationCase cases[] = {
        {R"(T@"NSArray<LiveRecordModel>",R,N)", 16, "NSArray", {"LiveRecordModel"}, true},
        {R"(T@"NSDictionary<A><B>",&)", 16, "NSDictionary", {"A", "B"}, false},
        {R"(T@"NSString",C)", 16, "NSString", {}, false},
        {"Tq,N", 5, "", {}, false},
        {"TB", 13, "", {}, false},
        {"Tx", 0, "", {}, false},
        {"", 0, "", {}, false},
    };
    for (const DeclarationCase& c : cases) {
        const HMFetchModelProperty p("p", c.text);
        EXPECT_EQ(p.name, "p");
        EXPECT_EQ(p.valueType, c.code) << c.text;
        EXPECT_EQ(p.typeName, QString::fromLatin1(c.typeName)) << c.text;
        EXPECT_EQ(p.objectProtocols, c.protocols) << c.text;
        EXPECT_EQ(p.isReadonly, c.readonly) << c.text;
    }
    EXPECT_EQ(HMFetchModelProperty::encodedTypesMap().size(), 24);
}

TEST(RunTimeClass, MapsListsAndDictionariesWithAClass)
{
    QObject owner;
    // A non-object element such as 3 passes through unchanged; object elements become RecordModels
    // owned by owner.
    const QVariantList list = RunTimeClass::modelArrayWithClass(json(R"([{"id": 5}, 3])").toArray(),
                                                                &RecordModel::staticMetaObject, &owner);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(recordAt(list, 0)->idStr, "5");
    EXPECT_EQ(list[1].toInt(), 3);
    const QVariantMap map = RunTimeClass::modelDictionaryWithClass(json(R"({"a": {"id": 6}, "b": "x"})").toObject(),
                                                                   &RecordModel::staticMetaObject, &owner);
    EXPECT_EQ(qobject_cast<RecordModel*>(map.value("a").value<QObject*>())->idStr, "6");
    EXPECT_EQ(map.value("b").toString(), "x");
}

} // namespace
