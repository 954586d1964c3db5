#pragma once
#include "kit/View.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

namespace kit {

class ImageView;
class Label;

// What a screen shows in a tab bar. Pictures are drawn as templates (their alpha filled with the bar's
// tint for the selected item and grey otherwise) unless marked to keep their own colours.
class TabBarItem : public QObject {
    Q_OBJECT
public:
    explicit TabBarItem(QObject* parent = nullptr) : QObject(parent) {}
    TabBarItem(const QString& title, const QImage& image, const QImage& selectedImage, QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QImage image() const { return m_image; }
    void setImage(const QImage& image, bool original = false);
    // Empty: the normal picture.
    QImage selectedImage() const { return m_selectedImage; }
    void setSelectedImage(const QImage& image, bool original = false);
    bool imageIsOriginal() const { return m_imageOriginal; }
    bool selectedImageIsOriginal() const { return m_selectedOriginal; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

Q_SIGNALS:
    void changed();

private:
    QString m_title;
    QImage m_image;
    QImage m_selectedImage;
    bool m_imageOriginal = false;
    bool m_selectedOriginal = false;
    bool m_enabled = true;
};

// The bar at the bottom of a tab bar screen, 49 points high: one button per item, side by side.
class TabBar : public View {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 49;

    struct Appearance {
        QColor tintColor {0, 122, 255};
        QColor unselectedItemTintColor {146, 146, 146};
        QColor barTintColor {247, 247, 247};
        bool translucent = true;
    };
    static Appearance& appearance();

    explicit TabBar(const QRectF& frame = QRectF(), View* superview = nullptr);
    ~TabBar() override;

    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor& color);
    QColor unselectedItemTintColor() const { return m_unselectedTintColor; }
    void setUnselectedItemTintColor(const QColor& color);
    QColor barTintColor() const { return m_barTintColor; }
    void setBarTintColor(const QColor& color);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);

    // The bar does not own the items.
    QList<TabBarItem*> items() const;
    void setItems(const QList<TabBarItem*>& items);
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);

    // A tap on an item's button (the tab bar screen decides whether it selects).
    std::function<void(int index)> onTap;
    void tapItem(int index);

    // What the bar shows now, per item.
    QImage renderedImage(int index) const;
    QColor titleColor(int index) const;
    Label* titleLabel(int index) const;
    ImageView* imageView(int index) const;
    View* itemView(int index) const { return m_buttons.value(index); }

    void layoutSubviews() override;

    // The picture as drawn: a template picture is filled with colour through its alpha.
    static QImage tinted(const QImage& image, const QColor& color);

private:
    void rebuild();
    void refresh();

    QColor m_tintColor;
    QColor m_unselectedTintColor;
    QColor m_barTintColor;
    bool m_translucent;
    QList<QPointer<TabBarItem>> m_items;
    QList<QMetaObject::Connection> m_connections;
    QList<View*> m_buttons;
    View* m_hairline = nullptr;
    int m_selected = -1;
};

} // namespace kit
