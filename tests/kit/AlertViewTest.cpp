#include "KitFixture.h"
#include "kit/ActionSheet.h"
#include "kit/AlertView.h"
#include "kit/Button.h"
#include "kit/Clock.h"
#include "kit/Keyboard.h"
#include "kit/Label.h"
#include "kit/MaskView.h"
#include "kit/TextField.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace AlertViewTestCases {

using kit::ActionSheet;
using kit::AlertView;
using kit::Clock;

class AlertViewTest : public ::testing::Test {
protected:
    // First made, last gone: the clock is stepped for the whole test and given back after it.
    KitFixtureDetail::SteppedClock stepped;
    void SetUp() override
    {
        window.makeKey();
        window.setRootView(new kit::View());
    }
    void TearDown() override
    {
        while (AlertView* a = AlertView::visibleAlert())
            a->dismissWithClickedButtonIndex(-1, false);
        Clock::shared().runUntilIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void tap(kit::View* v)
    {
        window.layoutIfNeeded();
        window.tap(v->convertPoint(v->bounds().center(), nullptr));
    }
    kit::Window window;
};

TEST_F(AlertViewTest, AlertsShowOneAtATimeInTheOrderShown)
{
    QStringList heard;
    auto* first = new AlertView(QStringLiteral("温馨提示"), QStringLiteral("一"), QStringLiteral("取消"), {QStringLiteral("确定")});
    auto* second = new AlertView(QStringLiteral("提示"), QStringLiteral("二"), QString(), {QStringLiteral("好")});
    auto* third = new AlertView(QString(), QStringLiteral("三"), QStringLiteral("OK"));
    for (AlertView* a : {first, second, third})
        a->onButtonClicked = [&](AlertView* alert, int index) { heard << alert->message() + QString::number(index); };
    first->show();
    second->show();
    third->show();
    EXPECT_EQ(AlertView::visibleAlert(), first);
    EXPECT_EQ(AlertView::queuedCount(), 2);
    EXPECT_EQ(first->superview(), &window);
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(first->titleLabel()->text(), "温馨提示");

    // Two buttons sit side by side, the cancel one on the left; a tap runs the closure with its index.
    EXPECT_EQ(first->cancelButtonIndex(), 0);
    EXPECT_LT(first->buttonAt(0)->frame().x(), first->buttonAt(1)->frame().x());
    EXPECT_EQ(first->buttonAt(0)->frame().y(), first->buttonAt(1)->frame().y());
    Clock::shared().runUntilIdle();
    Clock::shared().advance(kit::View::kPromptReadingMs);
    // Shown, the box is opaque: nothing of the screen beneath shows through the text.
    EXPECT_EQ(first->box()->backgroundColor().alpha(), 255);
    EXPECT_EQ(first->box()->presentationAlpha() * first->presentationAlpha(), 1);
    tap(first->buttonAt(1));
    EXPECT_EQ(heard, QStringList {"一1"});
    EXPECT_EQ(AlertView::visibleAlert(), second);
    EXPECT_EQ(second->cancelButtonIndex(), -1);

    // A closure that shows another alert queues it behind those already waiting.
    auto* fourth = new AlertView(QString(), QStringLiteral("四"), QStringLiteral("OK"));
    fourth->onButtonClicked = [&](AlertView*, int index) { heard << "四" + QString::number(index); };
    second->onButtonClicked = [&](AlertView*, int index) {
        heard << "二" + QString::number(index);
        fourth->show();
    };
    second->tapButton(0);
    EXPECT_EQ(AlertView::visibleAlert(), third);
    third->tapButton(0);
    EXPECT_EQ(AlertView::visibleAlert(), fourth);
    fourth->tapButton(0);
    EXPECT_EQ(AlertView::visibleAlert(), nullptr);
    EXPECT_EQ(heard, (QStringList {"一1", "二0", "三0", "四0"}));

    // Dismissed alerts fade out and leave the window.
    Clock::shared().runUntilIdle();
    for (kit::View* v : window.subviews())
        EXPECT_EQ(qobject_cast<AlertView*>(v), nullptr);
}

TEST_F(AlertViewTest, InputStylesGiveTheirTextFields)
{
    struct Case {
        AlertView::Style style;
        int fields;
        bool firstSecure;
    };
    const Case cases[] = {
        {AlertView::Style::Default, 0, false},
        {AlertView::Style::SecureTextInput, 1, true},
        {AlertView::Style::PlainTextInput, 1, false},
        {AlertView::Style::LoginAndPasswordInput, 2, false},
    };
    for (const Case& c : cases) {
        auto* alert = new AlertView(QStringLiteral("登录"), QString(), QStringLiteral("取消"), {QStringLiteral("确定")});
        alert->setAlertViewStyle(c.style);
        int count = 0;
        while (alert->textFieldAtIndex(count))
            ++count;
        EXPECT_EQ(count, c.fields);
        if (c.fields > 0) {
            EXPECT_EQ(alert->textFieldAtIndex(0)->isSecureTextEntry(), c.firstSecure);
        }
        if (c.fields == 2) {
            EXPECT_TRUE(alert->textFieldAtIndex(1)->isSecureTextEntry());
        }
        QString typed;
        alert->onButtonClicked = [&](AlertView* a, int) {
            if (a->textFieldAtIndex(0))
                typed = a->textFieldAtIndex(0)->text();
        };
        alert->show();
        // The first field takes the keyboard; what was typed is there for the closure.
        EXPECT_EQ(kit::Keyboard::shared().firstResponder(), alert->textFieldAtIndex(0));
        if (c.fields > 0)
            alert->textFieldAtIndex(0)->insertText(QStringLiteral("13800"));
        alert->tapButton(1);
        EXPECT_EQ(typed, c.fields > 0 ? "13800" : "");
        EXPECT_EQ(kit::Keyboard::shared().firstResponder(), nullptr);
    }
}

TEST_F(AlertViewTest, ActionSheetOrdersDestructiveOthersThenCancel)
{
    auto* sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(),
                                  {QStringLiteral("照片库"), QStringLiteral("拍照")});
    EXPECT_EQ(sheet->buttonTitle(0), "照片库");
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    EXPECT_EQ(sheet->destructiveButtonIndex(), -1);
    int chosen = -1;
    sheet->onButtonClicked = [&](ActionSheet*, int index) { chosen = index; };
    sheet->showInView(window.rootView());
    EXPECT_EQ(ActionSheet::visibleSheet(), sheet);
    Clock::shared().runUntilIdle();
    Clock::shared().advance(kit::View::kPromptReadingMs);
    // The cancel button is at the bottom, below the others.
    EXPECT_GT(sheet->buttonAt(2)->convertRect(sheet->buttonAt(2)->bounds(), nullptr).top(),
              sheet->buttonAt(1)->convertRect(sheet->buttonAt(1)->bounds(), nullptr).bottom());
    EXPECT_GT(sheet->buttonAt(2)->convertRect(sheet->buttonAt(2)->bounds(), nullptr).bottom(), 600);
    tap(sheet->buttonAt(2));
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(ActionSheet::visibleSheet(), nullptr);

    ActionSheet destructive(QStringLiteral("确定退出？"), QStringLiteral("取消"), QStringLiteral("退出"), {QStringLiteral("其他")});
    EXPECT_EQ(destructive.destructiveButtonIndex(), 0);
    EXPECT_EQ(destructive.buttonTitle(1), "其他");
    EXPECT_EQ(destructive.cancelButtonIndex(), 2);

    // A title longer than a line wraps, whole, above the first button.
    auto* worded = new ActionSheet(QStringLiteral("照片库里还没有照片，请先把照片放进 /home/someone/Pictures/Screenshots/2024"),
                                   QStringLiteral("取消"));
    worded->showInView(window.rootView());
    Clock::shared().runUntilIdle();
    kit::Label* title = worded->titleLabel();
    EXPECT_GT(title->visibleLines().size(), 1);
    EXPECT_FALSE(title->visibleLines().join(QString()).contains(QChar(0x2026)));
    EXPECT_GE(worded->buttonAt(0)->convertRect(worded->buttonAt(0)->bounds(), nullptr).top(),
              title->convertRect(title->bounds(), nullptr).bottom());
    worded->dismissWithClickedButtonIndex(0, false);
}

// A tap repeated 40 ms apart on a prompt's button: the prompt takes the first and closes, and the repeats
// land on the closing prompt, never on its button again nor on the screen beneath, where a button as large
// as the screen counts the taps that reach it. Once the prompt is gone, a tap reaches the screen again.
TEST_F(AlertViewTest, AClosingPromptTakesTheTapsThatLandOnIt)
{
    int beneath = 0;
    auto* screenButton = new kit::Button(window.rootView()->bounds(), window.rootView());
    screenButton->addTarget(kit::ControlEventTouchUpInside, [&](kit::Button*) { ++beneath; });
    struct Prompt {
        const char* name;
        // Shows the prompt and gives the view a tap on closes it.
        std::function<kit::View*(int& heard)> show;
    };
    const Prompt prompts[] = {
        {"alert", [](int& heard) -> kit::View* {
             auto* alert = new AlertView(QStringLiteral("支付宝"), QStringLiteral("岚屿TV订单支付 ¥6.00"),
                                         QStringLiteral("取消"), {QStringLiteral("确认支付")});
             alert->onButtonClicked = [&heard](AlertView*, int) { ++heard; };
             alert->show();
             return alert->buttonAt(1);
         }},
        {"action sheet", [this](int& heard) -> kit::View* {
             auto* sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(), {QStringLiteral("拍照")});
             sheet->onButtonClicked = [&heard](ActionSheet*, int) { ++heard; };
             sheet->showInView(window.rootView());
             return sheet->buttonAt(0);
         }},
        {"mask", [this](int& heard) -> kit::View* {
             auto* mask = new kit::MaskView(new kit::View(QRectF(0, 0, 100, 100)), QColor(0, 0, 0, 100));
             mask->showInView(window.rootView(), true);
             QObject::connect(mask, &QObject::destroyed, [&heard] { ++heard; });
             // Outside its content: the mask itself closes.
             auto* corner = new kit::View(QRectF(150, 400, 40, 40), mask);
             corner->setUserInteractionEnabled(false);
             return corner;
         }},
    };
    for (const Prompt& prompt : prompts) {
        SCOPED_TRACE(prompt.name);
        beneath = 0;
        int heard = 0;
        kit::View* target = prompt.show(heard);
        // In full view for a moment: it takes taps.
        Clock::shared().runUntilIdle();
        Clock::shared().advance(kit::View::kPromptReadingMs);
        window.layoutIfNeeded();
        const QPointF point = target->convertPoint(target->bounds().center(), nullptr);
        for (int i = 0; i < 3; ++i) {
            window.tap(point);
            Clock::shared().advance(40);
        }
        Clock::shared().runUntilIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(heard, 1);
        EXPECT_EQ(beneath, 0);
        window.tap(point);
        EXPECT_EQ(beneath, 1);
    }
}

// A prompt that has just opened (under a finger still tapping on the screen it covers) hears no tap until
// it has been in full view for a moment, whatever it is: neither its button (the alert's "确认支付") nor the
// screen beneath, where a button as large as the screen counts the taps that reach it. Taps every 50 ms from
// its showing on: the first one after its way in and the moment is heard.
TEST_F(AlertViewTest, AnOpeningPromptTakesNoTapUntilItHasBeenInFullViewForAMoment)
{
    int beneath = 0;
    auto* screenButton = new kit::Button(window.rootView()->bounds(), window.rootView());
    screenButton->addTarget(kit::ControlEventTouchUpInside, [&](kit::Button*) { ++beneath; });
    struct Prompt {
        const char* name;
        qint64 wayInMs;
        // Shows the prompt and gives the view whose tap is heard.
        std::function<kit::View*(int& heard)> show;
    };
    const Prompt prompts[] = {
        {"alert", qint64(AlertView::kAnimationSeconds * 1000), [](int& heard) -> kit::View* {
             auto* alert = new AlertView(QStringLiteral("支付宝"), QStringLiteral("岚屿TV订单支付 ¥6.00"),
                                         QStringLiteral("取消"), {QStringLiteral("确认支付")});
             alert->onButtonClicked = [&heard](AlertView*, int) { ++heard; };
             alert->show();
             return alert->buttonAt(1);
         }},
        {"action sheet", qint64(ActionSheet::kAnimationSeconds * 1000), [this](int& heard) -> kit::View* {
             auto* sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(), {QStringLiteral("拍照")});
             sheet->onButtonClicked = [&heard](ActionSheet*, int) { ++heard; };
             sheet->showInView(window.rootView());
             return sheet->buttonAt(0);
         }},
        {"mask", qint64(kit::MaskView::kFadeSeconds * 1000), [this](int& heard) -> kit::View* {
             auto* mask = new kit::MaskView(new kit::View(QRectF(0, 0, 100, 100)), QColor(0, 0, 0, 100));
             mask->showInView(window.rootView(), true);
             QObject::connect(mask, &QObject::destroyed, [&heard] { ++heard; });
             auto* corner = new kit::View(QRectF(150, 400, 40, 40), mask);
             corner->setUserInteractionEnabled(false);
             return corner;
         }},
    };
    constexpr qint64 kGapMs = 50;
    for (const Prompt& prompt : prompts) {
        SCOPED_TRACE(prompt.name);
        beneath = 0;
        int heard = 0;
        kit::View* target = prompt.show(heard);
        window.layoutIfNeeded();
        const QPointF point = target->convertPoint(target->bounds().center(), nullptr);
        const qint64 heldMs = prompt.wayInMs + kit::View::kPromptReadingMs;
        for (qint64 t = 0; t < heldMs; t += kGapMs) {
            window.tap(point);
            Clock::shared().advance(kGapMs);
        }
        EXPECT_EQ(heard, 0);
        EXPECT_EQ(beneath, 0);
        window.tap(point);
        Clock::shared().runUntilIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(heard, 1);
        EXPECT_EQ(beneath, 0);
    }
}

} // namespace AlertViewTestCases
