#pragma once
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <functional>

namespace kit {
class ImageView;
class View;
}

// Frame and corner routines of views, and network pictures of image views with the resource-address rule.
class KXExtent {
public:
    // Placeholder of network pictures.
    static inline const QString kPlaceholder = QStringLiteral("temp_userImg");

    // ---- views --------------------------------------------------------------------------------------------
    // Add the amount to the frame's x, y, width or height.
    static void changeX(kit::View* view, qreal dx);
    static void changeY(kit::View* view, qreal dy);
    static void changeWidth(kit::View* view, qreal dw);
    static void changeHeight(kit::View* view, qreal dh);
    // Set the frame's width or height.
    static void updateWidth(kit::View* view, qreal width);
    static void updateHeight(kit::View* view, qreal height);
    static void setCornerRadius(kit::View* view, qreal radius, bool masksToBounds);
    static void setBorderColor(kit::View* view, const QColor& color, qreal width);
    // Half the frame's width, half its height, and the point of both.
    static qreal centerXOfSelf(const kit::View* view);
    static qreal centerYOfSelf(const kit::View* view);
    static QPointF centerOfSelf(const kit::View* view);
    // Rotation angle of the view's transform, atan2(b, a), in single precision.
    static float radian(const kit::View* view);
    // Masks the view with a rectangle over its bounds (or rect) rounding only the given corners
    // (kit::RectCorner flags) with radii.width().
    static void addRoundedCorners(kit::View* view, int corners, const QSizeF& radii);
    static void addRoundedCorners(kit::View* view, int corners, const QSizeF& radii, const QRectF& rect);

    // ---- image views --------------------------------------------------------------------------------------
    // Shows the named placeholder at once and then the picture at address. An address without "http" is a
    // path on the resource server: the session's res_url is put in front of it. Without a session such a
    // path (and an empty address) requests nothing and leaves the placeholder. Nothing at all happens when
    // both the address and the placeholder name are empty. completed gets the picture, or a null image when
    // there is none.
    // The address of a picture: a full "http(s)" address as it is, a resource path behind the session's
    // resource host (only if it stays on that host); an empty URL when there is nothing to ask for.
    static QUrl resourceURL(const QString& address);
    static void showWebImageWithURL(kit::ImageView* imageView, const QString& address, const QString& placeHolder,
                                    std::function<void(const QImage&)> completed);
    static void showWebImageWithURL(kit::ImageView* imageView, const QString& address,
                                    std::function<void(const QImage&)> completed);
    static void showWebImageWithURL(kit::ImageView* imageView, const QString& address);
    // The level picture "lv<level>" of the resources.
    static void showLevelImageWithName(kit::ImageView* imageView, const QString& level);
};
