/*
 * Checks fonts and the label's text layout: system font family and point sizing, colour emoji,
 * wrapping of Chinese text, line limits with each truncation mode, shrinking to fit one line,
 * attributed text and vertical centring. Most expected numbers rest on each CJK glyph being one em
 * wide, so n glyphs at size s take n × s points.
 */
#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/Window.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <cmath>

namespace LabelTestCases {

using kit::Label;

// Joins the visible lines with " | " into a std::string so that gtest prints mismatches readably.
std::string joined(const QStringList& list)
{
    return list.join(QStringLiteral(" | ")).toStdString();
}

TEST(Font, SystemFontIsNotoCjkSizedInPoints)
{
    const QFont f = kit::Font::systemFont(14);
    EXPECT_TRUE(QFontInfo(f).family().startsWith(QStringLiteral("Noto Sans CJK"))) << QFontInfo(f).family().toStdString();
    // The point size asked for becomes the pixel size, so one point is one pixel at scale 1.
    EXPECT_EQ(f.pixelSize(), 14);
    // A Chinese glyph is one em wide: 14 points.
    EXPECT_NEAR(QFontMetricsF(f).horizontalAdvance(QStringLiteral("中")), 14.0, 0.05);
    EXPECT_EQ(kit::Font::boldSystemFont(17).weight(), QFont::Bold);
    // An unknown family still takes its weight from the part after the dash, and falls back to the
    // system family.
    const QFont named = kit::Font::fontWithName(QStringLiteral("NoSuchFamily-Medium"), 12);
    EXPECT_EQ(named.weight(), QFont::Medium);
    EXPECT_TRUE(QFontInfo(named).family().startsWith(QStringLiteral("Noto Sans CJK")));
}

// Emoji in names and chat draw from the colour emoji family, in colour: neither as empty boxes nor from a
// black-and-white symbol font.
TEST(Font, EmojiDrawInColour)
{
    for (const char* emoji : {"😀", "🎉", "❤️"}) {
        kit::Window window(QSizeF(120, 40));
        window.setBackgroundColor(Qt::white);
        auto* label = new Label(QRectF(0, 0, 120, 40));
        label->setFont(kit::Font::systemFont(28));
        label->setTextColor(Qt::black);
        label->setText(QStringLiteral("小") + QString::fromUtf8(emoji));
        window.addOverlay(label);
        const QImage image = window.renderToImage(1);
        // A pixel counts as coloured when its largest and smallest channels differ by more than
        // 60. Black, white and grey antialiasing have nearly equal channels, so only colour glyphs
        // add to the count.
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                coloured += qMax(qMax(c.red(), c.green()), c.blue()) - qMin(qMin(c.red(), c.green()), c.blue()) > 60;
            }
        // More than 40 such pixels means the emoji was drawn in colour, not as a box or in
        // monochrome.
        EXPECT_GT(coloured, 40) << emoji;
    }
}

TEST(Label, WrapsChineseTextWithinTheWidth)
{
    Label label(QRectF(0, 0, 100, 300));
    label.setFont(kit::Font::systemFont(14));
    // Zero lines means no limit, so wrapping alone decides how many lines there are.
    label.setNumberOfLines(0);
    label.setText(QStringLiteral("直播间里的观众可以一起参与竞猜游戏赢取金币"));
    const qreal line = kit::Font::lineHeight(label.font());
    // Seven 14-point glyphs (98 points) fit a line of 100: 21 glyphs make three lines.
    EXPECT_EQ(label.sizeThatFits(QSizeF(100, 0)), QSizeF(98, std::ceil(3 * line)));
    EXPECT_EQ(joined(label.visibleLines()), "直播间里的观众 | 可以一起参与竞 | 猜游戏赢取金币");
    // Without a width limit it is one line.
    EXPECT_EQ(label.sizeThatFits(QSizeF(0, 0)), QSizeF(21 * 14, std::ceil(line)));
    label.sizeToFit();
    // sizeToFit keeps the wrapped size at the current width rather than growing into one long
    // line.
    EXPECT_EQ(label.frame().size(), QSizeF(98, std::ceil(3 * line)));
}

TEST(Label, LimitsLinesAndTruncatesPerLineBreakMode)
{
    Label label(QRectF(0, 0, 100, 300));
    label.setFont(kit::Font::systemFont(14));
    label.setText(QStringLiteral("直播间里的观众可以一起参与竞猜游戏赢取金币"));
    struct Case {
        int lines;
        kit::LineBreakMode mode;
        qreal height;
        const char* expected;
    };
    // With one line and TruncateTail, the ellipsis takes one glyph's room, so six glyphs remain.
    // Clip and WordWrap simply stop after the seven that fit.
    const Case cases[] = {
        {1, kit::LineBreakMode::TruncateTail, 300, "直播间里的观…"},
        {1, kit::LineBreakMode::TruncateHead, 300, "…游戏赢取金币"},
        {1, kit::LineBreakMode::Clip, 300, "直播间里的观众"},
        {1, kit::LineBreakMode::WordWrap, 300, "直播间里的观众"},
        {2, kit::LineBreakMode::TruncateTail, 300, "直播间里的观众 | 可以一起参与…"},
        {2, kit::LineBreakMode::WordWrap, 300, "直播间里的观众 | 可以一起参与竞"},
        {0, kit::LineBreakMode::TruncateTail, 45, "直播间里的观众 | 可以一起参与…"}, // as many as the height holds
    };
    // The same label is reused. Each row sets the line count, mode and frame, so no setting
    // carries over from the row before.
    for (const Case& c : cases) {
        label.setNumberOfLines(c.lines);
        label.setLineBreakMode(c.mode);
        label.setFrame(QRectF(0, 0, 100, c.height));
        EXPECT_EQ(joined(label.visibleLines()), c.expected) << c.lines << " lines, mode " << int(c.mode);
    }
}

TEST(Label, ShrinksTheFontToFitOneLine)
{
    Label label(QRectF(0, 0, 70, 20));
    label.setFont(kit::Font::systemFont(14));
    label.setText(QStringLiteral("一二三四五六七")); // 98 points at 14
    label.setAdjustsFontSizeToFitWidth(true);
    EXPECT_EQ(label.effectiveFont().pixelSize(), 14); // no minimum scale: keeps the size
    label.setMinimumScaleFactor(0.5);
    EXPECT_EQ(label.effectiveFont().pixelSize(), 10); // 70 / 7
    EXPECT_EQ(joined(label.visibleLines()), "一二三四五六七");
    // At 0.9 the floor is 14 × 0.9 = 12.6, rounded up to 13. Seven glyphs then take 91 points,
    // over 70, so the tail is truncated: four glyphs (52) plus the ellipsis (13) make 65, while
    // five would need 78.
    label.setMinimumScaleFactor(0.9);
    EXPECT_EQ(label.effectiveFont().pixelSize(), 13);
    EXPECT_EQ(joined(label.visibleLines()), "一二三四…"); // 13 points is as small as it gets
}

TEST(Label, AttributedTextMeasuresWithItsOwnFonts)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat big;
    big.setFont(kit::Font::systemFont(20));
    QTextCharFormat coloured;
    coloured.setForeground(QColor(11, 198, 121));
    // The first run carries a 20-point font. The second sets only a colour, so it is measured with
    // the label's 14-point font.
    cursor.insertText(QStringLiteral("金币"), big);
    cursor.insertText(QStringLiteral("一百"), coloured);
    Label label(QRectF(0, 0, 200, 40));
    label.setFont(kit::Font::systemFont(14));
    label.setAttributedText(QTextDocumentFragment(&doc));
    EXPECT_EQ(label.text(), QStringLiteral("金币一百"));
    const QSizeF size = label.sizeThatFits(QSizeF(200, 0));
    // Two glyphs at 20 plus two at 14 give 68 points, allowed to be off by one.
    EXPECT_NEAR(size.width(), 2 * 20 + 2 * 14, 1);
    EXPECT_GE(size.height(), kit::Font::lineHeight(kit::Font::systemFont(20)));
    label.setText(QStringLiteral("plain"));
    // Setting plain text drops the attributed text.
    EXPECT_FALSE(label.hasAttributedText());
}

TEST(Label, DrawsTextCentredVertically)
{
    Label label(QRectF(0, 0, 100, 60));
    label.setFont(kit::Font::systemFont(20));
    label.setTextColor(Qt::black);
    label.setTextAlignment(kit::TextAlignment::Center);
    label.setText(QStringLiteral("口"));
    const QImage img = label.snapshotImage(1);
    // Finds the bounding box of pixels more than half opaque. Rows are scanned top to bottom, so
    // top is set once and bottom ends on the last row that was hit.
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 128) {
                if (top < 0)
                    top = y;
                bottom = y;
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(top, 0);
    // The ink's centre should sit at the middle of the 100 by 60 frame, (50, 30), within 4 points
    // vertically and 2 horizontally.
    EXPECT_NEAR((top + bottom) / 2.0, 30, 4);
    EXPECT_NEAR((left + right) / 2.0, 50, 2);
}

} // namespace LabelTestCases
