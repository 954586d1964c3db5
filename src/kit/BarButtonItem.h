#pragma once
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace kit {

class View;

// A button of a navigation bar: a title, a picture or a custom view, with an action.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    enum class Style { Plain, Done };

    explicit BarButtonItem(const QString& title, std::function<void()> action = {}, QObject* parent = nullptr);
    explicit BarButtonItem(const QImage& image, std::function<void()> action = {}, QObject* parent = nullptr);
    // The item takes ownership of the view (a custom button runs its own action).
    explicit BarButtonItem(View* customView, QObject* parent = nullptr);
    ~BarButtonItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    View* customView() const { return m_customView; }
    Style style() const { return m_style; }
    void setStyle(Style style);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Invalid: the bar's tint colour.
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor& color);

    std::function<void()> action;
    // Runs the action when enabled (what a tap does).
    void trigger();

Q_SIGNALS:
    void changed();

private:
    QString m_title;
    QImage m_image;
    QPointer<View> m_customView;
    Style m_style = Style::Plain;
    bool m_enabled = true;
    QColor m_tintColor;
};

} // namespace kit
