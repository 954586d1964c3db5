#pragma once
#include "kit/Geometry.h"
#include "kit/View.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include "Game/CardGames/CardGroupBackgroundView.h"
#include "Game/CardGames/PokerGroupView.h"

namespace kit {
class Label;
}

// A hand with its title: a rounded frame holding the title (a column on the left, its text one character
// per line, or a strip on top) and the row of cards; a dark veil marks a losing hand.
class GamePokerGroupView : public kit::View {
    Q_OBJECT
public:
    static constexpr qint64 kHeaderLeft = 0;
    static constexpr qint64 kHeaderTop = 2;

    // A group whose cards are cardHeight high with margin points around and between them.
    static GamePokerGroupView* viewWithOriginPoint(const QPointF& origin, qint64 cardNum, double cardHeight,
                                                   double margin, qint64 headerPosition, double headerHeight);
    GamePokerGroupView(const QRectF& frame, qint64 headerPosition, double headerHeight, quint64 cardNumbers,
                       const kit::EdgeInsets& edgeInsets);
    explicit GamePokerGroupView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    qint64 position() const { return m_position; }
    double headerHeight() const { return m_headerHeight; }
    PokerGroupView* pokerGroupView();
    kit::Label* lblTitle();
    CardGroupBackgroundView* groupBackgroundView() const { return m_groupBackgroundView; }
    kit::View* maskView() const { return m_maskView; }
    // The line between title and cards, once the two share a background colour.
    kit::View* separatorView() const { return m_separatorView; }

    QString headerTitle() const { return m_headerTitle; }
    void setHeaderTitle(const QString& title);
    void setHeaderTitleColor(const QColor& color);
    void setHeaderBackgroundColor(const QColor& color);
    void setPokerGroupViewBackgroundColor(const QColor& color);
    // Room kept free at the right end of a top strip (for a badge laid there): the title is centred in
    // the rest of the strip.
    double headerTrailingSpace() const { return m_headerTrailingSpace; }
    void setHeaderTrailingSpace(double space);

    void show(bool animated);
    void hide(bool animated);
    // Lays the veil over the hand (once) / takes it away.
    void toDark();
    void toNormal();

    void layoutSubviews() override;
    // The title's font size in a left column of that height: 15 points, or less where the lines need more room.
    double titleFontSizeForColumn(double height) const;

private:
    void setup();
    void updateSeparator();

    qint64 m_position = kHeaderLeft;
    double m_headerHeight = 0;
    double m_headerTrailingSpace = 0;
    quint64 m_cardNumbers = 0;
    kit::EdgeInsets m_edgeInsets;
    QString m_headerTitle;
    QPointer<PokerGroupView> m_pokerGroupView;
    QPointer<kit::Label> m_lblTitle;
    QPointer<CardGroupBackgroundView> m_groupBackgroundView;
    QPointer<kit::View> m_maskView;
    QPointer<kit::View> m_separatorView;
};
