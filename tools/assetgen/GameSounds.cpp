// Sound effects of the game rounds, the cards and the coins.
#include "Registry.h"
#include "Synth.h"
#include <cmath>

namespace GameSoundsDetail {

namespace s = assetgen::synth;

double note(int semitonesFromA4)
{
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// A card slides off the deck: a short airy swish with a soft tap at the end.
std::vector<float> deal(int rate)
{
    s::Track t(rate, 0.22);
    t.mix(0, s::noise(rate, 0.16, 2500, 6500, 1.2, 0.03, 0.05, 11), 0.9f);
    t.mix(0.13, s::noise(rate, 0.06, 900, 700, 2.0, 0.001, 0.012, 12), 0.7f);
    return t.take();
}

// Two blades clash twice.
std::vector<float> fighting(int rate)
{
    s::Track t(rate, 0.9);
    for (int i = 0; i < 2; ++i) {
        const double at = i * 0.32;
        t.mix(at, s::bell(rate, 0.5, 620 + 90 * i, {1.0, 2.76, 5.40, 8.93}, 0.12), 0.8f);
        t.mix(at, s::noise(rate, 0.12, 5000, 2000, 0.8, 0.001, 0.03, 20 + i), 0.9f);
    }
    return t.take();
}

// Betting opens: three rising notes.
std::vector<float> beginGuess(int rate)
{
    s::Track t(rate, 0.75);
    const int steps[] = {3, 7, 10}; // C5 E5 G5
    for (int i = 0; i < 3; ++i)
        t.mix(i * 0.12, s::bell(rate, 0.5, note(steps[i]), {1.0, 2.0, 3.0}, 0.18), 0.8f);
    return t.take();
}

// A win: a bright arpeggio ending on a held chord with sparkles.
std::vector<float> guessSuccess(int rate)
{
    s::Track t(rate, 1.3);
    const int steps[] = {3, 7, 10, 15};
    for (int i = 0; i < 4; ++i)
        t.mix(i * 0.09, s::tone(rate, 0.35, note(steps[i]), note(steps[i]), s::Wave::Triangle, 0.005, 0.12), 0.6f);
    for (int st : {3, 7, 10, 15})
        t.mix(0.38, s::tone(rate, 0.9, note(st), note(st), s::Wave::Triangle, 0.01, 0.35), 0.35f);
    for (int i = 0; i < 6; ++i)
        t.mix(0.4 + i * 0.08, s::bell(rate, 0.25, note(27 + (i % 3) * 4), {1.0, 2.7}, 0.06), 0.25f);
    return t.take();
}

// A loss: two falling, muted notes.
std::vector<float> guessNo(int rate)
{
    s::Track t(rate, 0.8);
    t.mix(0, s::tone(rate, 0.3, note(-2), note(-2.5), s::Wave::Triangle, 0.01, 0.15), 0.8f);
    t.mix(0.25, s::tone(rate, 0.5, note(-6), note(-8), s::Wave::Triangle, 0.01, 0.25), 0.8f);
    return t.take();
}

std::vector<float> coin(int rate, double pitch)
{
    return s::bell(rate, 0.3, 2100 * pitch, {1.0, 1.48, 2.31}, 0.07);
}

// A coin flies: a quick whoosh and a bright ting.
std::vector<float> flyGold(int rate)
{
    s::Track t(rate, 0.4);
    t.mix(0, s::noise(rate, 0.12, 1500, 5000, 1.5, 0.04, 0.05, 31), 0.5f);
    t.mix(0.08, coin(rate, 1.0), 0.9f);
    return t.take();
}

// A series of coins landing one after the other.
std::vector<float> flyGoldSeries(int rate)
{
    s::Track t(rate, 1.0);
    for (int i = 0; i < 8; ++i)
        t.mix(i * 0.08, coin(rate, 0.9 + 0.06 * ((i * 5) % 4)), 0.7f);
    return t.take();
}

// A card flips over: a short snap of paper.
std::vector<float> flush(int rate)
{
    s::Track t(rate, 0.25);
    t.mix(0, s::noise(rate, 0.2, 1200, 4000, 1.0, 0.01, 0.05, 41), 0.8f);
    t.mix(0.02, s::noise(rate, 0.03, 3000, 3000, 3.0, 0.0005, 0.006, 42), 0.8f);
    return t.take();
}

// The roulette wheel: the ball ticks over the frets, slowing down until it rests.
std::vector<float> spin(int rate)
{
    s::Track t(rate, 4.0);
    double at = 0, gap = 0.045;
    int i = 0;
    while (at < 3.7) {
        t.mix(at, s::noise(rate, 0.03, 3500, 3500, 4.0, 0.0005, 0.006, 50 + i), 0.6f);
        at += gap;
        gap *= 1.045;
        ++i;
    }
    t.mix(0, s::noise(rate, 3.8, 300, 200, 0.7, 0.2, 3.0, 99), 0.15f);
    return t.take();
}

const bool kRegistered = [] {
    assetgen::Registry::addSound({"DealSound", deal});
    assetgen::Registry::addSound({"FightingSound", fighting});
    assetgen::Registry::addSound({"BeginGuessSound", beginGuess});
    assetgen::Registry::addSound({"GuessSuccessSound", guessSuccess});
    assetgen::Registry::addSound({"GuessNoSound", guessNo});
    assetgen::Registry::addSound({"FlyGoldSound", flyGold});
    assetgen::Registry::addSound({"FlushSound", flush});
    assetgen::Registry::addSound({"FlyGoldSeriaSound", flyGoldSeries});
    assetgen::Registry::addSound({"SpinSound", spin});
    return true;
}();

} // namespace GameSoundsDetail
