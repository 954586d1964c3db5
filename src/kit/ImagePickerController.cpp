/*
 * Shows the pictures of one folder as a grid and hands the chosen one to a delegate. viewDidLoad
 * lists the folder's files into m_paths, builds the bar and a scroll view, and loadThumbnails adds
 * one small image view per file, tagged with its index plus one. viewDidLayoutSubviews finds those
 * views by tag to place them in kColumns columns and to size the scroll content. A tap reads that
 * file again at full size in pickImageAt, so the order of m_paths fixes tags, grid places and the
 * index a tap picks.
 */
#include "kit/ImagePickerController.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/Log.h"
#include "kit/ScrollView.h"
#include "kit/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

namespace kit {

namespace ImagePickerControllerDetail {

QStringList picturesIn(const QString& folder)
{
    // An empty or absent folder gives an empty list, which isSourceTypeAvailable reports as no
    // library.
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    QStringList paths;
    // Sorted by QDir::Time, newest modification first; each extension is listed in both cases so
    // upper-case names match where matching is case-sensitive.
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.png"), QStringLiteral("*.jpg"),
                                                   QStringLiteral("*.jpeg"), QStringLiteral("*.PNG"),
                                                   QStringLiteral("*.JPG"), QStringLiteral("*.JPEG")},
                                                  QDir::Files | QDir::Readable, QDir::Time);
    for (const QFileInfo& info : files)
        paths.append(info.absoluteFilePath());
    return paths;
}

QImage centredSquare(const QImage& image)
{
    // The middle square: for 400x300 the side is 300 and the copy starts at x 50, y 0; an odd
    // remainder rounds down, so 401x300 also starts at x 50.
    const int side = qMin(image.width(), image.height());
    return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
}

} // namespace ImagePickerControllerDetail

ImagePickerController::ImagePickerController(QObject* parent) : ViewController(parent) {}

QString ImagePickerController::photoLibraryPath()
{
    const QString configured = Settings::shared().string(QStringLiteral("device.photoLibrary"));
    // An empty setting falls back to the platform's pictures folder.
    return configured.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) : configured;
}

bool ImagePickerController::isSourceTypeAvailable(SourceType type)
{
    if (type == SourceType::Camera)
        return false;
    // SavedPhotosAlbum is answered like the photo library.
    return !ImagePickerControllerDetail::picturesIn(photoLibraryPath()).isEmpty();
}

void ImagePickerController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    auto* bar = new View(QRectF(0, 0, view()->width(), kBarHeight), view());
    bar->setBackgroundColor(QColor(248, 248, 248));
    bar->setStringTag(QStringLiteral("bar"));
    m_titleLabel = new Label(QRectF(), bar);
    m_titleLabel->setText(title());
    m_titleLabel->setFont(Font::boldSystemFont(17));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_cancelButton = new Button(QRectF(), bar);
    m_cancelButton->setTitle(cancelButtonTitle);
    m_cancelButton->setTitleColor(QColor(0, 122, 255));
    m_cancelButton->titleLabel()->setFont(Font::systemFont(17));
    // The weak pointer lets the button's action skip cancel once the controller is gone.
    QPointer<ImagePickerController> self(this);
    m_cancelButton->addTarget(ControlEventTouchUpInside, [self](Button*) {
        if (self)
            self->cancel();
    }, this);
    m_grid = new ScrollView(QRectF(), view());
    m_grid->alwaysBounceVertical = true;
    // A camera source offers no pictures, so the grid stays empty.
    m_paths = sourceType == SourceType::Camera ? QStringList()
                                               : ImagePickerControllerDetail::picturesIn(photoLibraryPath());
    loadThumbnails();
}

void ImagePickerController::loadThumbnails()
{
    QPointer<ImagePickerController> self(this);
    for (int i = 0; i < m_paths.size(); ++i) {
        auto* thumb = new ImageView(QRectF(), m_grid);
        thumb->setContentMode(ContentMode::ScaleAspectFill);
        thumb->setClipsToBounds(true);
        // Tags start at 1; viewDidLayoutSubviews finds thumbnail i by tag i + 1.
        thumb->setTag(i + 1);
        QImageReader reader(m_paths[i]);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        // Decodes at reduced size, covering 160x160 with the aspect kept: a 4000x3000 photo
        // decodes at 213x160. An unknown size decodes at full size.
        if (size.isValid())
            reader.setScaledSize(size.scaled(QSize(160, 160), Qt::KeepAspectRatioByExpanding));
        // Each thumbnail is read here, on the calling thread; an unreadable file leaves its view
        // with a null image.
        thumb->setImage(reader.read());
        thumb->setUserInteractionEnabled(true);
        // i is captured by value, so each thumbnail picks its own index.
        thumb->addGestureRecognizer(new TapGestureRecognizer([self, i](GestureRecognizer*) {
            if (self)
                self->pickImageAt(i);
        }));
    }
}

void ImagePickerController::viewDidLayoutSubviews()
{
    const qreal w = view()->width();
    if (View* bar = view()->viewWithStringTag(QStringLiteral("bar")))
        bar->setFrame(QRectF(0, 0, w, kBarHeight));
    if (m_titleLabel)
        m_titleLabel->setFrame(QRectF(80, 20, w - 160, 44));
    if (m_cancelButton)
        m_cancelButton->setFrame(QRectF(w - 72, 20, 64, 44));
    if (!m_grid)
        return;
    m_grid->setFrame(QRectF(0, kBarHeight, w, view()->height() - kBarHeight));
    const qreal gap = 2;
    // For width 320 and 4 columns: (320 - 10) / 4 = 77.5; thumbnail 5 sits in column 1, row 1, at
    // x = y = 2 + 79.5 = 81.5.
    const qreal side = (w - gap * (kColumns + 1)) / kColumns;
    for (int i = 0; i < m_paths.size(); ++i)
        if (View* thumb = m_grid->viewWithTag(i + 1))
            thumb->setFrame(QRectF(gap + (i % kColumns) * (side + gap), gap + (i / kColumns) * (side + gap), side,
                                   side));
    // Rows round up: 9 pictures make 3 rows, content height 2 + 3 * 79.5 = 240.5.
    const int rows = int((m_paths.size() + kColumns - 1) / kColumns);
    m_grid->setContentSize(QSizeF(w, gap + rows * (side + gap)));
}

bool ImagePickerController::pickImageAt(int index)
{
    // value() gives an empty path for an index out of range, so the read fails and false is
    // returned.
    QImageReader reader(m_paths.value(index));
    reader.setAutoTransform(true);
    const QImage original = reader.read();
    if (original.isNull()) {
        logWarning(QStringLiteral("ImagePicker | unreadable picture"));
        return false;
    }
    const QImage edited = allowsEditing ? ImagePickerControllerDetail::centredSquare(original) : original;
    // With no delegate left nobody hears the pick, but true is still returned.
    if (ImagePickerControllerDelegate* d = m_delegate.get())
        d->imagePickerDidFinishPicking(this, original, edited);
    return true;
}

void ImagePickerController::cancel()
{
    if (ImagePickerControllerDelegate* d = m_delegate.get())
        d->imagePickerDidCancel(this);
}

} // namespace kit
