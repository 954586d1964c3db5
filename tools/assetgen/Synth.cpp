/*
 * Generates mono float sample buffers for sound effects at a given sample rate. oscillator maps a
 * phase in cycles to a waveform value, and envelope gives an amplitude over time; tone, bell,
 * pluck and noise combine the two into buffers, and noise also runs its samples through a Biquad
 * band-pass. Track sums such buffers at time offsets into one fixed-length buffer. writeWav scales
 * a buffer to a peak and writes it as 16-bit PCM. pluck and noise each build their own generator
 * from the seed, so the same seed gives the same samples.
 */
#include "Synth.h"
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace assetgen::synth {

double oscillator(Wave wave, double phase)
{
    // f is the fractional part, so phases 2.25 and -0.75 both give 0.25; negative phases wrap into
    // [0, 1).
    const double f = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
        return std::sin(2 * kPi * f);
    case Wave::Triangle:
        // At f = 0 this is -1, at 0.25 it is 0, at 0.5 it is +1, and it falls back to -1 at f = 1.
        return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
    case Wave::Square:
        return f < 0.5 ? 1 : -1;
    case Wave::Saw:
        return 2 * f - 1;
    }
    // Reached only for a Wave value outside the four enumerators.
    return 0;
}

double envelope(double t, double attack, double decay, double length)
{
    if (t < 0 || t >= length)
        return 0;
    // Attack rises linearly from 0 to 1; decay counts from the end of the attack, and a zero time
    // turns either stage off. With attack 0.01, decay 0.1 and t = 0.11, a = 1 and d = exp(-1) ≈
    // 0.37.
    const double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    const double d = decay > 0 ? std::exp(-std::max(0.0, t - attack) / decay) : 1.0;
    // A short fade at the very end avoids a click.
    const double tail = std::min(1.0, (length - t) / 0.005);
    // tail stays 1 until the last 5 ms, then falls linearly to 0 at length.
    return a * d * tail;
}

Biquad::Biquad(Type type, double rate, double frequency, double q)
{
    set(type, rate, frequency, q);
}

void Biquad::set(Type type, double rate, double frequency, double q)
{
    // The frequency is clamped to 10 Hz … 0.45 × rate, keeping it below Nyquist; at 44100 Hz a
    // request of 30000 becomes 19845.
    const double w = 2 * kPi * std::clamp(frequency, 10.0, rate * 0.45) / rate;
    // q is a divisor here, so it must be nonzero.
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (type) {
    case Type::LowPass:
        b0 = (1 - c) / 2;
        b1 = 1 - c;
        b2 = (1 - c) / 2;
        break;
    case Type::HighPass:
        b0 = (1 + c) / 2;
        b1 = -(1 + c);
        b2 = (1 + c) / 2;
        break;
    case Type::BandPass:
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        break;
    }
    // Every coefficient is divided by a0, so process needs no division; a1 and a2 are the same for
    // all three types.
    const double a0 = 1 + alpha;
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = -2 * c / a0;
    m_a2 = (1 - alpha) / a0;
}

float Biquad::process(float x)
{
    const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return float(y);
}

// A negative length gives an empty buffer.
Track::Track(int rate, double seconds) : m_rate(rate), m_samples(size_t(std::max(0.0, seconds) * rate), 0.0f) {}

void Track::mix(double at, const std::vector<float>& sound, float gain)
{
    // The start is truncated to a whole sample. Samples before the track are skipped, samples past
    // its end are dropped, and overlapping sounds add.
    const long start = long(at * m_rate);
    for (size_t i = 0; i < sound.size(); ++i) {
        const long j = start + long(i);
        if (j < 0)
            continue;
        if (size_t(j) >= m_samples.size())
            break;
        m_samples[size_t(j)] += sound[i] * gain;
    }
}

std::vector<float> tone(int rate, double seconds, double f0, double f1, Wave wave, double attack, double decay)
{
    std::vector<float> out(size_t(seconds * rate));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        // The frequency glides linearly: with f0 440 and f1 880, it is 660 halfway through.
        const double f = f0 + (f1 - f0) * (t / seconds);
        // Phase is accumulated per sample rather than computed as f × t, so the glide produces no
        // phase jumps.
        phase += f / rate;
        out[i] = float(oscillator(wave, phase) * envelope(t, attack, decay, seconds));
    }
    return out;
}

std::vector<float> bell(int rate, double seconds, double f, const std::vector<double>& ratios, double decay)
{
    std::vector<float> out(size_t(seconds * rate));
    for (size_t k = 0; k < ratios.size(); ++k) {
        const double pf = f * ratios[k];
        // Partial k has amplitude 1/(1 + 0.7k) and decay decay/(1 + 0.6k); for k = 2 that is ≈0.42
        // and decay/2.2.
        const double amp = 1.0 / (1 + k * 0.7);
        const double pd = decay / (1 + k * 0.6);
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / rate;
            // Each partial starts with a fixed 2 ms attack.
            out[i] += float(amp * std::sin(2 * kPi * pf * t) * envelope(t, 0.002, pd, seconds));
        }
    }
    return out;
}

std::vector<float> pluck(int rate, double seconds, double f, quint32 seed)
{
    std::minstd_rand rng(seed);
    std::uniform_real_distribution<float> u(-1, 1);
    // The ring holds one period in samples, truncated, with a minimum of 2; at 44100 Hz and 440 Hz
    // that is 100.
    const size_t period = std::max<size_t>(2, size_t(rate / f));
    std::vector<float> ring(period);
    for (auto& v : ring)
        v = u(rng);
    std::vector<float> out(size_t(seconds * rate));
    size_t idx = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t next = (idx + 1) % period;
        const float v = ring[idx];
        // The old value is read first. Averaging with the next entry smooths the ring on each
        // pass, and 0.996 damps it further.
        ring[idx] = 0.996f * 0.5f * (ring[idx] + ring[next]);
        // There is no attack, and the decay time constant equals the whole length.
        out[i] = v * float(envelope(double(i) / rate, 0, seconds, seconds));
        idx = next;
    }
    return out;
}

std::vector<float> noise(int rate, double seconds, double f0, double f1, double q, double attack, double decay,
                         quint32 seed)
{
    std::minstd_rand rng(seed);
    std::uniform_real_distribution<float> u(-1, 1);
    Biquad filter(Biquad::Type::BandPass, rate, f0, q);
    std::vector<float> out(size_t(seconds * rate));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        // The filter is retuned only every 64 samples. Only its coefficients change, and its
        // history is kept.
        if (i % 64 == 0)
            filter.set(Biquad::Type::BandPass, rate, f0 + (f1 - f0) * (t / seconds), q);
        out[i] = filter.process(u(rng)) * float(envelope(t, attack, decay, seconds));
    }
    return out;
}

bool writeWav(const QString& path, std::vector<float> samples, int rate, float peak)
{
    float max = 0;
    for (float v : samples)
        max = std::max(max, std::abs(v));
    // Silent input gets gain 0, so it is written as zeros instead of dividing by zero.
    const float gain = max > 0 ? peak / max : 0;
    // Each sample takes 2 bytes.
    const quint32 dataBytes = quint32(samples.size() * 2);
    QByteArray out;
    out.reserve(int(44 + dataBytes));
    auto u32 = [&out](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        out.append(reinterpret_cast<const char*>(&le), 4);
    };
    auto u16 = [&out](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        out.append(reinterpret_cast<const char*>(&le), 2);
    };
    out.append("RIFF", 4);
    // The RIFF size counts the 36 header bytes that follow this field plus the data.
    u32(36 + dataBytes);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(quint32(rate));
    // Byte rate is rate × 2 and block align is 2, because each mono frame is one 16-bit sample.
    u32(quint32(rate * 2));
    u16(2);
    u16(16);
    out.append("data", 4);
    u32(dataBytes);
    for (float v : samples)
        u16(quint16(qint16(std::lround(std::clamp(v * gain, -1.0f, 1.0f) * 32767))));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Returns true only if the whole buffer was written.
    return f.write(out) == out.size();
}

} // namespace assetgen::synth
