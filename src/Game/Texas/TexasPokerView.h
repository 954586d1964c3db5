#pragma once
#include "Game/Framework/GamePokerView.h"

// A playing card of the Texas game: a sized-to-fit poker card with the game's own back.
class TexasPokerView : public GamePokerView {
    Q_OBJECT
public:
    static inline const QString kBackImage = QStringLiteral("texas_card_bg");

    TexasPokerView();
    ~TexasPokerView() override;

    // Makes the class known to the card factory by name (deals and rows build cards by class name); once.
    static void registerClass();

    QImage backgroundImage() override;
};
