// libFuzzer target: the reader of sound files, on arbitrary bytes, at the output's rate and at another (so
// the rate conversion runs too). Whatever the bytes, it gives nothing or a whole clip.
#include "FuzzSupport.h"
#include "kit/SoundClip.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (int rate : {44100, 22050}) {
        const std::shared_ptr<const kit::SoundClip> clip = kit::SoundClip::fromWav(bytes, rate);
        if (!clip)
            continue;
        fuzzsupport::check(clip->rate() == rate && (clip->channels() == 1 || clip->channels() == 2));
        fuzzsupport::check(clip->frames() > 0);
        volatile qint16 last = clip->samples()[clip->frames() * clip->channels() - 1]; // inside the samples
        (void)last;
    }
    return 0;
}
