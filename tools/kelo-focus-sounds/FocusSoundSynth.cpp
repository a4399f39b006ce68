/*
 * Synthesises the focus sounds as interleaved stereo float samples. Each generator fills mono
 * buffers with seeded NoiseGenerator noise, shapes them with one-pole low and high passes and
 * two-pole band-passes, scales them by slow drift levels, and adds drops, rings or chirps at times
 * drawn from a seeded Dice. Looping sounds are made one seam longer than they play, and finish
 * folds that extra stretch into their start. finish then scales each sound to its peak level and
 * interleaves left and right. recipes() pairs each name and length in seconds with its generator.
 */
#include "tools/kelo-focus-sounds/FocusSoundSynth.hpp"

#include "core/pomodoro/NoiseGenerator.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelo::focus_sounds {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double rate = sampleRate;
// The stretch of the start that is mixed with the sound's continuation, so a loop's end runs into its start.
constexpr double seamSeconds = 1.0;

using Mono = std::vector<double>;

// Rounds to the nearest frame instead of truncating, so a product like 0.09 × rate that lands just
// under a whole number does not lose a frame.
std::size_t framesFor(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * rate));
}

// Uniform numbers in 0...1 from the white noise, for where and how events fall.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : noise_(NoiseKind::white, seed) {}
    // (x + 1) / 2 maps -1 to 0 and 1 to 1; between scales that onto low...high.
    double next() { return (static_cast<double>(noise_.next()) + 1.0) / 2.0; }
    double between(double low, double high) { return low + (high - low) * next(); }

private:
    NoiseGenerator noise_;
};

Mono noise(NoiseKind kind, std::uint64_t seed, std::size_t frames) {
    NoiseGenerator generator(kind, seed);
    Mono samples(frames);
    for (double& sample : samples) sample = generator.next();
    return samples;
}

// One-pole low-pass.
struct LowPass {
    double coefficient;
    double state = 0;
    // Each call moves state that fraction of the way towards the input; a higher cutoff brings the
    // coefficient closer to 1 and smooths less.
    explicit LowPass(double cutoff) : coefficient(1.0 - std::exp(-2.0 * pi * cutoff / rate)) {}
    double operator()(double x) { return state += coefficient * (x - state); }
};

// Two-pole band-pass (constant peak gain).
struct BandPass {
    double b0, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // The b1 coefficient is zero for this band-pass, so the difference equation below has no x1
    // term.
    BandPass(double centre, double q) {
        const double w = 2.0 * pi * centre / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2.0 * std::cos(w) / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double operator()(double x) {
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

Mono lowPassed(Mono samples, double cutoff) {
    LowPass filter(cutoff);
    for (double& sample : samples) sample = filter(sample);
    return samples;
}

// x minus its low-passed self leaves what lies above the cutoff.
Mono highPassed(Mono samples, double cutoff) {
    LowPass filter(cutoff);
    for (double& sample : samples) sample -= filter(sample);
    return samples;
}

// A slow, smooth level between `low` and `high` (gusts, voices coming and going).
Mono drift(std::uint64_t seed, std::size_t frames, double cutoff, double low, double high) {
    // Low-passing white noise twice gives a slow wander. Dividing by its own peak maps it onto
    // -1...1, and then onto exactly low...high. The 1e-9 floor keeps an all-zero or empty buffer
    // from dividing by zero.
    Mono level = lowPassed(lowPassed(noise(NoiseKind::white, seed, frames), cutoff), cutoff);
    double peak = 1e-9;
    for (double value : level) peak = std::max(peak, std::abs(value));
    for (double& value : level) value = low + (high - low) * (0.5 + 0.5 * value / peak);
    return level;
}

// A short ring: decaying partials (frequency, level) at `start`.
void addRing(Mono& out, std::size_t start, const std::vector<std::pair<double, double>>& partials, double decay) {
    // Clipped at the end of out; a start past the end gives zero length, since min(start, size)
    // keeps the subtraction from wrapping. The ring stops after six decay times, where exp(-6) is
    // about 0.25% of its start.
    const std::size_t length = std::min(out.size() - std::min(start, out.size()), framesFor(decay * 6));
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / rate;
        double value = 0;
        for (const auto& [frequency, level] : partials) value += level * std::sin(2 * pi * frequency * t);
        out[start + i] += value * std::exp(-t / decay);
    }
}

// A filtered click at `start`.
void addDrop(Mono& out, std::size_t start, BandPass filter, double level, double decay) {
    const std::size_t length = std::min(out.size() - std::min(start, out.size()), framesFor(decay * 6));
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The filter sees one impulse and then zeros, so the drop is the band-pass's own ringing
        // under the exponential. The filter is taken by value, so each drop starts from fresh
        // state.
        out[start + i] += level * filter(i == 0 ? 1.0 : 0.0) * std::exp(-t / decay);
    }
}

struct Stereo {
    Mono left, right;
};

// Folds the stretch past the loop's end into its start: the last sample runs
// on into the first. Equal power, since both sides are unrelated noise.
Mono seamless(const Mono& long_, std::size_t frames) {
    const std::size_t seam = framesFor(seamSeconds);
    // long_ must hold at least frames + seam samples; madeFrames provides that for looping sounds.
    Mono out(long_.begin(), long_.begin() + static_cast<std::ptrdiff_t>(frames));
    for (std::size_t i = 0; i < seam; ++i) {
        // The angle goes from 0 to π/2 over the seam, so sin² + cos² stays 1. At i = 0 out[0] is
        // long_[frames], the sample that follows long_[frames - 1], the loop's last.
        const double angle = pi / 2 * static_cast<double>(i) / static_cast<double>(seam);
        out[i] = long_[i] * std::sin(angle) + long_[frames + i] * std::cos(angle);
    }
    return out;
}

std::vector<float> finish(Stereo sound, double seconds, bool loops, double peakLevel) {
    const std::size_t frames = framesFor(seconds);
    if (loops) {
        sound.left = seamless(sound.left, frames);
        sound.right = seamless(sound.right, frames);
    }
    double peak = 1e-9;
    // Both channels share one scale, so their balance is kept, and the loudest sample of either
    // lands exactly on peakLevel.
    for (std::size_t i = 0; i < frames; ++i) peak = std::max({peak, std::abs(sound.left[i]), std::abs(sound.right[i])});
    const double scale = peakLevel / peak;
    std::vector<float> interleaved(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        interleaved[2 * i] = static_cast<float>(sound.left[i] * scale);
        interleaved[2 * i + 1] = static_cast<float>(sound.right[i] * scale);
    }
    return interleaved;
}

// A bed of noise, wide: mostly shared by both sides, partly their own.
Stereo widen(const Mono& shared, const Mono& left, const Mono& right) {
    Stereo out{Mono(shared.size()), Mono(shared.size())};
    for (std::size_t i = 0; i < shared.size(); ++i) {
        out.left[i] = 0.8 * shared[i] + 0.35 * left[i];
        out.right[i] = 0.8 * shared[i] + 0.35 * right[i];
    }
    return out;
}

// Loops are made a seam longer than they play, for the fold.
std::size_t madeFrames(double seconds, bool loops) {
    // For example, rainIndoors(40) makes 41 seconds and plays 40.
    return framesFor(seconds + (loops ? seamSeconds : 0.0));
}

// Rain heard from inside: muffled through the window, a low rumble, drops on the glass.
std::vector<float> rainIndoors(double seconds) {
    const std::size_t frames = madeFrames(seconds, true);
    auto bed = [&](std::uint64_t seed) {
        Mono rain = lowPassed(lowPassed(noise(NoiseKind::pink, seed, frames), 900), 1400);
        const Mono rumble = noise(NoiseKind::brown, seed + 100, frames);
        for (std::size_t i = 0; i < frames; ++i) rain[i] += 0.5 * rumble[i];
        return rain;
    };
    Stereo sound = widen(bed(11), bed(12), bed(13));
    Dice dice(14);
    // Drops run on through the seam too, since that stretch is folded into the start; addDrop
    // clips any that reach the end.
    for (double t = 0; t < seconds + seamSeconds; t += dice.between(0.05, 0.6)) {
        Mono& side = dice.next() < 0.5 ? sound.left : sound.right;
        addDrop(side, framesFor(t), BandPass(dice.between(1200, 2400), 4), dice.between(0.2, 0.6), 0.01);
    }
    return finish(std::move(sound), seconds, true, 0.5);
}

// Light rain outside: a soft hiss and many tiny drops.
std::vector<float> softRain(double seconds) {
    const std::size_t frames = madeFrames(seconds, true);
    auto bed = [&](std::uint64_t seed) {
        return lowPassed(highPassed(noise(NoiseKind::pink, seed, frames), 300), 6000);
    };
    Stereo sound = widen(bed(21), bed(22), bed(23));
    // The same slow swell, 0.85...1.0, scales both channels, so the hiss breathes without moving
    // sideways.
    const Mono swell = drift(24, frames, 0.15, 0.85, 1.0);
    for (std::size_t i = 0; i < frames; ++i) {
        sound.left[i] *= swell[i];
        sound.right[i] *= swell[i];
    }
    Dice dice(25);
    for (double t = 0; t < seconds + seamSeconds; t += dice.between(0.005, 0.06)) {
        Mono& side = dice.next() < 0.5 ? sound.left : sound.right;
        addDrop(side, framesFor(t), BandPass(dice.between(2500, 6000), 6), dice.between(0.05, 0.25), 0.004);
    }
    return finish(std::move(sound), seconds, true, 0.45);
}

// A café: voices in the speech band coming and going, a room tone, now and then a cup.
std::vector<float> cafe(double seconds) {
    const std::size_t frames = madeFrames(seconds, true);
    Stereo sound{noise(NoiseKind::brown, 31, frames), noise(NoiseKind::brown, 32, frames)};
    for (auto* side : {&sound.left, &sound.right}) {
        for (double& sample : *side) sample *= 0.25;
    }
    for (std::uint64_t voice = 0; voice < 8; ++voice) {
        // Eight voices, each with two resonances set higher by voice number, so they differ in
        // timbre.
        BandPass formant(350 + 90 * static_cast<double>(voice), 2.5);
        BandPass second(1100 + 150 * static_cast<double>(voice), 4);
        const Mono source = noise(NoiseKind::pink, 40 + voice, frames);
        const Mono syllables = drift(50 + voice, frames, 4.0, 0.0, 1.0);
        const Mono phrases = drift(60 + voice, frames, 0.25, -0.6, 1.0);
        // Four pan steps, by voice % 4: 0 gives 0.2 (mostly left), 3 gives 0.8 (mostly right).
        const double pan = 0.2 + 0.6 * static_cast<double>(voice % 4) / 3.0;
        for (std::size_t i = 0; i < frames; ++i) {
            // Phrases range from -0.6 up to 1 and are floored at 0, so each voice is silent while
            // its phrase level is negative. Squaring the syllable level sharpens its rises.
            const double level = std::pow(syllables[i], 2.0) * std::max(0.0, phrases[i]);
            const double value = (formant(source[i]) + 0.5 * second(source[i])) * level;
            sound.left[i] += value * (1 - pan);
            sound.right[i] += value * pan;
        }
    }
    Dice dice(70);
    // The first cup comes 1 to 4 seconds in, the next ones 3 to 9 seconds apart.
    for (double t = dice.between(1, 4); t < seconds + seamSeconds; t += dice.between(3, 9)) {
        const double pitch = dice.between(0.9, 1.2);
        Mono& side = dice.next() < 0.5 ? sound.left : sound.right;
        addRing(side, framesFor(t), {{2500 * pitch, 0.05}, {5900 * pitch, 0.03}, {8100 * pitch, 0.02}}, 0.06);
    }
    return finish(std::move(sound), seconds, true, 0.5);
}

// Wind through trees in slow gusts, and birds now and then.
std::vector<float> forestWind(double seconds) {
    const std::size_t frames = madeFrames(seconds, true);
    auto wind = [&](std::uint64_t seed) {
        Mono air = noise(NoiseKind::pink, seed, frames);
        const Mono gust = drift(seed + 1, frames, 0.08, 0.25, 1.0);
        LowPass leaves(500);
        for (std::size_t i = 0; i < frames; ++i) {
            // Stronger gusts are brighter: more of the leaves' rustle passes.
            air[i] = gust[i] * (leaves(air[i]) + 0.4 * gust[i] * air[i]);
        }
        return air;
    };
    Stereo sound = widen(wind(81), wind(83), wind(85));
    Dice dice(87);
    for (double t = dice.between(1, 3); t < seconds + seamSeconds; t += dice.between(2, 7)) {
        Mono& side = dice.next() < 0.5 ? sound.left : sound.right;
        const double base = dice.between(2800, 4200);
        // Gives 2 to 5 notes; 6 only if next() returns exactly 1.
        const int notes = 2 + static_cast<int>(dice.next() * 4);
        for (int note = 0; note < notes; ++note) {
            const std::size_t start = framesFor(t + 0.14 * note);
            // Each note lasts 0.09 s, and notes start 0.14 s apart. x runs 0 → 1 across the note,
            // raising the pitch by up to 35% under a sin(πx) swell.
            const std::size_t length = std::min(framesFor(0.09), side.size() - std::min(start, side.size()));
            double phase = 0;
            for (std::size_t i = 0; i < length; ++i) {
                const double x = static_cast<double>(i) / static_cast<double>(length);
                // Phase is accumulated rather than computed from t, so the rising frequency stays
                // continuous.
                phase += 2 * pi * base * (1.0 + 0.35 * x) / rate;
                side[start + i] += 0.12 * std::sin(pi * x) * std::sin(phase);
            }
        }
    }
    return finish(std::move(sound), seconds, true, 0.45);
}

// A clock: tick and tock once a second each. Exactly periodic, so it loops as it is.
std::vector<float> clockTicks(double seconds) {
    const std::size_t frames = framesFor(seconds);
    Stereo sound{Mono(frames), Mono(frames)};
    // One beat per whole second, each at beat + 0.25 s, alternating tick and tock. With 30 seconds
    // that makes 15 tick-tock pairs, so the end runs into the start.
    for (int beat = 0; beat < static_cast<int>(seconds); ++beat) {
        const bool tick = beat % 2 == 0;
        const std::size_t start = framesFor(0.25 + beat);
        for (auto* side : {&sound.left, &sound.right}) {
            addDrop(*side, start, BandPass(tick ? 3200 : 2600, 3), 1.0, 0.003);
            addRing(*side, start, {{tick ? 2200.0 : 1700.0, 0.15}, {tick ? 4100.0 : 3300.0, 0.05}}, 0.012);
        }
    }
    return finish(std::move(sound), seconds, false, 0.5);
}

// A struck bell: inharmonic partials, each dying away at its own pace, and the strike.
std::vector<float> bell(double seconds) {
    const std::size_t frames = framesFor(seconds);
    Mono ring(frames);
    constexpr double fundamental = 523.25;
    // Each entry is ratio to the fundamental, level, and decay time in seconds.
    const std::vector<std::tuple<double, double, double>> partials{
        {0.5, 0.5, 3.2},   {1.0, 1.0, 2.4},    {1.183, 0.6, 1.9}, {1.506, 0.45, 1.5}, {2.0, 0.5, 1.2},
        {2.514, 0.3, 0.9}, {2.662, 0.25, 0.8}, {3.011, 0.2, 0.6}, {4.166, 0.12, 0.4},
    };
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        double value = 0;
        for (const auto& [ratio, level, decay] : partials) {
            value += level * std::sin(2 * pi * fundamental * ratio * t) * std::exp(-t / decay);
        }
        // A few milliseconds of attack, so the strike does not click.
        ring[i] = value * std::min(1.0, t / 0.002);
    }
    // 10 ms of white noise for the strike, fading linearly to nothing across its length, added
    // over the start of the ring.
    const Mono strike = noise(NoiseKind::white, 91, framesFor(0.01));
    for (std::size_t i = 0; i < strike.size(); ++i) {
        ring[i] += 0.3 * strike[i] * (1.0 - static_cast<double>(i) / static_cast<double>(strike.size()));
    }
    // The end fades to nothing.
    const std::size_t tail = framesFor(0.3);
    // The last 0.3 s is scaled by i / tail, with i counted back from the end, so the final sample
    // is 0.
    for (std::size_t i = 0; i < tail; ++i) ring[frames - 1 - i] *= static_cast<double>(i) / static_cast<double>(tail);
    // The same buffer on both sides: the bell is centred.
    return finish(Stereo{ring, ring}, seconds, false, 0.8);
}

}  // namespace

// A function-local static, built on the first call and shared after; the sounds themselves are
// made only when a generator is called.
const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> all{
        {"chuva-interna", 40, true, [] { return rainIndoors(40); }},
        {"chuva-suave", 45, true, [] { return softRain(45); }},
        {"cafe", 50, true, [] { return cafe(50); }},
        {"floresta-vento", 60, true, [] { return forestWind(60); }},
        {"relogio-tictac", 30, true, [] { return clockTicks(30); }},
        {"sino", 4, false, [] { return bell(4); }},
    };
    return all;
}

}  // namespace kelo::focus_sounds
