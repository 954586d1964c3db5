#pragma once
#include "kit/ViewController.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include "My/ImageViewer/GSScrollView.h"
#include "kit/ImageView.h"

// One picture full screen on black, fitted to the screen (only ever made smaller) and zoomable; a tap
// anywhere closes it, also while the picture is still downloading (the download is dropped then).
// The picture is cropImage, or else the one at url: an address starting with "http" is downloaded with a
// progress HUD of this screen's own, any other text is a file path.
class GSCropViewController : public kit::ViewController {
    Q_OBJECT
public:
    static inline const QString kLoadingText = QStringLiteral("疯狂加载中...");
    static constexpr qreal kMinimumZoom = 0.1;
    static constexpr qreal kMaximumZoom = 10;

    Q_INVOKABLE explicit GSCropViewController(QObject* parent = nullptr);
    ~GSCropViewController() override;

    QImage cropImage;
    QString url;

    // The image fitted into a box of width x height: scaled down with its aspect ratio kept to the box's width
    // when it is wider than the box, to the box's height when it is taller than the box at that width (or
    // at its own), unless the scaled side would be under 5 points; else unchanged.
    static QImage resetFrame(const QImage& image, qreal width, qreal height);

    GSScrollView* scrollView() const { return m_scrollView; }
    kit::ImageView* imageView() const { return m_imageView; }
    kit::View* hudHost() const { return m_hudHost; }
    bool isDownloading() const { return m_loadId != 0; }
    void hideAction();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return false; }

private:
    void download();
    void place(const QImage& image);
    void dropDownload();

    QPointer<GSScrollView> m_scrollView;
    QPointer<kit::ImageView> m_imageView;
    QPointer<kit::View> m_hudHost;
    int m_loadId = 0;
};
