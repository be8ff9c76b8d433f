#include "assetgen/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen::synth {
namespace {

using Signal = std::vector<double>;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRateOfC2 = 7093789.2 / (2.0 * 428);
constexpr std::size_t kFadeIn = 16;
constexpr double kHighestHarmonic = 0.45;  // cycles per sample, below the sample's Nyquist

// Deterministic white noise in [-1, 1).
class Noise {
  public:
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

  private:
    std::uint32_t state_ = 0x2545F491u;
};

// One-pole filters; `cutoff` in Hz at `rate`.
class LowPass {
  public:
    LowPass(double cutoff, double rate) : gain_(1.0 - std::exp(-kTwoPi * cutoff / rate)) {}
    double operator()(double x) { return state_ += gain_ * (x - state_); }

  private:
    double gain_;
    double state_ = 0.0;
};

class HighPass {
  public:
    HighPass(double cutoff, double rate) : low_(cutoff, rate) {}
    double operator()(double x) { return x - low_(x); }

  private:
    LowPass low_;
};

// A band-limited oscillator at a fixed pitch: harmonics 1, 1 + step, 1 + 2 step... below
// the sample's Nyquist frequency, harmonic k weighted by weight(k).
class Oscillator {
  public:
    Oscillator(double cyclesPerSample, int step) : cycles_(cyclesPerSample), step_(step) {}
    template <typename Weight>
    double next(Weight weight) {
        double sum = 0.0;
        for (int k = 1; k * cycles_ < kHighestHarmonic; k += step_)
            sum += weight(k) * std::sin(k * phase_);
        phase_ += kTwoPi * cycles_;
        return sum;
    }

  private:
    double cycles_;
    int step_;
    double phase_ = 0.0;
};

// A sine whose pitch may change from sample to sample.
class Sweep {
  public:
    explicit Sweep(double rate) : rate_(rate) {}
    double next(double pitch) {
        const double value = std::sin(phase_);
        phase_ += kTwoPi * pitch / rate_;
        return value;
    }

  private:
    double rate_;
    double phase_ = 0.0;
};

double cyclesPerSample(double pitchAtC2) {
    return pitchAtC2 / kRateOfC2;
}

// Raised-cosine fades at both ends: a short one in, the last eighth out.
void fadeEdges(Signal& x) {
    const std::size_t fadeOut = x.size() / 8;
    for (std::size_t n = 0; n < kFadeIn; ++n)
        x[n] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(n) / kFadeIn);
    for (std::size_t n = 0; n < fadeOut; ++n)
        x[x.size() - 1 - n] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(n) /
                                                    static_cast<double>(fadeOut));
}

// Takes out the mean through a Hann-shaped correction, which keeps both ends at 0.
void removeMean(Signal& x) {
    double mean = 0.0;
    for (double v : x)
        mean += v;
    mean /= static_cast<double>(x.size());
    const double last = static_cast<double>(x.size() - 1);
    for (std::size_t n = 0; n < x.size(); ++n)
        x[n] -= 2.0 * mean * (0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(n) / last));
}

Pcm finish(Signal x, double peak) {
    fadeEdges(x);
    removeMean(x);
    double loudest = 0.0;
    for (double v : x)
        loudest = std::max(loudest, std::abs(v));
    Pcm pcm(x.size());
    std::transform(x.begin(), x.end(), pcm.begin(), [&](double v) {
        return static_cast<std::int8_t>(std::clamp(std::round(v * peak / loudest), -127.0, 127.0));
    });
    return pcm;
}

// Fills a signal of `shape.length` samples from voice(t), t in seconds at the design rate.
template <typename Voice>
Pcm render(const Shape& shape, Voice voice) {
    Signal x(shape.length);
    for (std::size_t n = 0; n < x.size(); ++n)
        x[n] = voice(static_cast<double>(n) / shape.rate);
    return finish(std::move(x), shape.peak);
}

}  // namespace

Pcm kick(const Shape& shape) {
    Sweep sine(shape.rate);
    return render(shape, [&](double t) {
        const double pitch = 46.0 + 125.0 * std::exp(-t / 0.03) + 260.0 * std::exp(-t / 0.004);
        return std::tanh(1.8 * sine.next(pitch)) * std::exp(-t / 0.11);
    });
}

Pcm snare(const Shape& shape) {
    Sweep sine(shape.rate);
    Noise noise;
    HighPass dropLows(900.0, shape.rate);
    LowPass dropHighs(7000.0, shape.rate);
    return render(shape, [&](double t) {
        const double tone = sine.next(185.0 + 90.0 * std::exp(-t / 0.012)) * std::exp(-t / 0.04);
        const double hiss = dropHighs(dropLows(noise.next()));
        return 0.75 * tone + 1.6 * hiss * (std::exp(-t / 0.09) + std::exp(-t / 0.01));
    });
}

Pcm hat(const Shape& shape) {
    constexpr double kMetal[] = {328.5, 487.0, 591.4, 836.3, 864.0, 1280.0};
    Noise noise;
    HighPass first(6500.0, shape.rate), second(6500.0, shape.rate);
    return render(shape, [&](double t) {
        double metal = 0.0;
        for (double f : kMetal)
            metal += std::sin(kTwoPi * f * t) >= 0.0 ? 1.0 : -1.0;
        return second(first(0.15 * metal + noise.next())) * std::exp(-t / 0.022);
    });
}

Pcm bass(const Shape& shape, double pitchAtC2) {
    Oscillator saw(cyclesPerSample(pitchAtC2), 1);
    return render(shape, [&](double t) {
        const double tone = saw.next(
            [&](int k) { return std::exp(-t * (k - 1) * 3.0) / k + (k == 1 ? 0.25 : 0.0); });
        return std::tanh(tone) * std::exp(-t / 0.45) * std::min(1.0, t / 0.003);
    });
}

Pcm lead(const Shape& shape, double pitchAtC2) {
    Oscillator saw(cyclesPerSample(pitchAtC2) * 0.998, 1);
    Oscillator square(cyclesPerSample(pitchAtC2) * 1.002, 2);
    return render(shape, [&](double t) {
        const auto brightness = [&](int k) { return std::exp(-t * (k - 1) * 0.8) / k; };
        const double tone = saw.next(brightness) + 0.5 * square.next(brightness);
        const double swell = std::min(1.0, t / 0.008);
        const double body = 0.7 + 0.3 * std::exp(-t / 0.12);
        return tone * swell * body * std::exp(-t / 1.6);
    });
}

Pcm chords(const Shape& shape, double pitchAtC2) {
    Oscillator square(cyclesPerSample(pitchAtC2), 2);
    Oscillator detuned(cyclesPerSample(pitchAtC2) * 1.004, 2);
    return render(shape, [&](double t) {
        const auto odd = [](int k) { return 1.0 / k; };
        const double tone = square.next(odd) + 0.5 * detuned.next(odd);
        return tone * std::min(1.0, t / 0.003) * std::exp(-t / 0.55);
    });
}

}  // namespace assetgen::synth
