/*
 * Keeps three program-wide lists (application pictures, resource host pictures and sounds) that
 * every area's source file appends to while the program starts, and answers the writer's questions
 * about them. Each list lives in a function-local static, built on its first call, so entries
 * added by other files' static initialisers find it ready whatever order those run in. The add
 * functions only append and return true, which lets a caller keep the result in a const bool.
 * Lookup by name is a linear scan, and filesOf turns a picture's name into the files and densities
 * it is written at.
 */
#include "Registry.h"

namespace assetgen {

std::vector<Picture>& Registry::picturesRef()
{
    static std::vector<Picture> list;
    return list;
}

std::vector<Sound>& Registry::soundsRef()
{
    static std::vector<Sound> list;
    return list;
}

bool Registry::addPicture(Picture picture)
{
    picturesRef().push_back(std::move(picture));
    return true;
}

std::vector<Picture>& Registry::hostPicturesRef()
{
    static std::vector<Picture> list;
    return list;
}

bool Registry::addHostPicture(Picture picture)
{
    hostPicturesRef().push_back(std::move(picture));
    return true;
}

const std::vector<Picture>& Registry::hostPictures()
{
    return hostPicturesRef();
}

// The pointer points into the vector, so a later addPicture that makes it grow can leave it
// dangling.
const Picture* Registry::picture(const QString& name)
{
    for (const Picture& p : picturesRef()) {
        // With duplicate names the first entry registered wins.
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

bool Registry::addSound(Sound sound)
{
    soundsRef().push_back(std::move(sound));
    return true;
}

bool Registry::addPictureSeries(const QString& nameFormat, int first, int last, QSizeF size,
                                std::function<void(QPainter&, const QSizeF&, int)> draw)
{
    // No pictures when first > last; "lv%1" over 1..3 gives "lv1", "lv2" and "lv3", each closure
    // keeping its own copy of draw and its own n.
    for (int n = first; n <= last; ++n)
        addPicture({nameFormat.arg(n), size, [draw, n](QPainter& p, const QSizeF& s) { draw(p, s, n); }});
    return true;
}

const std::vector<Picture>& Registry::pictures()
{
    return picturesRef();
}

const std::vector<Sound>& Registry::sounds()
{
    return soundsRef();
}

namespace RegistryDetail {
QString baseName(const Picture& picture)
{
    return picture.name.endsWith(QLatin1String(".png")) ? picture.name.chopped(4) : picture.name;
}
} // namespace RegistryDetail

std::vector<Registry::PictureFile> Registry::filesOf(const Picture& picture)
{
    QString base = RegistryDetail::baseName(picture);
    std::vector<PictureFile> files;
    if (base.endsWith(QLatin1String("@2x")) || base.endsWith(QLatin1String("@3x"))) {
        files.push_back({base + QLatin1String(".png"), base.endsWith(QLatin1String("@3x")) ? 3 : 2});
        base.chop(3);
    } else {
        files.push_back({base + QLatin1String("@2x.png"), 2});
    }
    if (picture.alsoAtOnePixelPerPoint)
        files.push_back({base + QLatin1String("@1x.png"), 1});
    return files;
}

QString Registry::fileNameOf(const Sound& sound)
{
    return sound.name + QLatin1String(".wav");
}

} // namespace assetgen
