#pragma once
#include "kit/ImageView.h"
#include "kit/View.h"

#include <QPointer>
#include <QString>

namespace kit {
class ImageView;
}

// The badge naming a hand's type: the type picture centred on the badge background.
class GameCardTypeView : public kit::View {
    Q_OBJECT
public:
    static inline const QString kBackgroundImage = QStringLiteral("game_cardType_bg");

    // nullptr for an empty name.
    static GameCardTypeView* viewWithType(const QString& imageName);
    explicit GameCardTypeView(const QString& imageName);

    kit::ImageView* typeView() const { return m_typeView; }
    kit::ImageView* backgroundView() const { return m_backgroundView; }
    QString typeName() const { return m_typeName; }
    // Another type picture (the view keeps its size unless the badge is laid out by addConstraintForSubviews);
    // nothing for an empty name.
    void refreshType(const QString& imageName);
    // For a badge whose frame changes later: the background fills it and the type picture stays centred at
    // its own size.
    void addConstraintForSubviews();

    void layoutSubviews() override;

private:
    QPointer<kit::ImageView> m_backgroundView;
    QPointer<kit::ImageView> m_typeView;
    QString m_typeName;
    bool m_pinned = false;
};
