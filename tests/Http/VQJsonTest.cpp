/*
 * Checks VQJson's writer and parser: compact output with keys in alphabetical order and escaped
 * text, a null string for values JSON cannot hold, parsing that accepts a bare value at the root
 * but rejects trailing text, and bytes only for objects and arrays.
 */
#include "Http/VQJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSize>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

namespace VQJsonTestCases {

// Builds a list that is levels deep: nested(1) is [1] and nested(3) is [[[1]]].
QVariant nested(int levels)
{
    QVariant v = QVariantList{1};
    for (int i = 1; i < levels; ++i)
        v = QVariantList{v};
    return v;
}

TEST(VQJson, WritesCompactJson)
{
    const QVariantMap value{
        {"text", QStringLiteral("a\"b\\c\n\t\x01/小")},
        {"int", 7},
        {"big", qint64(5000000000)},
        {"fraction", 1.5},
        {"whole", 3.0},
        {"yes", true},
        {"none", QVariant::fromValue(nullptr)},
        {"list", QVariantList{1, "x", QStringList{"s"}}},
        {"empty", QVariantMap{}},
    };
    EXPECT_EQ(VQJson::JSONRepresentation(value),
              QStringLiteral(R"({"big":5000000000,"empty":{},"fraction":1.5,"int":7,"list":[1,"x",["s"]],)"
                             R"("none":null,"text":"a\"b\\c\n\t\u0001/小","whole":3,"yes":true})"));
    EXPECT_EQ(VQJson::JSONRepresentation("top"), "\"top\"");
    EXPECT_EQ(VQJson::JSONRepresentation(QJsonObject{{"k", QJsonArray{1, 2}}}), R"({"k":[1,2]})");
}

TEST(VQJson, RefusesWhatJsonCannotHold)
{
    // 32 levels of nesting are written and 33 are refused with a null string; NaN and a QSize,
    // which have no JSON form, are refused as well.
    EXPECT_FALSE(VQJson::JSONRepresentation(nested(32)).isNull());
    EXPECT_TRUE(VQJson::JSONRepresentation(nested(33)).isNull());
    EXPECT_TRUE(VQJson::JSONRepresentation(QVariantMap{{"x", std::nan("")}}).isNull());
    EXPECT_TRUE(VQJson::JSONRepresentation(QVariant::fromValue(QSize(1, 2))).isNull());
}

TEST(VQJson, ParsesWithFragmentsAllowed)
{
    // json accepts a bare number or null at the root. Text after a complete value, as in "1,2" or
    // "[1]]", makes the result invalid, and so does an empty string.
    EXPECT_EQ(VQJson::json(QStringLiteral("3")).toInt(), 3);
    EXPECT_EQ(VQJson::json(QByteArray(R"({"a":[1]})")).toMap().value("a").toList().value(0).toInt(), 1);
    EXPECT_EQ(VQJson::json(QStringLiteral("null")).metaType().id(), QMetaType::Nullptr);
    EXPECT_FALSE(VQJson::json(QStringLiteral("{oops")).isValid());
    EXPECT_FALSE(VQJson::json(QStringLiteral("1,2")).isValid());
    EXPECT_FALSE(VQJson::json(QStringLiteral("[1]]")).isValid());
    EXPECT_FALSE(VQJson::json(QString()).isValid());
    EXPECT_EQ(VQJson::JSONValue(QStringLiteral("[1,2]")).toList().size(), 2);   // a root array stays an array
    // Text that is not JSON gives an invalid QVariant.
    EXPECT_FALSE(VQJson::JSONValue(QStringLiteral("nope")).isValid());
}

TEST(VQJson, DataOnlyForObjectsAndArrays)
{
    // to_json_data gives bytes only for a list or a map; null and a plain string give a null
    // QByteArray.
    EXPECT_TRUE(VQJson::to_json_data(QVariant::fromValue(nullptr)).isNull());
    EXPECT_TRUE(VQJson::to_json_data(QStringLiteral("x")).isNull());
    EXPECT_EQ(VQJson::to_json_data(QVariantList{1}), "[1]");
    EXPECT_EQ(VQJson::to_json_string(QVariantMap{{"a", "b"}}), R"({"a":"b"})");
    EXPECT_EQ(VQJson::current().stringEncoding(), "UTF-8");
}

} // namespace VQJsonTestCases
