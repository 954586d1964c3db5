/*
 * Builds WAVE files in memory, byte by byte, and checks how SoundClip reads them and how
 * SoundMixer mixes clips into interleaved stereo 16-bit frames. The helpers nest: le16 and le32
 * make the fields, chunk wraps a body, fmt and pcm16 make the two chunks a clip needs, and riff
 * puts chunks under the header. clipOf makes a mono clip already at the mixer's own rate, so the
 * tests can predict every output sample. The mixer reads the time through a function over m_now,
 * so tests move time by changing that field alone.
 */
#include "kit/SoundClip.h"
#include "kit/SoundMixer.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <vector>

namespace SoundMixerTestCases {

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A chunk with its size and its pad byte.
QByteArray chunk(const char* id, const QByteArray& body)
{
    // The size field counts the body alone, not the pad byte; a body of 3 bytes gives 4 + 4 + 3 +
    // 1 = 12 bytes.
    QByteArray c = QByteArray(id, 4) + le32(quint32(body.size())) + body;
    return body.size() % 2 ? c + '\0' : c;
}

QByteArray fmt(int channels, int rate, int bits, quint16 tag = 1, int blockAlign = -1)
{
    // A negative blockAlign means the size that matches, so 2 channels of 16 bits give 4; passing
    // any other value makes a header that does not match.
    const int align = blockAlign < 0 ? channels * bits / 8 : blockAlign;
    QByteArray body = le16(tag) + le16(quint16(channels)) + le32(quint32(rate)) + le32(quint32(rate * align))
        + le16(quint16(align)) + le16(quint16(bits));
    if (tag == 0xFFFE) // the extensible form: valid bits, channel mask, then the sub-format (PCM)
        body += le16(22) + le16(quint16(bits)) + le32(3) + le16(1) + QByteArray(14, '\x01');
    return chunk("fmt ", body);
}

QByteArray pcm16(const std::vector<qint16>& samples)
{
    QByteArray b;
    for (qint16 s : samples)
        b += le16(quint16(s));
    return b;
}

QByteArray riff(const QByteArray& chunks, const char* form = "WAVE")
{
    // The RIFF size counts the form name and every chunk after it, but not the 8 bytes of "RIFF"
    // and the size itself.
    return "RIFF" + le32(quint32(4 + chunks.size())) + QByteArray(form, 4) + chunks;
}

std::shared_ptr<const kit::SoundClip> clipOf(const std::vector<qint16>& monoSamples)
{
    return kit::SoundClip::fromWav(riff(fmt(1, kit::SoundSource::kSampleRate, 16) + chunk("data", pcm16(monoSamples))),
                                   kit::SoundSource::kSampleRate);
}

std::vector<qint16> render(kit::SoundMixer& mixer, int frames, bool* audible = nullptr)
{
    // Every sample starts at 0x5555, so any sample the mixer leaves untouched stands out against
    // the zeros it writes for silence.
    std::vector<qint16> out(size_t(2 * frames), qint16(0x5555));
    const bool mixed = mixer.render(out.data(), frames);
    if (audible)
        *audible = mixed;
    return out;
}

TEST(SoundClip, ReadsThePcmWaveFilesItTakesAndRefusesTheRest)
{
    const QByteArray fourMono = chunk("data", pcm16({1, 2, 3, 4}));
    const QByteArray threeEightBit = chunk("data", QByteArray("\x80\xff\x00", 3));
    const struct {
        const char* name;
        QByteArray bytes;
        // Each data chunk is 8 bytes: as mono 16-bit that is 4 frames, and as stereo only 2 frames
        // of 4 bytes each.
        int frames; // 0: refused
        int channels;
    } cases[] = {
        {"mono, 16 bits", riff(fmt(1, 44100, 16) + fourMono), 4, 1},
        {"stereo, 16 bits", riff(fmt(2, 44100, 16) + fourMono), 2, 2},
        {"mono, 8 bits", riff(fmt(1, 44100, 8) + threeEightBit), 3, 1},
        {"the extensible form of PCM", riff(fmt(1, 44100, 16, 0xFFFE) + fourMono), 4, 1},
        {"an odd chunk before, with its pad byte", riff(chunk("LIST", "abc") + fmt(1, 44100, 16) + fourMono), 4, 1},
        {"data cut short keeps its whole frames",
         riff(fmt(1, 44100, 16) + "data" + le32(1000) + pcm16({1, 2, 3}) + '\x01'), 3, 1},
        {"not RIFF", "RIFX" + riff(fmt(1, 44100, 16) + fourMono).mid(4), 0, 0},
        {"not WAVE", riff(fmt(1, 44100, 16) + fourMono, "AVI "), 0, 0},
        {"data before the format", riff(fourMono + fmt(1, 44100, 16)), 0, 0},
        {"no data", riff(fmt(1, 44100, 16)), 0, 0},
        {"empty data", riff(fmt(1, 44100, 16) + chunk("data", QByteArray())), 0, 0},
        {"float samples", riff(fmt(1, 44100, 32, 3) + fourMono), 0, 0},
        {"24 bits", riff(fmt(1, 44100, 24) + fourMono), 0, 0},
        {"three channels", riff(fmt(3, 44100, 16) + fourMono), 0, 0},
        {"no channel", riff(fmt(0, 44100, 16) + fourMono), 0, 0},
        {"a block size that does not match", riff(fmt(2, 44100, 16, 1, 2) + fourMono), 0, 0},
        {"a rate of 0", riff(fmt(1, 0, 16) + fourMono), 0, 0},
        {"a format chunk cut short", riff(chunk("fmt ", le16(1) + le16(1))), 0, 0},
        {"a format chunk running past the end", riff(fmt(1, 44100, 16).left(20)), 0, 0},
        {"longer than a clip may be",
         riff(fmt(1, 8000, 8) + chunk("data", QByteArray(8000 * (kit::SoundClip::kMaxSeconds + 1), '\x80'))), 0, 0},
        {"a header alone", "RIFF", 0, 0},
    };
    for (const auto& c : cases) {
        const std::shared_ptr<const kit::SoundClip> clip = kit::SoundClip::fromWav(c.bytes, 44100);
        if (c.frames == 0) {
            EXPECT_EQ(clip, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_EQ(clip->frames(), c.frames) << c.name;
        EXPECT_EQ(clip->channels(), c.channels) << c.name;
    }
    // 8-bit samples are unsigned around 128.
    const auto eight = kit::SoundClip::fromWav(riff(fmt(1, 44100, 8) + threeEightBit), 44100);
    ASSERT_NE(eight, nullptr);
    // Each byte has 128 taken away and is then scaled by 256: 0x80 gives 0, 0xff gives 127 * 256 =
    // 32512, and 0x00 gives -128 * 256 = -32768.
    EXPECT_EQ(std::vector<qint16>(eight->samples(), eight->samples() + 3), (std::vector<qint16>{0, 32512, -32768}));
}

TEST(SoundClip, IsConvertedToTheRateAskedFor)
{
    const auto clip = kit::SoundClip::fromWav(riff(fmt(1, 22050, 16) + chunk("data", pcm16({0, 1000, 2000, 3000}))),
                                              44100);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->rate(), 44100);
    // Going from 22050 to 44100 doubles the frame count from 4 to 8. Each new frame between two
    // old ones takes their mean, and the last old frame is simply repeated, since nothing comes
    // after it.
    EXPECT_EQ(std::vector<qint16>(clip->samples(), clip->samples() + clip->frames()),
              (std::vector<qint16>{0, 500, 1000, 1500, 2000, 2500, 3000, 3000}));
}

class SoundMixerTest : public ::testing::Test {
protected:
    // The mixer is built after m_now, in the order of declaration, so the clock it reads already
    // holds its starting value.
    qint64 m_now = 1000;
    kit::SoundMixer m_mixer{[this] { return m_now; }};
};

TEST_F(SoundMixerTest, EffectsOverlapOnBothChannelsAndEnd)
{
    m_mixer.playEffect(clipOf({1000, -2000, 3000}));
    m_mixer.playEffect(clipOf({100, 100}));
    EXPECT_EQ(m_mixer.voiceCount(), 2);
    bool audible = false;
    // For the first two frames both clips sound: 1000 + 100 = 1100 and -2000 + 100 = -1900. The
    // third frame holds only 3000, and the fourth is silence written as zeros.
    EXPECT_EQ(render(m_mixer, 4, &audible), (std::vector<qint16>{1100, 1100, -1900, -1900, 3000, 3000, 0, 0}));
    EXPECT_TRUE(audible);
    EXPECT_EQ(m_mixer.voiceCount(), 0);
    EXPECT_EQ(render(m_mixer, 2, &audible), (std::vector<qint16>{0, 0, 0, 0}));
    EXPECT_FALSE(audible);
}

TEST_F(SoundMixerTest, ManyLoudEffectsAreLimitedNotWrapped)
{
    for (int i = 0; i < kit::SoundMixer::kMaxVoices; ++i)
        m_mixer.playEffect(clipOf({32767, -32768}));
    const std::vector<qint16> out = render(m_mixer, 2);
    // Even at full scale, kMaxVoices voices keep the sign of what they add up to; a sum that
    // wrapped around 16 bits would have turned to the opposite sign.
    EXPECT_GT(out[0], 24000);
    EXPECT_GT(out[1], 24000);
    EXPECT_LT(out[2], -24000);
    EXPECT_LT(out[3], -24000);
}

TEST_F(SoundMixerTest, TheOldestEffectGivesWayBeyondTheVoices)
{
    const int extra = 4;
    for (int i = 1; i <= kit::SoundMixer::kMaxVoices + extra; ++i)
        m_mixer.playEffect(clipOf({qint16(i)}));
    EXPECT_EQ(m_mixer.voiceCount(), kit::SoundMixer::kMaxVoices);
    int sum = 0;
    for (int i = 1 + extra; i <= kit::SoundMixer::kMaxVoices + extra; ++i)
        sum += i;
    // The first `extra` clips, those with values 1 to 4, are dropped, so the frame adds up the
    // remaining values from 5 to kMaxVoices + 4.
    EXPECT_EQ(render(m_mixer, 1)[0], sum);
}

TEST_F(SoundMixerTest, AnEffectStartedAgainAtOnceSoundsOnce)
{
    // The clip lasts ten times the retrigger window, so the first voice is still playing when the
    // second starts.
    const auto deal = clipOf(std::vector<qint16>(size_t(10 * kit::SoundMixer::kRetriggerFrames), 100));
    for (int i = 0; i < 50; ++i)
        m_mixer.playEffect(deal);
    EXPECT_EQ(m_mixer.voiceCount(), 1);
    // One frame short of the window, another start of the same clip is still dropped. After one
    // more frame the window has passed, and the next start adds a voice: 100 + 100 = 200.
    render(m_mixer, kit::SoundMixer::kRetriggerFrames - 1);
    m_mixer.playEffect(deal);
    EXPECT_EQ(m_mixer.voiceCount(), 1);
    render(m_mixer, 1);
    m_mixer.playEffect(deal);
    EXPECT_EQ(m_mixer.voiceCount(), 2);
    EXPECT_EQ(render(m_mixer, 1)[0], 200);
}

TEST_F(SoundMixerTest, MusicReplacesMusicBesideTheEffects)
{
    for (int i = 0; i < kit::SoundMixer::kMaxVoices; ++i)
        m_mixer.playEffect(clipOf({qint16(1)}));
    m_mixer.playMusic(clipOf({1000, 1000}));
    m_mixer.playMusic(clipOf({2000, 2000}));
    EXPECT_EQ(m_mixer.voiceCount(), kit::SoundMixer::kMaxVoices + 1);
    // Only the second music clip is heard (2000), together with one for each effect voice. Music
    // takes no effect voice, which is why the count is kMaxVoices + 1.
    EXPECT_EQ(render(m_mixer, 1)[0], 2000 + kit::SoundMixer::kMaxVoices);
    m_mixer.stopAll();
    EXPECT_EQ(m_mixer.voiceCount(), 0);
    EXPECT_EQ(render(m_mixer, 1)[0], 0);
}

TEST_F(SoundMixerTest, ASoundIsNeverPlayedLate)
{
    // Asked while the output does not pull (no server): dropped once it is too late.
    m_mixer.playEffect(clipOf({1000}));
    // Time moves on without any render call in between, as happens when no server pulls the
    // output, so the effect is already too late when the first render comes.
    m_now += kit::SoundMixer::kStartLimitMs + 1;
    bool audible = true;
    EXPECT_EQ(render(m_mixer, 1, &audible)[0], 0);
    EXPECT_FALSE(audible);
    EXPECT_EQ(m_mixer.voiceCount(), 0);

    // Under way when the output stops pulling, then pulled again much later: dropped too.
    m_mixer.playMusic(clipOf({1000, 1000, 1000}));
    EXPECT_EQ(render(m_mixer, 1)[0], 1000);
    // A voice that has already started playing is dropped too once the gap between two renders
    // goes beyond the limit.
    m_now += kit::SoundMixer::kStartLimitMs + 1;
    EXPECT_EQ(render(m_mixer, 1)[0], 0);
    EXPECT_EQ(m_mixer.voiceCount(), 0);
}

} // namespace SoundMixerTestCases
