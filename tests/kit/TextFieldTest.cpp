/*
 * Tests kit::TextField and kit::TextView against the shared Keyboard. It covers becoming and
 * resigning first responder, the keyboard notifications and their frames, and desktop windows that
 * use a hardware keyboard. It also checks filtering by keyboard type and by delegate, the editor's
 * inner margin, and owners destroyed while editing. The fixture observes the five keyboard
 * notifications on the default NotificationCenter. It records each name in a short form in heard
 * and the last userInfo in last. TearDown ends any editing so no field stays first responder into
 * the next test.
 */
#include "KitFixture.h"
#include "kit/Clock.h"
#include "kit/Keyboard.h"
#include "kit/NotificationCenter.h"
#include "kit/TextField.h"
#include "kit/TextView.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace TextFieldTestCases {

using kit::Clock;
using kit::Keyboard;
using kit::TextField;

class TextFieldTest : public KitFixtureDetail::KitFixture {
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        // Observers are registered with context as their owner, a member that lives as long as the
        // fixture.
        for (const QString& name : {Keyboard::kWillChangeFrameNotification, Keyboard::kWillShowNotification,
                                    Keyboard::kDidShowNotification, Keyboard::kWillHideNotification,
                                    Keyboard::kDidHideNotification}) {
            kit::NotificationCenter::defaultCenter().addObserver(&context, name, [this](const kit::Notification& n) {
                // Drops the trailing "Notification" and then the first 8 characters, leaving the
                // short forms the tests compare, such as "WillShow".
                heard << n.name.chopped(int(QStringLiteral("Notification").size())).mid(8);
                last = n.userInfo;
            });
        }
    }
    void TearDown() override
    {
        // Resigns whatever is still first responder before the fixture's own teardown.
        Keyboard::shared().endEditing(nullptr);
        KitFixture::TearDown();
    }

    QObject context;
    QStringList heard;
    QVariantMap last;
};

TEST_F(TextFieldTest, FirstResponderBringsUpTheKeyboardAndResigningHidesIt)
{
    auto* name = new TextField(QRectF(20, 100, 200, 30), root);
    auto* password = new TextField(QRectF(20, 140, 200, 30), root);
    QStringList editing;
    name->didBeginEditing = [&](TextField*) { editing << "name begin"; };
    name->didEndEditing = [&](TextField*) { editing << "name end"; };
    password->didBeginEditing = [&](TextField*) { editing << "password begin"; };

    EXPECT_TRUE(name->becomeFirstResponder());
    EXPECT_TRUE(name->isFirstResponder());
    // As on the phone, the frame change comes first: an observer of both hears the will-show last.
    EXPECT_EQ(heard, (QStringList {"WillChangeFrame", "WillShow"}));
    // The keyboard starts just below the 667-point screen and ends on its bottom edge, kHeight
    // tall in both frames.
    EXPECT_EQ(last.value(Keyboard::kFrameBeginKey).toRectF(), QRectF(0, 667, 375, Keyboard::kHeight));
    EXPECT_EQ(last.value(Keyboard::kFrameEndKey).toRectF(), QRectF(0, 667 - Keyboard::kHeight, 375, Keyboard::kHeight));
    EXPECT_EQ(last.value(Keyboard::kAnimationDurationKey).toDouble(), Keyboard::kAnimationSeconds);
    // 250 ms of the stepped clock lets the show finish and DidShow go out.
    Clock::shared().advance(250);
    EXPECT_EQ(heard, (QStringList {"WillChangeFrame", "WillShow", "DidShow"}));
    EXPECT_TRUE(Keyboard::shared().isVisible());

    // Moving to the next field keeps the keyboard up and announces it again, unchanged.
    heard.clear();
    password->becomeFirstResponder();
    EXPECT_EQ(heard, (QStringList {"WillChangeFrame", "WillShow"}));
    // Begin equals end because the keyboard does not move between fields.
    EXPECT_EQ(last.value(Keyboard::kFrameBeginKey), last.value(Keyboard::kFrameEndKey));
    // Switching fields ends name's editing between the two begins.
    EXPECT_EQ(editing, (QStringList {"name begin", "name end", "password begin"}));
    EXPECT_FALSE(name->isFirstResponder());

    heard.clear();
    // The DidShow from the field switch arrives during this advance, before the resign, which is
    // why it leads the list.
    Clock::shared().advance(250);
    password->resignFirstResponder();
    Clock::shared().advance(250);
    // ... and the will-hide comes last, after the frame change.
    EXPECT_EQ(heard, (QStringList {"DidShow", "WillChangeFrame", "WillHide", "DidHide"}));
    // A top of 667 puts the keyboard just off the bottom of the screen.
    EXPECT_EQ(last.value(Keyboard::kFrameEndKey).toRectF().top(), 667);
    EXPECT_FALSE(Keyboard::shared().isVisible());

    // A tap on a field makes it first responder; endEditing on its superview resigns it.
    window.tap(QPointF(50, 115));
    // (50, 115) lies inside name's frame, 20 to 220 across and 100 to 130 down.
    EXPECT_TRUE(name->isFirstResponder());
    // Called on root, a superview of the field, endEditing resigns it and returns true.
    EXPECT_TRUE(Keyboard::shared().endEditing(root));
    EXPECT_EQ(Keyboard::shared().firstResponder(), nullptr);

    // A field that refuses to begin stays out.
    password->shouldBeginEditing = [](TextField*) { return false; };
    EXPECT_FALSE(password->becomeFirstResponder());
}

// A window shown on the desktop is typed on with the desktop's keyboard: its fields bring up no on-screen
// keyboard (nothing is announced, so nothing moves to make room), and one still up for a field of a headless
// window goes down when such a field takes over.
TEST_F(TextFieldTest, AWindowOnTheDesktopBringsUpNoOnScreenKeyboard)
{
    auto* headless = new TextField(QRectF(20, 100, 200, 30), root);
    ASSERT_TRUE(headless->becomeFirstResponder());
    Clock::shared().advance(250);
    ASSERT_TRUE(Keyboard::shared().isVisible());

    kit::Window desktop;
    desktop.show();
    // Shown with show(), this window reports a hardware keyboard, while the fixture's window does
    // not.
    EXPECT_TRUE(desktop.hasHardwareKeyboard());
    EXPECT_FALSE(window.hasHardwareKeyboard());
    // Same frame as headless, but in desktop's coordinates.
    auto* typed = new TextField(QRectF(20, 100, 200, 30), &desktop);
    heard.clear();
    ASSERT_TRUE(typed->becomeFirstResponder());
    EXPECT_TRUE(typed->isFirstResponder());
    EXPECT_FALSE(headless->isFirstResponder());
    // The keyboard still up for headless is taken down: only the hide half is announced, and
    // nothing is shown for typed.
    EXPECT_EQ(heard, (QStringList {"WillChangeFrame", "WillHide"}));
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_TRUE(Keyboard::shared().frame().isEmpty());
    Clock::shared().advance(250);

    // Focus coming and going on the desktop announces nothing.
    heard.clear();
    typed->resignFirstResponder();
    // The tap in desktop hits typed's frame and makes it first responder again.
    desktop.tap(QPointF(50, 115));
    EXPECT_TRUE(typed->isFirstResponder());
    EXPECT_TRUE(Keyboard::shared().endEditing(nullptr));
    Clock::shared().advance(250);
    // On failure, the names heard are printed joined by spaces.
    EXPECT_TRUE(heard.isEmpty()) << heard.join(' ').toStdString();
}

TEST_F(TextFieldTest, TypingGoesThroughTheKeyboardTypeAndTheDelegate)
{
    struct Case {
        const char* name;
        kit::KeyboardType type;
        int maxLength;
        const char* typed;
        const char* result;
    };
    const Case cases[] = {
        {"plain", kit::KeyboardType::Default, 0, "ab 12", "ab 12"},
        {"number pad keeps digits", kit::KeyboardType::NumberPad, 0, "a1b2-3", "123"},
        {"decimal pad", kit::KeyboardType::DecimalPad, 0, "1.5x", "1.5"},
        {"phone pad", kit::KeyboardType::PhonePad, 0, "+86 138", "+86138"},
        {"maximum length by the delegate", kit::KeyboardType::NumberPad, 4, "1380013", "1380"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* field = new TextField(QRectF(0, 0, 200, 30), root);
        field->setKeyboardType(c.type);
        int changes = 0;
        field->editingChanged = [&](TextField*) { ++changes; };
        if (c.maxLength > 0) {
            // Rejects any change whose result would exceed maxLength: current size minus replaced
            // length plus replacement size. With 4 digits typed, a fifth gives 4 - 0 + 1 = 5, so
            // "1380013" stops at "1380".
            field->shouldChangeCharacters = [&](TextField* f, int, int length, const QString& replacement) {
                return f->text().size() - length + replacement.size() <= c.maxLength;
            };
        }
        field->becomeFirstResponder();
        // Keys go to the QLineEdit the field wraps, as a hardware keyboard would send them.
        QTest::keyClicks(field->lineEdit(), QString::fromUtf8(c.typed));
        EXPECT_EQ(field->text(), QString::fromUtf8(c.result));
        // One editingChanged for each character kept, none for those filtered out.
        EXPECT_EQ(changes, QString::fromUtf8(c.result).size());
        field->resignFirstResponder();
    }

    // The delegate hears the range replaced; return and backspace act as keys.
    auto* field = new TextField(QRectF(0, 0, 200, 30), root);
    field->setText(QStringLiteral("hello"));
    QList<QVariantList> asked;
    field->shouldChangeCharacters = [&](TextField*, int pos, int len, const QString& r) {
        asked << QVariantList {pos, len, r};
        return true;
    };
    int returns = 0;
    field->shouldReturn = [&](TextField*) {
        ++returns;
        return true;
    };
    // Selects "ell", 3 characters from position 1. x replaces them with (1, 3, "x"), giving "hxo".
    // Backspace removes x as (1, 1, ""), giving "ho". Return goes to shouldReturn and never to
    // shouldChangeCharacters.
    field->lineEdit()->setSelection(1, 3);
    QTest::keyClick(field->lineEdit(), Qt::Key_X);
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(field->text(), "ho");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], (QVariantList {1, 3, "x"}));
    EXPECT_EQ(asked[1], (QVariantList {1, 1, ""}));
    EXPECT_EQ(returns, 1);

    field->setSecureTextEntry(true);
    // Secure entry maps to QLineEdit's Password echo mode.
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
}

TEST_F(TextFieldTest, TextKeepsAnInnerMarginInsideAnyBox)
{
    struct Case {
        const char* name;
        std::function<void(TextField&)> style;
        qreal margin;
    };
    const Case cases[] = {
        {"bare", [](TextField&) {}, 0},
        {"border style", [](TextField& f) { f.setBorderStyle(TextField::BorderStyle::RoundedRect); }, 7},
        {"layer border", [](TextField& f) { f.setBorder(Qt::gray, 1); }, 7},
        {"fill", [](TextField& f) { f.setBackgroundColor(Qt::white); }, 7},
    };
    for (const Case& c : cases) {
        // A field on the stack with no superview; its editor's place is read from the proxy widget
        // that holds the QLineEdit.
        TextField field(QRectF(0, 0, 200, 44));
        c.style(field);
        field.layoutIfNeeded();
        const QRectF editor = field.lineEdit()->graphicsProxyWidget()->geometry();
        // With a margin of 7, the 200-wide field gives an editor from 7 to 193, 186 wide and the
        // full 44 tall.
        EXPECT_EQ(editor, QRectF(c.margin, 0, 200 - 2 * c.margin, 44)) << c.name;
    }
}

TEST_F(TextFieldTest, TextViewTakesLineBreaksThroughItsDelegate)
{
    auto* view = new kit::TextView(QRectF(0, 0, 300, 100), root);
    QStringList replacements;
    view->shouldChangeText = [&](kit::TextView*, int, int, const QString& r) {
        replacements << r;
        return r != QStringLiteral("\n"); // return sends instead of breaking the line
    };
    int changes = 0;
    view->didChange = [&](kit::TextView*) { ++changes; };
    EXPECT_TRUE(view->becomeFirstResponder());
    // A text view brings the keyboard up the same way a field does.
    EXPECT_EQ(heard, (QStringList {"WillChangeFrame", "WillShow"}));
    QTest::keyClicks(view->textEdit(), QStringLiteral("hi"));
    QTest::keyClick(view->textEdit(), Qt::Key_Return);
    EXPECT_EQ(view->text(), "hi");
    // The delegate saw return as "\n" and refused it, so the text stays "hi" and didChange counted
    // only the two letters.
    EXPECT_EQ(replacements, (QStringList {"h", "i", "\n"}));
    EXPECT_EQ(changes, 2);
    view->setEditable(false);
    // Making the view uneditable resigns it as first responder.
    EXPECT_FALSE(view->isFirstResponder());
}

// A screen or view that observes the keyboard and, once its own part is destroyed, says so when it is
// still called.
template <class Base>
class KeyboardWatcher : public Base {
public:
    // The observer captures a QPointer instead of this, so it is skipped once the QObject part has
    // cleared the pointer. A call made after this class's destructor but while Base is still being
    // destroyed gets through and is marked by m_gone.
    template <class... Args>
    KeyboardWatcher(QStringList* calls, const QString& name, Args&&... args)
        : Base(std::forward<Args>(args)...), m_calls(calls), m_name(name)
    {
        QPointer<KeyboardWatcher> self(this);
        kit::NotificationCenter::defaultCenter().addObserver(this, Keyboard::kWillHideNotification,
                                                              [self](const kit::Notification&) {
                                                                  if (self)
                                                                      self->heard();
                                                              });
    }
    // This destructor runs before Base's, so any call made while Base tears down its children sees
    // m_gone set.
    ~KeyboardWatcher() override { m_gone = true; }

private:
    // Records the name, with a suffix when the call came after the watcher's own destructor ran.
    void heard() { m_calls->append(m_gone ? m_name + " after it went" : m_name); }
    QStringList* m_calls;
    QString m_name;
    bool m_gone = false;
};

// A screen or view that goes while its field is being edited: the keyboard goes away for everyone else,
// and nothing reaches the half-destroyed owner (its subclass part is gone, its QPointer still set).
TEST_F(TextFieldTest, AFieldGoingWithItsOwnerHidesTheKeyboardWithoutCallingTheOwner)
{
    QStringList calls;
    auto* screen = new KeyboardWatcher<kit::ViewController>(&calls, QStringLiteral("screen"));
    root->addSubview(screen->view());
    auto* field = new TextField(QRectF(20, 100, 200, 30), screen->view());
    ASSERT_TRUE(field->becomeFirstResponder());
    heard.clear();
    // Deleting the screen destroys the field under its view while it is editing. WillHide still
    // goes out to the fixture's observer, and no field is left first responder.
    delete screen;
    EXPECT_TRUE(heard.contains("WillHide"));
    EXPECT_EQ(Keyboard::shared().firstResponder(), nullptr);

    // The rect and parent are forwarded to kit::View's constructor.
    auto* panel = new KeyboardWatcher<kit::View>(&calls, QStringLiteral("view"), QRectF(0, 0, 375, 300), root);
    auto* other = new TextField(QRectF(20, 100, 200, 30), panel);
    ASSERT_TRUE(other->becomeFirstResponder());
    heard.clear();
    delete panel;
    EXPECT_TRUE(heard.contains("WillHide"));
    // Neither owner was called during its destruction, neither plainly nor after it went.
    EXPECT_TRUE(calls.isEmpty()) << calls.join(", ").toStdString();
}

} // namespace TextFieldTestCases
