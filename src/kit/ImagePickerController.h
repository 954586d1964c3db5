#pragma once
#include "kit/Button.h"
#include "kit/Label.h"
#include "kit/ScrollView.h"
#include "kit/ViewController.h"
#include "kit/WeakDelegate.h"

#include <QImage>
#include <QPointer>
#include <QStringList>

namespace kit {

class ImagePickerController;

// Hears the outcome of an image picker; the presenting screen dismisses the picker. A delegate that is a
// QObject is dropped when it is destroyed.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    // edited: the centred square of the picture when editing is allowed, else the picture itself.
    virtual void imagePickerDidFinishPicking(ImagePickerController* picker, const QImage& original,
                                             const QImage& edited) = 0;
    virtual void imagePickerDidCancel(ImagePickerController* picker) = 0;
};

// The device's picture chooser. The photo library is the folder named by the setting
// "device.photoLibrary" (the user's pictures folder by default): its PNG and JPEG files, newest first, as a
// grid of thumbnails under a bar with the title and a cancel button. A tap on a thumbnail picks that
// picture. There is no camera source on this platform.
class ImagePickerController : public ViewController {
    Q_OBJECT
public:
    enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };
    static constexpr int kColumns = 4;
    static constexpr qreal kBarHeight = 64;

    explicit ImagePickerController(QObject* parent = nullptr);

    // The photo library: a readable folder with at least one picture. The camera: never.
    static bool isSourceTypeAvailable(SourceType type);
    static QString photoLibraryPath();

    SourceType sourceType = SourceType::PhotoLibrary;
    bool allowsEditing = false;
    // The bar's texts (the application's language).
    QString cancelButtonTitle;

    ImagePickerControllerDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(ImagePickerControllerDelegate* delegate) { m_delegate.set(delegate); }

    // The pictures offered, in grid order.
    QStringList imagePaths() const { return m_paths; }
    // Picks the picture at that index as a tap does (false when it cannot be read).
    bool pickImageAt(int index);
    void cancel();

    Button* cancelButton() const { return m_cancelButton; }
    ScrollView* gridView() const { return m_grid; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void loadThumbnails();

    WeakDelegate<ImagePickerControllerDelegate> m_delegate;
    QStringList m_paths;
    QPointer<Label> m_titleLabel;
    QPointer<Button> m_cancelButton;
    QPointer<ScrollView> m_grid;
};

} // namespace kit
