// Sound effects of the big gift animations.
#include "Registry.h"
#include "Synth.h"
#include <cmath>
#include <random>

namespace GiftSoundsDetail {

namespace s = assetgen::synth;

// A sports car revs up and passes by: a low-passed saw engine rising in pitch, with road noise.
std::vector<float> sportsCar(int rate)
{
    // The engine is built sample by sample. A running phase is advanced by rev/rate each sample,
    // so pitch can glide without clicks. The square wave at half the phase sounds an octave below
    // the saw, and the low-pass at 900 Hz rounds both off before road noise is mixed over the same
    // 2.6 s.
    const double len = 2.6;
    std::vector<float> out(size_t(len * rate));
    s::Biquad lp(s::Biquad::Type::LowPass, rate, 900, 0.9);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        // The pitch climbs from 55 to 150 Hz over 1.6 s, then falls 40 Hz per second. By the 2.6 s
        // end it is back at 110 Hz.
        const double rev = t < 1.6 ? 55 + 95 * (t / 1.6) : 150 - 40 * (t - 1.6);
        phase += rev / rate;
        const double v = s::oscillator(s::Wave::Saw, phase) + 0.5 * s::oscillator(s::Wave::Square, phase * 0.5);
        // Loudness fades in over 0.3 s and holds. From 1.9 s it decays with a 0.25 s time
        // constant, to about 6% by the end.
        const double loud = std::min(1.0, t / 0.3) * (t < 1.9 ? 1.0 : std::exp(-(t - 1.9) / 0.25));
        out[i] = lp.process(float(v * loud));
    }
    s::Track t(rate, len);
    t.mix(0, out, 1.0f);
    t.mix(0, s::noise(rate, len, 500, 1500, 0.6, 0.4, 2.0, 61), 0.35f);
    return t.take();
}

// A ship's horn sounds twice over the sea.
std::vector<float> ship(int rate)
{
    s::Track t(rate, 3.0);
    for (int k = 0; k < 2; ++k) {
        // The first blast plays from 0 s for 1.0 s, and the second from 1.3 s for 1.5 s. The
        // second ends at 2.8 s, inside the 3.0 s track. A fresh filter per blast stops the first
        // one's state from bleeding into the second.
        const double at = k * 1.3, len = k == 0 ? 1.0 : 1.5;
        std::vector<float> horn(size_t(len * rate));
        s::Biquad lp(s::Biquad::Type::LowPass, rate, 700, 0.8);
        double p1 = 0, p2 = 0;
        for (size_t i = 0; i < horn.size(); ++i) {
            const double tt = double(i) / rate;
            p1 += 110.0 / rate;
            // The two saws are 1.3 Hz apart, so they beat about 1.3 times a second, which gives
            // the horn its throb.
            p2 += 111.3 / rate;
            // The envelope ramps up over 0.12 s and down over the last 0.2 s. Taking the minimum
            // of both keeps it at or below 1 in between.
            const double env = std::min(1.0, tt / 0.12) * std::min(1.0, (len - tt) / 0.2);
            horn[i] = lp.process(float((s::oscillator(s::Wave::Saw, p1) + s::oscillator(s::Wave::Saw, p2)) * env));
        }
        t.mix(at, horn, 0.8f);
    }
    t.mix(0, s::noise(rate, 3.0, 400, 250, 0.5, 0.5, 4.0, 71), 0.3f);
    return t.take();
}

// Water: bubbles rise and pop.
std::vector<float> water(int rate)
{
    s::Track t(rate, 2.0);
    // A fixed seed makes the bubbles the same on every run. Start times stay below 1.8 s, so each
    // 0.08 s bubble ends inside the 2 s track, and each bubble's pitch rises by a factor of 1.8.
    std::minstd_rand rng(81);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 26; ++i) {
        const double f = 500 + 900 * u(rng);
        t.mix(u(rng) * 1.8, s::tone(rate, 0.08, f, f * 1.8, s::Wave::Sine, 0.002, 0.03), float(0.3 + 0.4 * u(rng)));
    }
    t.mix(0, s::noise(rate, 2.0, 800, 600, 0.7, 0.2, 2.0, 82), 0.2f);
    return t.take();
}

// Roses: a harp-like arpeggio.
std::vector<float> rose(int rate)
{
    s::Track t(rate, 2.2);
    // The notes are C5, E5, G5, C6, E6, C6 and G5, placed 0.11 s apart. The last starts at 0.66 s
    // and its 1.4 s pluck ends by 2.06 s, inside 2.2 s.
    const double freqs[] = {523.25, 659.25, 783.99, 1046.5, 1318.5, 1046.5, 783.99};
    for (int i = 0; i < 7; ++i)
        t.mix(i * 0.11, s::pluck(rate, 1.4, freqs[i], quint32(90 + i)), 0.7f);
    return t.take();
}

// A red packet opens: a rustle of paper and a handful of coins.
std::vector<float> redPocket(int rate)
{
    s::Track t(rate, 1.3);
    // The paper rustle starts first. Coins follow from 0.25 s, one every 0.1 s, with pitches
    // cycling through 1900, 2080 and 2260 Hz.
    t.mix(0, s::noise(rate, 0.3, 2000, 5000, 0.9, 0.02, 0.1, 101), 0.6f);
    for (int i = 0; i < 6; ++i)
        t.mix(0.25 + i * 0.1, s::bell(rate, 0.35, 1900 + 180 * (i % 3), {1.0, 1.48, 2.31}, 0.08), 0.6f);
    return t.take();
}

// A ring: a clear bell that sparkles.
std::vector<float> ring(int rate)
{
    s::Track t(rate, 2.2);
    // Three bells enter 0.3 s apart, each higher, shorter, quieter and with fewer partials than
    // the one before.
    t.mix(0, s::bell(rate, 2.0, 1318.5, {1.0, 2.0, 2.76, 4.07, 5.40}, 0.6), 0.8f);
    t.mix(0.3, s::bell(rate, 1.6, 1760.0, {1.0, 2.0, 2.76}, 0.4), 0.4f);
    t.mix(0.6, s::bell(rate, 1.4, 2093.0, {1.0, 2.0}, 0.3), 0.3f);
    return t.take();
}

// Runs once during static initialisation and registers the six gift sounds under the names shown.
const bool kRegistered = [] {
    assetgen::Registry::addSound({"SportsCarSound", sportsCar});
    assetgen::Registry::addSound({"ShipSound", ship});
    assetgen::Registry::addSound({"WaterSound", water});
    assetgen::Registry::addSound({"RoseSound", rose});
    assetgen::Registry::addSound({"RedPocketSound", redPocket});
    assetgen::Registry::addSound({"RingSound", ring});
    return true;
}();

} // namespace GiftSoundsDetail
