/*
 * Tests the game picker. It lays out one button per configured game in a horizontal row inside its
 * scroll view and keeps a mark image on the selected game. The fake session's config is installed
 * before the picker is created, and tapping a button moves both the selected config and the mark.
 * With no games there are no buttons and no selection, and the mark stays at the origin.
 */
#include "Game/Framework/SelectGameView.h"

#include "App/KXMainButton.h"
#include "kit/ImageView.h"
#include "kit/ModelMapping.h"
#include "common/FakeSession.h"
#include "kit/ScrollView.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <memory>

namespace SelectGameViewTestCases {

namespace SelectGameViewTestDetail {

// Parses the games JSON into a ConfigModel and installs it on the fake session.
void configure(testsupport::FakeSession& session, const char* games)
{
    const QJsonObject config = QJsonDocument::fromJson(games).object();
    session.setConfigModel(kit::ModelMapping::create<ConfigModel>(config));
}

// Only KXMainButton subviews count, so the mark image is left out.
QList<KXMainButton*> gameButtons(SelectGameView* picker)
{
    QList<KXMainButton*> out;
    for (kit::View* v : picker->scrollView()->subviews())
        if (auto* b = qobject_cast<KXMainButton*>(v))
            out.append(b);
    return out;
}

} // namespace SelectGameViewTestDetail

using namespace SelectGameViewTestDetail;

TEST(SelectGameViewTest, IconsStandInARowAndATapMovesTheMark)
{
    testsupport::FakeSession session;
    configure(session, R"({"game_config": [{"id": 1001, "icon": "game_1001"}, {"id": 1002, "icon": "game_1002"},
                                   {"id": 1003, "icon": "game_1003"}]})");
    std::unique_ptr<SelectGameView> picker(KXView::create<SelectGameView>(QRectF(0, 0, 320, 480)));
    ASSERT_NE(picker->scrollView(), nullptr);
    ASSERT_NE(picker->okButton(), nullptr);
    const QList<KXMainButton*> buttons = gameButtons(picker.get());
    ASSERT_EQ(buttons.size(), 3);
    const qreal middle = picker->scrollView()->bounds().height() / 2;
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(buttons[k]->center(), QPointF(60 + 100 * k, middle)) << k;
    // The content is exactly the view's width, so three games fit without horizontal scrolling.
    EXPECT_EQ(picker->scrollView()->contentSize(), QSizeF(320, picker->scrollView()->bounds().height()));
    // The mark lies above the buttons, on the first game.
    EXPECT_EQ(picker->scrollView()->subviews().last(), picker->selectedImageView());
    ASSERT_NE(picker->selectedGameConfig(), nullptr);
    EXPECT_EQ(picker->selectedGameConfig()->ID, 1001);
    // The mark sits 20 points right of and 30 above the chosen button's centre: (60 + 20, middle -
    // 30) for the first game.
    EXPECT_EQ(picker->selectedImageView()->center(), QPointF(80, middle - 30));

    // A touch-up-inside on the third button selects game 1003 and moves the mark to 260 + 20 =
    // 280.
    buttons[2]->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    EXPECT_EQ(picker->selectedGameConfig()->ID, 1003);
    EXPECT_EQ(picker->selectedImageView()->center(), QPointF(280, middle - 30));
}

TEST(SelectGameViewTest, NoGamesNoSelection)
{
    testsupport::FakeSession session;
    configure(session, R"({"game_config": []})");
    std::unique_ptr<SelectGameView> picker(KXView::create<SelectGameView>(QRectF(0, 0, 320, 480)));
    EXPECT_TRUE(gameButtons(picker.get()).isEmpty());
    EXPECT_EQ(picker->selectedGameConfig(), nullptr);
    // With nothing selected the mark keeps its origin frame.
    EXPECT_EQ(picker->selectedImageView()->frame().topLeft(), QPointF(0, 0));
}

} // namespace SelectGameViewTestCases
