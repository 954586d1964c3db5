/*
 * Tests kit::Button: picking each state's background, image, title and colour with fallback to the
 * normal state; the control events sent as a Window presses, drags and releases; and the placement
 * of image and title under edge insets. The last test checks that a background made resizable
 * keeps its caps at their size while the middle stretches. ButtonTouches puts the shared clock
 * into manual mode for each test and logs every event with its name, marked when the button was
 * highlighted as the handler ran.
 */
#include "kit/Button.h"
#include "kit/Clock.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/Window.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace ButtonTestCases {

using kit::Button;

// Each call yields a new image with its own cacheKey, so the state test can tell which image came
// back.
QImage filled(QColor c, QSize size = QSize(10, 10))
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    return img;
}

std::string joined(const QStringList& list)
{
    return list.join(QStringLiteral(" | ")).toStdString();
}

// States with no value of their own show the normal one. The background has no disabled value, so
// a disabled button keeps the normal background. No image is set for the normal state, so only a
// disabled button shows an image.
TEST(Button, StateValuesFallBackToNormal)
{
    Button b(QRectF(0, 0, 100, 40));
    const QImage normal = filled(Qt::green), pressed = filled(Qt::red), off = filled(Qt::gray);
    b.setBackgroundImage(normal);
    b.setBackgroundImage(pressed, kit::ControlStateHighlighted);
    b.setImage(off, kit::ControlStateDisabled);
    b.setTitle(QStringLiteral("确定"));
    b.setTitle(QStringLiteral("已选"), kit::ControlStateSelected);
    b.setTitleColor(Qt::white);
    b.setTitleColor(QColor(255, 255, 255, 128), kit::ControlStateDisabled);

    struct Case {
        bool highlighted, selected, enabled;
        QImage background, image;
        QString title;
        QColor color;
    };
    const Case cases[] = {
        {false, false, true, normal, QImage(), "确定", Qt::white},
        {true, false, true, pressed, QImage(), "确定", Qt::white},
        {false, true, true, normal, QImage(), "已选", Qt::white},
        {false, false, false, normal, off, "确定", QColor(255, 255, 255, 128)},
    };
    // All three flags are set again in each round, so no case inherits state from the one before
    // it.
    for (const Case& c : cases) {
        b.setEnabled(c.enabled);
        b.setSelected(c.selected);
        b.setHighlighted(c.highlighted);
        EXPECT_EQ(b.currentBackgroundImage().cacheKey(), c.background.cacheKey());
        EXPECT_EQ(b.imageView()->image().isNull(), c.image.isNull());
        EXPECT_EQ(b.titleLabel()->text(), c.title);
        EXPECT_EQ(b.titleLabel()->textColor(), c.color);
    }
}

class ButtonTouches : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Clock::shared().setManual(true);
        kit::Clock::shared().advance(10000);
        button = new Button(QRectF(100, 100, 100, 40), &window);
        static const std::pair<unsigned, const char*> names[] = {
            {kit::ControlEventTouchDown, "down"},        {kit::ControlEventTouchDragEnter, "enter"},
            {kit::ControlEventTouchDragExit, "exit"},    {kit::ControlEventTouchUpInside, "up inside"},
            {kit::ControlEventTouchUpOutside, "up outside"}, {kit::ControlEventTouchCancel, "cancel"},
        };
        for (const auto& [event, name] : names) {
            const QString n = QString::fromLatin1(name);
            button->addTarget(event, [this, n](Button* sender) {
                EXPECT_EQ(sender, button);
                // The star records highlight as the handler sees it: "down*" shows the highlight
                // is set before touch-down is sent, and a bare "up inside" shows it is cleared
                // before that event.
                log << n + (sender->isHighlighted() ? QStringLiteral("*") : QString());
            });
        }
    }
    // Hands the clock back to automatic timing so later tests do not inherit manual mode.
    void TearDown() override { kit::Clock::shared().setManual(false); }
    kit::Window window;
    Button* button = nullptr;
    QStringList log;
};

// The button spans y 100 to 140. A drag to 180 stays highlighted, a drag to 300 sends exit, going
// back to 130 sends enter again, and releasing at 400 gives up outside rather than up inside.
TEST_F(ButtonTouches, UpInsideFiresAndDraggingOutDoesNot)
{
    window.tap(QPointF(150, 120));
    EXPECT_EQ(joined(log), "down* | up inside");
    EXPECT_FALSE(button->isHighlighted());

    log.clear();
    kit::Clock::shared().advance(1000);
    window.press(QPointF(150, 120));
    window.move(QPointF(150, 180)); // still within reach of the finger (70 points)
    EXPECT_TRUE(button->isHighlighted());
    window.move(QPointF(150, 300));
    EXPECT_FALSE(button->isHighlighted());
    window.move(QPointF(150, 130));
    window.move(QPointF(150, 400));
    window.release(QPointF(150, 400));
    EXPECT_EQ(joined(log), "down* | exit | enter* | exit | up outside");
}

// A disabled button sends nothing at all, not even touch-down. A cancelled touch sends cancel and
// clears the highlight.
TEST_F(ButtonTouches, DisabledButtonsSendNothingAndCancelledTouchesReset)
{
    button->setEnabled(false);
    window.tap(QPointF(150, 120));
    EXPECT_TRUE(log.isEmpty());
    button->setEnabled(true);
    kit::Clock::shared().advance(1000);
    window.press(QPointF(150, 120));
    window.cancelTouch();
    EXPECT_EQ(joined(log), "down* | cancel");
    EXPECT_FALSE(button->isHighlighted());
}

// In a 200-wide button, a 20-wide image sits against the title's left edge, and the pair is
// centred on x 100 and on the height's middle, y 20.
TEST(Button, PlacesImageLeftOfTitleAndAppliesEdgeInsets)
{
    Button b(QRectF(0, 0, 200, 40));
    b.setImage(filled(Qt::red, QSize(20, 20)));
    b.setTitle(QStringLiteral("AB"));
    b.layoutIfNeeded();
    const QRectF image = b.imageView()->frame();
    const QRectF title = b.titleLabel()->frame();
    EXPECT_EQ(image.size(), QSizeF(20, 20));
    EXPECT_DOUBLE_EQ(image.right(), title.left());
    EXPECT_NEAR((image.left() + title.right()) / 2, 100, 0.5); // centred as a group
    EXPECT_DOUBLE_EQ(image.center().y(), 20);

    // Swapping sides the usual way: the title moves left by the image's width, the image right by the title's.
    const qreal tw = title.width();
    b.setTitleEdgeInsets(kit::EdgeInsets(0, -20, 0, 20));
    b.setImageEdgeInsets(kit::EdgeInsets(0, tw, 0, -tw));
    b.layoutIfNeeded();
    EXPECT_DOUBLE_EQ(b.titleLabel()->frame().left(), image.left());
    // Insets shift the frames without resizing them. The title moves 20 left, onto the image's old
    // left edge. The image moves tw right, so its left becomes image.left + tw, which is
    // title.right - 20.
    EXPECT_DOUBLE_EQ(b.imageView()->frame().left(), title.right() - 20);

    b.setContentEdgeInsets(kit::EdgeInsets(5, 10, 5, 10));
    const QSizeF fit = b.sizeThatFits(QSizeF());
    // Only the content insets add to the fitted width: 10 + 10, plus the 20-wide image and the
    // title rounded up; the title and image insets add nothing.
    EXPECT_DOUBLE_EQ(fit.width(), 20 + std::ceil(tw) + 20);
}

// On a 120-wide button the 10-point caps stay at x 0..10 and 110..120 while the middle stretches
// across 10..110, so x 5 and 115 are red and x 15 and 104 are white.
TEST(Button, StretchesABackgroundImageByItsCaps)
{
    // 30 x 30 picture: a 10-point red frame around a white middle.
    QImage src(30, 30, QImage::Format_ARGB32_Premultiplied);
    src.fill(Qt::red);
    QPainter(&src).fillRect(10, 10, 10, 10, Qt::white);
    Button b(QRectF(0, 0, 120, 60));
    b.setBackgroundImage(kit::ImageView::resizableImage(src, kit::EdgeInsets(10, 10, 10, 10)));
    EXPECT_EQ(kit::ImageView::capInsets(b.currentBackgroundImage()), kit::EdgeInsets(10, 10, 10, 10));
    const QImage shot = b.snapshotImage(1);
    EXPECT_EQ(shot.pixelColor(5, 30), QColor(Qt::red));   // left cap keeps its width
    EXPECT_EQ(shot.pixelColor(15, 30), QColor(Qt::white)); // the middle stretches
    EXPECT_EQ(shot.pixelColor(104, 30), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(115, 30), QColor(Qt::red));
}

} // namespace ButtonTestCases
