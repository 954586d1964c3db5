#pragma once
#include "kit/ActivityIndicator.h"
#include "kit/View.h"

#include <QColor>
#include <QPointer>
#include <QString>

namespace kit {
class ActivityIndicator;
class ImageView;
}

// The round avatar: an image view filling the view, rounded to half the view's width, with a 2-point
// border (clear until coloured) and aspect-fill content; network pictures load with the placeholder
// "temp_userImg".
class UserView : public kit::View {
    Q_OBJECT
public:
    static inline const QString kPlaceholder = QStringLiteral("temp_userImg");
    static constexpr qreal kBorderWidth = 2;

    explicit UserView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    kit::ImageView* imageView() const { return m_imageView; }

    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    void setBorderWidth(qreal width);

    QString imageURL() const { return m_imageURL; }
    // Shows the placeholder, then the picture at the address (a path without "http" is on the resource
    // server of the session).
    void setImageURL(const QString& address);

    // A white spinner centred in the view, made on first use.
    void startLoading();
    void stopLoading();
    kit::ActivityIndicator* activityIndicator() const { return m_indicator; }

    void layoutSubviews() override;

private:
    kit::ImageView* m_imageView = nullptr;
    QPointer<kit::ActivityIndicator> m_indicator;
    QColor m_borderColor {Qt::transparent};
    QString m_imageURL;
};
