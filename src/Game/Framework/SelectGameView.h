#pragma once
#include "App/KXView.h"

#include <QPointer>

class GameConfig;
class KXMainButton;
namespace kit {
class ImageView;
class ScrollView;
}

// A picker of the configured games: a horizontal row of game icons in a scroll view, a selection mark on
// the chosen one, and an OK button that the presenter listens to. The first game is chosen at once.
// Make it with KXView::create<SelectGameView>(frame).
class SelectGameView : public KXView {
    Q_OBJECT
public:
    static inline const QString kSelectedImage = QStringLiteral("muti-select.png");
    static inline const QString kOkTitle = QStringLiteral("确定");

    explicit SelectGameView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    kit::ScrollView* scrollView() const;
    KXMainButton* okButton() const;
    // The chosen game; nullptr when the configuration has none.
    GameConfig* selectedGameConfig() const;
    kit::ImageView* selectedImageView() const { return m_selectedImageView; }

    void setupContent() override;

    // The OK button's action: nothing here (the presenter subscribes to the button).
    void ok();

protected:
    kit::View* loadContentNib() override;

private:
    // Moves the mark onto a game button and chooses its game.
    void select(kit::View* button, GameConfig* config);

    QPointer<kit::ScrollView> m_scrollView;
    QPointer<KXMainButton> m_okButton;
    QPointer<GameConfig> m_selectedGameConfig;
    kit::ImageView* m_selectedImageView = nullptr;
};
