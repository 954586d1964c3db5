#include "Http/NSDataBase64Additions.h"

#include <gtest/gtest.h>

namespace Base64TestCases {

TEST(Base64, EncodesWithLineBreaksAfterGroups)
{
    const struct { const char* data; unsigned line; const char* text; } cases[] = {
        {"", 0, ""},
        {"f", 0, "Zg=="},
        {"fo", 0, "Zm8="},
        {"foobar", 0, "Zm9vYmFy"},
        {"foobar", 4, "Zm9v\nYmFy\n"},      // a line feed after every group, the last one too
        {"foobarx", 6, "Zm9vYmFy\neA=="},   // a line may run past the length by up to three characters
        {"foobar", 100, "Zm9vYmFy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NSDataBase64Additions::base64EncodingWithLineLength(QByteArray(c.data), c.line),
                  QString::fromLatin1(c.text)) << c.data << " / " << c.line;
    EXPECT_EQ(NSDataBase64Additions::base64Encoding("fo"), "Zm8=");
}

TEST(Base64, DecodesLeniently)
{
    const struct { const char* text; QByteArray data; } cases[] = {
        {"Zm9vYmFy", "foobar"},
        {"Zm9v\nYm Fy\n", "foobar"},        // other characters are skipped
        {"Zm8=", "fo"},
        {"Zg==", "f"},
        {"Zm9v=YmFy", "foo"},               // stops at the first "="
        {"Zm9vYg", "foo"},                  // a short last group without "=" gives nothing
        {"=Zm9v", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NSDataBase64Additions::dataWithBase64EncodedString(QString::fromLatin1(c.text)), c.data) << c.text;
    EXPECT_TRUE(NSDataBase64Additions::dataWithBase64EncodedString(QStringLiteral("Zm9v小")).isEmpty());
    const QByteArray bytes("\x00\xff\x10 any bytes", 14);
    EXPECT_EQ(NSDataBase64Additions::initWithBase64EncodedString(NSDataBase64Additions::base64Encoding(bytes)), bytes);
}

} // namespace Base64TestCases
