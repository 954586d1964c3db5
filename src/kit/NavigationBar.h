#pragma once
#include "kit/View.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

namespace kit {

class BarButtonItem;
class Button;
class Label;

// What a screen shows in the navigation bar while it is on top of a navigation stack. The item owns its
// bar button items; a title view stays owned by whoever made it until a bar shows it.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    explicit NavigationItem(QObject* parent = nullptr) : QObject(parent) {}

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // Shown in place of the title (nullptr: the title).
    View* titleView() const { return m_titleView; }
    void setTitleView(View* view);

    BarButtonItem* leftBarButtonItem() const { return m_left.value(0); }
    void setLeftBarButtonItem(BarButtonItem* item);
    QList<BarButtonItem*> leftBarButtonItems() const { return m_left; }
    void setLeftBarButtonItems(const QList<BarButtonItem*>& items);
    BarButtonItem* rightBarButtonItem() const { return m_right.value(0); }
    void setRightBarButtonItem(BarButtonItem* item);
    // From the right edge inwards.
    QList<BarButtonItem*> rightBarButtonItems() const { return m_right; }
    void setRightBarButtonItems(const QList<BarButtonItem*>& items);

    // The title the next screen's back button shows for this screen (empty: this item's title).
    QString backButtonTitle() const { return m_backButtonTitle; }
    void setBackButtonTitle(const QString& title);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);
    // Left items appear after the back button instead of replacing it.
    bool leftItemsSupplementBackButton() const { return m_leftSupplements; }
    void setLeftItemsSupplementBackButton(bool on);

Q_SIGNALS:
    void changed();

private:
    void adopt(const QList<BarButtonItem*>& items);

    QString m_title;
    QPointer<View> m_titleView;
    QList<BarButtonItem*> m_left;
    QList<BarButtonItem*> m_right;
    QString m_backButtonTitle;
    bool m_hidesBackButton = false;
    bool m_leftSupplements = false;
};

// The bar at the top of a navigation stack, 44 points high (placed below the 20-point status bar, its
// background reaching up behind it): the top item's title in the middle, its left items or a back button
// (a chevron with the previous item's back title) on the left, its right items on the right.
class NavigationBar : public View {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 44;
    static constexpr qreal kStatusBarHeight = 20;

    // Defaults for bars made afterwards.
    struct Appearance {
        QColor tintColor {0, 122, 255};
        QColor titleTextColor {Qt::black};
        QColor barTintColor {248, 248, 248};
        bool translucent = true;
        // Moves back-button titles (a far offset takes them out of sight).
        QPointF backButtonTitleOffset;
    };
    static Appearance& appearance();

    explicit NavigationBar(const QRectF& frame = QRectF(), View* superview = nullptr);
    ~NavigationBar() override;

    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor& color);
    QColor titleTextColor() const { return m_titleTextColor; }
    void setTitleTextColor(const QColor& color);
    QColor barTintColor() const { return m_barTintColor; }
    void setBarTintColor(const QColor& color);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont& font);

    // The items of the stack, bottom first (the bar does not own them).
    QList<NavigationItem*> items() const;
    void setItems(const QList<NavigationItem*>& items);
    NavigationItem* topItem() const;
    NavigationItem* backItem() const;

    // Runs when the back button is tapped (the navigation controller pops).
    std::function<void()> onBack;

    // What the bar shows now.
    Label* titleLabel() const { return m_titleLabel; }
    Button* backButton() const; // nullptr when hidden
    QString backButtonTitle() const;
    QList<View*> leftItemViews() const { return m_leftViews; }
    QList<View*> rightItemViews() const { return m_rightViews; }

    void layoutSubviews() override;

private:
    void rebuild();
    void clearItemViews();
    View* makeItemView(BarButtonItem* item);
    void applyColors();

    QColor m_tintColor;
    QColor m_titleTextColor;
    QColor m_barTintColor;
    bool m_translucent;
    QFont m_titleFont;
    QList<QPointer<NavigationItem>> m_items;
    QPointer<NavigationItem> m_connectedTop;
    QList<QMetaObject::Connection> m_connections;

    View* m_background = nullptr;
    View* m_hairline = nullptr;
    Label* m_titleLabel = nullptr;
    Button* m_backButton = nullptr;
    QPointer<View> m_titleView;
    QList<View*> m_leftViews;
    QList<View*> m_rightViews;
    QList<QPointer<BarButtonItem>> m_viewItems; // parallel to left then right views
};

} // namespace kit
