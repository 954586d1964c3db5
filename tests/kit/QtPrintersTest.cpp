// A failing check prints Qt's strings as text (tests/common/QtPrinters.h), and containers of them item by item.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace QtPrintersTestCases {

TEST(QtPrinters, StringsPrintAsQuotedTextWithTheirSpecialCharactersEscaped)
{
    EXPECT_EQ(::testing::PrintToString(QStringLiteral("主播 \"小明\"\n\\\t")), "\"主播 \\\"小明\\\"\\n\\\\\\x09\"");
    EXPECT_EQ(::testing::PrintToString(QString()), "\"\"");
    EXPECT_EQ(::testing::PrintToString(QStringList {QStringLiteral("a"), QStringLiteral("翻牌")}), "{ \"a\", \"翻牌\" }");
    EXPECT_EQ(::testing::PrintToString(QByteArray("ok\x01", 3)), "\"ok\\x1\"");
}

} // namespace QtPrintersTestCases
