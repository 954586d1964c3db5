#pragma once
#include <QPainter>
#include <QSizeF>
#include <QString>
#include <functional>
#include <vector>

namespace assetgen {

// Every picture and sound the application names is one entry of this registry. Each area of the
// application has its own source file that adds its entries while the program starts:
//
//     namespace TabBarPicturesDetail {
//     void drawHome(QPainter& p, const QSizeF& s) { ... }
//     const bool kRegistered = assetgen::Registry::addPicture({"tab-home-normal", {30, 30}, drawHome});
//     }
//
// so a new picture is one new function in the file of its area (or one new file).
//
// File names and pixel density. Pictures are drawn at 2 pixels per point and stored as "<base>@2x.png",
// where <base> is the name the application asks for without a trailing ".png" ("lv3" -> "lv3@2x.png",
// "app_logo_animation_0.png" -> "app_logo_animation_0@2x.png"). A name that already carries its density
// keeps it and is drawn at that density ("LaunchImage-700@2x.png" stays as it is, and
// "LaunchImage-800-Portrait-736h@3x.png" is drawn at 3 pixels per point). The reader looks a name up as
// "name", "name.png" and "name@2x.png" (for "x.png": "x@2x.png"), and takes the density from the file
// name's mark. The draw function paints in points; the painter is already scaled and antialiased.
//
// Sounds are 44.1 kHz, 16-bit mono WAV files stored as "name.wav"; the application asks for "name.mp3"
// and the reader serves the ".wav" of the same base name.
struct Picture {
    QString name;
    QSizeF size; // points
    std::function<void(QPainter& p, const QSizeF& size)> draw;
    // The picture covers every pixel: stored without an alpha channel (smaller, and decoded to an
    // opaque image that draws without blending).
    bool opaque = false;
    // Also stored at one pixel per point, as "<base>@1x.png" (the name without its density mark): a screen of
    // that density reads the small file instead of the large one scaled down (full-screen pictures of the
    // first frames).
    bool alsoAtOnePixelPerPoint = false;
};

struct Sound {
    QString name; // base name, without extension
    // Samples in [-1, 1] at the given sample rate; the writer normalises the peak.
    std::function<std::vector<float>(int sampleRate)> synthesize;
};

// The resource host's pictures (served under the session's res_url by the devserver) are a second list:
// their name is the path under the resource address with its extension ("cover/10001.jpg"), their size is
// in pixels, and the file is written in the format of the extension (PNG or JPEG).
class Registry {
public:
    static bool addPicture(Picture picture);
    static bool addHostPicture(Picture picture);
    static const std::vector<Picture>& hostPictures();
    // The application picture of that name, or nullptr (for host pictures drawn like one of them).
    static const Picture* picture(const QString& name);
    static bool addSound(Sound sound);
    // Registers one picture per number in [first, last], named by nameFormat with %1 replaced.
    static bool addPictureSeries(const QString& nameFormat, int first, int last, QSizeF size,
                                 std::function<void(QPainter&, const QSizeF&, int number)> draw);

    static const std::vector<Picture>& pictures();
    static const std::vector<Sound>& sounds();

    // A file a picture is stored in, drawn at `scale` pixels per point.
    struct PictureFile {
        QString name;
        int scale = 2;
    };
    // The picture's files: "<base>@2x.png" (or at the density its name marks), then "<base>@1x.png" for a
    // picture alsoAtOnePixelPerPoint.
    static std::vector<PictureFile> filesOf(const Picture& picture);
    static QString fileNameOf(const Sound& sound);

private:
    static std::vector<Picture>& picturesRef();
    static std::vector<Picture>& hostPicturesRef();
    static std::vector<Sound>& soundsRef();
};

} // namespace assetgen
