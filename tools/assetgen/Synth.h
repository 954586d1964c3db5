#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

// Small synthesis kit for the sound effects: oscillators with envelopes, bells, filtered noise and a
// mixing track. Everything is deterministic: noise comes from seeded generators.
namespace assetgen::synth {

constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Triangle, Square, Saw };

double oscillator(Wave wave, double phase); // phase in cycles

// Attack (linear) then exponential decay with the given time constant; 0 after `length`.
double envelope(double t, double attack, double decay, double length);

// A second-order filter (RBJ biquad).
class Biquad {
public:
    enum class Type { LowPass, HighPass, BandPass };
    Biquad(Type type, double rate, double frequency, double q);
    void set(Type type, double rate, double frequency, double q);
    float process(float x);

private:
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// A mono track of a fixed length onto which sounds are mixed at given times.
class Track {
public:
    Track(int rate, double seconds);
    int rate() const { return m_rate; }
    double seconds() const { return double(m_samples.size()) / m_rate; }
    std::vector<float>& samples() { return m_samples; }
    void mix(double at, const std::vector<float>& sound, float gain = 1.0f);
    std::vector<float> take() { return std::move(m_samples); }

private:
    int m_rate;
    std::vector<float> m_samples;
};

// A tone whose frequency glides from f0 to f1 over its length.
std::vector<float> tone(int rate, double seconds, double f0, double f1, Wave wave, double attack, double decay);
// A struck bell or metal: inharmonic partials (ratios to f), each decaying faster the higher it is.
std::vector<float> bell(int rate, double seconds, double f, const std::vector<double>& ratios, double decay);
// A plucked string (Karplus-Strong).
std::vector<float> pluck(int rate, double seconds, double f, quint32 seed);
// White noise through a band-pass filter whose centre glides from f0 to f1, shaped by an envelope.
std::vector<float> noise(int rate, double seconds, double f0, double f1, double q, double attack, double decay,
                         quint32 seed);

// Writes 16-bit mono PCM WAV, peak-normalised to `peak`.
bool writeWav(const QString& path, std::vector<float> samples, int rate, float peak = 0.85f);

} // namespace assetgen::synth
