#include "app/audio/SoundSynth.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace SoundSynth {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFs = kSampleRate;
constexpr double kInvFs = 1.0 / kFs;
constexpr double kTopPartialHz = 16000;  // partials above this are left out

using Buffer = std::vector<float>;

size_t Samples(double seconds) {
  return static_cast<size_t>(std::lround(std::max(0.0, seconds) * kFs));
}

double MidiHz(double midi) {
  return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// ------------------------------------------------------------ building blocks

// One cycle of a sine, read with linear interpolation (error below 1e-6).
class SineTable {
 public:
  static constexpr int kSize = 4096;
  SineTable() {
    for (int i = 0; i <= kSize; ++i) t_[static_cast<size_t>(i)] = static_cast<float>(std::sin(2 * kPi * i / kSize));
  }
  // `cycles` in [0, 1).
  float At(double cycles) const {
    const double x = cycles * kSize;
    const auto i = static_cast<size_t>(x);
    const auto f = static_cast<float>(x - static_cast<double>(i));
    return t_[i] + (t_[i + 1] - t_[i]) * f;
  }

 private:
  std::array<float, kSize + 1> t_{};
};

const SineTable& Table() {
  static const SineTable t;
  return t;
}

// A sine oscillator whose frequency may change every sample.
class Osc {
 public:
  float Next(double hz) {
    const float v = table_.At(phase_);
    phase_ += hz * kInvFs;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return v;
  }

 private:
  const SineTable& table_ = Table();
  double phase_ = 0;
};

// White noise in [-1, 1) from a fixed seed.
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed ? seed : 1u) {}
  float Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_) * (2.f / 4294967296.f) - 1.f;
  }

 private:
  uint32_t s_;
};

// State-variable band-pass filter whose centre may move every sample.
class BandPass {
 public:
  float Process(float in, double centreHz, float damping) {
    const auto f = static_cast<float>(2.0 * std::sin(kPi * std::min(centreHz, 7000.0) / kFs));
    low_ += f * band_;
    const float high = in - low_ - damping * band_;
    band_ += f * high;
    return band_;
  }

 private:
  float low_ = 0, band_ = 0;
};

// Smooth 0 -> 1 over x in [0, 1]: (1 - cos(pi x)) / 2, which is sin(pi x / 2)
// squared, read from the sine table.
float RiseCurve(double x) {
  const float s = Table().At(std::clamp(x, 0.0, 1.0) * 0.25);
  return s * s;
}

// Exponential glide from `a` to `b` as x goes 0 -> 1.
double Glide(double a, double b, double x) {
  return a * std::pow(b / a, std::clamp(x, 0.0, 1.0));
}

// Adds `n` samples made by `sample(i)` from `start`. With `wrap` the buffer is
// a loop and samples past its end go on from its beginning; otherwise they
// are dropped.
template <class F>
void Add(Buffer& out, size_t start, size_t n, bool wrap, F&& sample) {
  const size_t size = out.size();
  if (size == 0) return;
  size_t idx = wrap ? start % size : start;
  for (size_t i = 0; i < n; ++i, ++idx) {
    if (idx >= size) {
      if (!wrap) return;
      idx = 0;
    }
    out[idx] += sample(i);
  }
}

// Adds gain * e^(-t / decaySec) * sin(2 pi hz t) to dst[0, n), t = i / fs;
// decaySec <= 0 keeps the level. Eight samples are worked on side by side,
// each turned by eight steps at a time, which the compiler vectorises.
void AddSine(float* dst, size_t n, double hz, float gain, double decaySec) {
  constexpr size_t kLanes = 8;
  constexpr int kRenormEvery = 256;
  const double w = 2 * kPi * hz / kFs;
  const double fall = decaySec > 0 ? std::exp(-1.0 / (decaySec * kFs)) : 1.0;
  float c[kLanes], s[kLanes], g[kLanes];
  for (size_t k = 0; k < kLanes; ++k) {
    const double kd = static_cast<double>(k);
    c[k] = static_cast<float>(std::cos(kd * w));
    s[k] = static_cast<float>(std::sin(kd * w));
    g[k] = static_cast<float>(gain * std::pow(fall, kd));
  }
  const auto cw = static_cast<float>(std::cos(kLanes * w)), sw = static_cast<float>(std::sin(kLanes * w));
  const auto fallN = static_cast<float>(std::pow(fall, static_cast<double>(kLanes)));
  size_t i = 0;
  int steps = 0;
  for (; i + kLanes <= n; i += kLanes) {
    for (size_t k = 0; k < kLanes; ++k) dst[i + k] += g[k] * s[k];
    for (size_t k = 0; k < kLanes; ++k) {
      const float nc = c[k] * cw - s[k] * sw;
      const float ns = s[k] * cw + c[k] * sw;
      c[k] = nc;
      s[k] = ns;
      g[k] *= fallN;
    }
    if (++steps == kRenormEvery) {  // keep the turning vectors at unit length
      steps = 0;
      for (size_t k = 0; k < kLanes; ++k) {
        const float r = 1.f / std::sqrt(c[k] * c[k] + s[k] * s[k]);
        c[k] *= r;
        s[k] *= r;
      }
    }
  }
  for (size_t k = 0; i < n; ++i, ++k) dst[i] += g[k] * s[k];
}

// Adds `src` into `out` from `start` (wrapping round a loop, or dropping what
// falls past the end).
void AddInto(Buffer& out, size_t start, const Buffer& src, bool wrap) {
  const size_t size = out.size();
  if (size == 0) return;
  if (wrap) start %= size;
  size_t done = 0;
  while (done < src.size() && start < size) {
    const size_t run = std::min(src.size() - done, size - start);
    float* dst = out.data() + start;
    const float* from = src.data() + done;
    for (size_t i = 0; i < run; ++i) dst[i] += from[i];
    done += run;
    start = wrap ? 0 : size;
  }
}

struct Partial {
  double ratio;  // of the fundamental
  float gain;
  double decay;  // seconds to fall to 1/e
};

// A struck tone: decaying partials over a short smooth attack, faded out over
// the last 20 ms of `lengthSec`.
void AddStruck(Buffer& out, double startSec, double hz, float gain, const std::vector<Partial>& partials,
               double attackSec, double lengthSec, bool wrap = false) {
  const size_t n = Samples(lengthSec);
  Buffer tone(n);
  for (const Partial& p : partials)
    if (hz * p.ratio < kTopPartialHz) AddSine(tone.data(), n, hz * p.ratio, gain * p.gain, p.decay);
  const size_t attack = std::min(n, std::max<size_t>(1, Samples(attackSec)));
  const size_t release = std::min(n, std::max<size_t>(1, std::min(Samples(0.02), n / 4)));
  for (size_t i = 0; i < attack; ++i) tone[i] *= RiseCurve(static_cast<double>(i) / static_cast<double>(attack));
  for (size_t i = 0; i < release; ++i)
    tone[n - 1 - i] *= RiseCurve(static_cast<double>(i) / static_cast<double>(release));
  AddInto(out, Samples(startSec), tone, wrap);
}

// Filtered noise whose band falls from `fromHz` to `toHz`, swelling quickly
// and fading slowly.
void AddSwoosh(Buffer& out, double startSec, double lengthSec, double fromHz, double toHz, float damping, float gain,
               uint32_t seed) {
  Noise noise(seed);
  BandPass first, second;  // two in a row: a clearer band
  const size_t n = Samples(lengthSec);
  const double peakAt = 0.3;
  Add(out, Samples(startSec), n, false, [&](size_t i) {
    const double x = static_cast<double>(i) / static_cast<double>(n);
    const float env = x < peakAt ? RiseCurve(x / peakAt) : 1.f - RiseCurve((x - peakAt) / (1 - peakAt));
    const double centre = Glide(fromHz, toHz, x);
    return gain * env * second.Process(first.Process(noise.Next(), centre, damping), centre, damping);
  });
}

void Fade(Buffer& b, double inSec, double outSec) {
  const size_t ni = std::min(b.size(), Samples(inSec)), no = std::min(b.size(), Samples(outSec));
  for (size_t i = 0; i < ni; ++i) b[i] *= RiseCurve(static_cast<double>(i) / static_cast<double>(ni));
  for (size_t i = 0; i < no; ++i) b[b.size() - 1 - i] *= RiseCurve(static_cast<double>(i) / static_cast<double>(no));
}

void Normalise(Buffer& b, float peak) {
  float m = 0;
  for (float v : b) m = std::max(m, std::fabs(v));
  if (m <= 0) return;
  const float k = peak / m;
  for (float& v : b) v *= k;
}

// A one-shot effect: silent at both ends, peak at `peak` of full scale.
Buffer Finish(Buffer b, float peak, double fadeOutSec) {
  Fade(b, 0.001, fadeOutSec);
  Normalise(b, peak);
  return b;
}

// ------------------------------------------------------------------ clips

// Semitones above C5 of the chain notes: the major scale over two octaves.
constexpr std::array<int, kNoteCount> kNoteSteps = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23};
constexpr double kC5 = 523.2511306011972;

Buffer ChainNote(int index) {
  Buffer b(Samples(0.35));
  // Marimba-like: the bar's overtones sit near 4 and 10 times the
  // fundamental and die away much sooner.
  static const std::vector<Partial> kMarimba = {
      {1, 1.f, 0.20}, {2, 0.10f, 0.08}, {4, 0.30f, 0.045}, {10, 0.07f, 0.015}};
  AddStruck(b, 0, NoteFrequency(index), 1.f, kMarimba, 0.004, 0.35);
  return Finish(std::move(b), 0.5f, 0.03);
}

Buffer PageFlip() {
  Buffer b(Samples(0.3));
  AddSwoosh(b, 0, 0.3, 2800, 600, 0.6f, 1.f, 0x2545F491u);
  return Finish(std::move(b), 0.4f, 0.01);
}

Buffer PageFlipMore() {
  Buffer b(Samples(0.5));
  AddSwoosh(b, 0, 0.3, 5500, 1400, 0.6f, 1.f, 0x9E3779B9u);
  AddSwoosh(b, 0.18, 0.32, 6500, 1200, 0.6f, 1.f, 0x7F4A7C15u);
  return Finish(std::move(b), 0.45f, 0.01);
}

Buffer Button() {
  const double len = 0.08;
  Buffer b(Samples(len));
  Osc osc;
  const auto fall = static_cast<float>(std::exp(-1.0 / (0.018 * kFs)));
  float g = 1.f;
  Add(b, 0, b.size(), false, [&](size_t i) {
    const double x = static_cast<double>(i) / static_cast<double>(b.size());
    const float v = g * osc.Next(Glide(1200, 450, x));
    g *= fall;
    return v;
  });
  // The tap itself: a few milliseconds of bright noise.
  Noise noise(0x51ED270Bu);
  BandPass bp;
  const size_t click = Samples(0.004);
  Add(b, 0, click, false, [&](size_t i) {
    return 0.6f * (1.f - RiseCurve(static_cast<double>(i) / static_cast<double>(click))) *
           bp.Process(noise.Next(), 3500, 1.f);
  });
  return Finish(std::move(b), 0.5f, 0.008);
}

Buffer LevelComplete() {
  Buffer b(Samples(0.9));
  const std::vector<Partial> bright = {{1, 1.f, 0.25}, {2, 0.3f, 0.12}, {3, 0.12f, 0.08}};
  const std::vector<Partial> held = {{1, 1.f, 0.4}, {2, 0.3f, 0.2}, {3, 0.12f, 0.1}};
  const double notes[] = {72, 76, 79};  // C5 E5 G5, then C6 with E6
  for (int i = 0; i < 3; ++i) AddStruck(b, 0.1 * i, MidiHz(notes[i]), 0.8f, bright, 0.003, 0.9);
  AddStruck(b, 0.3, MidiHz(84), 1.f, held, 0.003, 0.6);
  AddStruck(b, 0.3, MidiHz(88), 0.5f, held, 0.003, 0.6);
  return Finish(std::move(b), 0.55f, 0.08);
}

Buffer ScoreTick() {
  Buffer b(Samples(0.15));
  Osc a, h;
  const auto fall = static_cast<float>(std::exp(-1.0 / (0.045 * kFs)));
  float g = 1.f;
  const double attack = 0.002 * kFs;
  Add(b, 0, b.size(), false, [&](size_t i) {
    const double di = static_cast<double>(i);
    const double f = Glide(1400, 2800, di / static_cast<double>(b.size()));
    const float env = g * (di < attack ? RiseCurve(di / attack) : 1.f);
    g *= fall;
    return env * (a.Next(f) + 0.2f * h.Next(2 * f));
  });
  return Finish(std::move(b), 0.45f, 0.01);
}

Buffer Camera() {
  Buffer b(Samples(0.2));
  auto click = [&b](double at, float gain, uint32_t seed) {
    Noise noise(seed);
    float prevIn = 0, hp = 0;  // one-pole high-pass
    float g = gain;
    const auto fall = static_cast<float>(std::exp(-1.0 / (0.005 * kFs)));
    Add(b, Samples(at), Samples(0.03), false, [&](size_t) {
      const float in = noise.Next();
      hp = 0.85f * (hp + in - prevIn);
      prevIn = in;
      const float v = g * hp;
      g *= fall;
      return v;
    });
    Osc thump;
    float t = 0.8f * gain;
    const auto thumpFall = static_cast<float>(std::exp(-1.0 / (0.012 * kFs)));
    Add(b, Samples(at), Samples(0.05), false, [&](size_t) {
      const float v = t * thump.Next(220);
      t *= thumpFall;
      return v;
    });
  };
  click(0.0, 1.f, 0x68E31DA4u);
  click(0.085, 0.7f, 0xB5297A4Du);
  return Finish(std::move(b), 0.5f, 0.01);
}

Buffer NewLevel() {
  Buffer b(Samples(0.8));
  // A bright rising sweep ...
  Osc o1, o2, o3;
  const double sweep = 0.55;
  const size_t n = Samples(sweep);
  Add(b, 0, n, false, [&](size_t i) {
    const double t = static_cast<double>(i) / kFs;
    const double f = Glide(330, 1320, t / sweep);
    const float env = t < 0.1 ? RiseCurve(t / 0.1) : (t < 0.4 ? 1.f : 1.f - RiseCurve((t - 0.4) / (sweep - 0.4)));
    return 0.3f * env * (o1.Next(f) + 0.4f * o2.Next(2 * f) + 0.2f * o3.Next(3 * f));
  });
  // ... that lands on a chime (a bell's partials are not harmonic).
  const std::vector<Partial> bell = {{1, 1.f, 0.25}, {2.76, 0.25f, 0.08}, {5.4, 0.08f, 0.04}};
  AddStruck(b, 0.45, MidiHz(91), 0.6f, bell, 0.002, 0.35);   // G6
  AddStruck(b, 0.45, MidiHz(96), 0.45f, bell, 0.002, 0.35);  // C7
  return Finish(std::move(b), 0.5f, 0.06);
}

// Two crowns: a bright shimmer that rises to a held, royal major chord.
Buffer Crown() {
  Buffer b(Samples(1.1));
  const std::vector<Partial> bell = {{1, 1.f, 0.5}, {2.0, 0.35f, 0.25}, {3.0, 0.15f, 0.12}, {4.2, 0.06f, 0.05}};
  const double sparkle[] = {84, 88, 91, 96};  // C6 E6 G6 C7, one after another
  for (int i = 0; i < 4; ++i) AddStruck(b, 0.055 * i, MidiHz(sparkle[i]), 0.45f, bell, 0.002, 0.5);
  const std::vector<Partial> held = {{1, 1.f, 0.7}, {2, 0.4f, 0.35}, {3, 0.2f, 0.2}, {4, 0.08f, 0.1}};
  const double chord[] = {60, 64, 67, 72};  // C4 E4 G4 C5 under it
  for (double n : chord) AddStruck(b, 0.22, MidiHz(n), 0.5f, held, 0.01, 0.88);
  return Finish(std::move(b), 0.55f, 0.12);
}

// Confetti: the pop of a party popper, a rustle of paper and a quick
// cheerful run of chimes.
Buffer Confetti() {
  Buffer b(Samples(1.3));
  Noise noise(0xC0FFEE11u);
  float prevIn = 0, hp = 0;
  float g = 1.f;
  const auto fall = static_cast<float>(std::exp(-1.0 / (0.012 * kFs)));
  Add(b, 0, Samples(0.08), false, [&](size_t) {
    const float in = noise.Next();
    hp = 0.9f * (hp + in - prevIn);
    prevIn = in;
    const float v = g * hp;
    g *= fall;
    return v;
  });
  Osc thump;
  float t = 0.9f;
  const auto thumpFall = static_cast<float>(std::exp(-1.0 / (0.02 * kFs)));
  Add(b, 0, Samples(0.1), false, [&](size_t i) {
    const float v = t * thump.Next(Glide(260, 90, static_cast<double>(i) / static_cast<double>(Samples(0.1))));
    t *= thumpFall;
    return v;
  });
  AddSwoosh(b, 0.03, 0.9, 7000, 2500, 0.9f, 0.35f, 0x1234ABCDu);
  const std::vector<Partial> chime = {{1, 1.f, 0.3}, {2.76, 0.2f, 0.08}, {5.4, 0.06f, 0.04}};
  const double run[] = {79, 84, 88, 91, 96};  // G5 C6 E6 G6 C7
  for (int i = 0; i < 5; ++i) AddStruck(b, 0.12 + 0.07 * i, MidiHz(run[i]), 0.35f, chime, 0.002, 0.6);
  return Finish(std::move(b), 0.55f, 0.1);
}

// Calm menu music: I-vi-IV-V pads under a soft pentatonic melody, 60 beats a
// minute, four bars of four beats. Everything is drawn on a circular buffer,
// so what rings past the end sounds again at the start and the loop has no
// seam.
Buffer MenuMusic() {
  const double beat = 1.0, bar = 4 * beat, total = 4 * bar;
  Buffer b(Samples(total));
  const size_t size = b.size();
  auto at = [size](double sec) {
    const auto s = static_cast<long long>(std::lround(sec * kFs));
    const auto m = static_cast<long long>(size);
    return static_cast<size_t>(((s % m) + m) % m);
  };

  // Pads: bass plus three chord tones, two slightly detuned sines each;
  // neighbouring chords cross-fade over 1.5 s around the bar line.
  const std::array<std::array<int, 4>, 4> chords = {{
      {48, 60, 64, 67},  // C
      {45, 57, 60, 64},  // Am
      {41, 53, 57, 60},  // F
      {43, 55, 59, 62},  // G
  }};
  const double xfade = 1.5;
  for (size_t c = 0; c < chords.size(); ++c) {
    const double start = static_cast<double>(c) * bar - xfade / 2;
    const double len = bar + xfade;
    Buffer pad(Samples(len));
    for (size_t k = 0; k < 4; ++k) {
      const double hz = MidiHz(chords[c][k]);
      const float gain = k == 0 ? 0.55f : 0.3f;
      AddSine(pad.data(), pad.size(), hz * 1.0009, 0.5f * gain, 0);
      AddSine(pad.data(), pad.size(), hz * 0.9991, 0.5f * gain, 0);
      AddSine(pad.data(), pad.size(), hz * 2, 0.12f * gain, 0);
    }
    const size_t fade = Samples(xfade);
    for (size_t i = 0; i < fade && i < pad.size(); ++i) {
      const float up = RiseCurve(static_cast<double>(i) / static_cast<double>(fade));
      pad[i] *= up;
      pad[pad.size() - 1 - i] *= up;
    }
    AddInto(b, at(start), pad, true);
  }

  // Melody: (beat, note).
  const std::array<std::pair<double, int>, 15> melody = {{
      {0, 76},
      {1, 79},
      {2, 84},
      {3.5, 86},  // E5 G5 C6 D6
      {4, 84},
      {5, 81},
      {6, 79},
      {7.5, 76},  // C6 A5 G5 E5
      {8, 81},
      {9, 84},
      {10, 81},
      {11.5, 79},  // A5 C6 A5 G5
      {12, 79},
      {13, 76},
      {14, 74},  // G5 E5 D5
  }};
  const std::vector<Partial> soft = {{1, 1.f, 0.5}, {2, 0.15f, 0.25}, {3, 0.05f, 0.12}};
  for (const auto& [when, note] : melody) AddStruck(b, when * beat, MidiHz(note), 0.35f, soft, 0.015, 2.5, true);
  Normalise(b, static_cast<float>(std::pow(10.0, -12.0 / 20.0)));  // -12 dBFS
  return b;
}

// A gem or a power-up landing on its counter: a short glassy ting, two
// high struck notes a fifth apart, the second a moment later.
Buffer Gem() {
  Buffer b(Samples(0.3));
  const std::vector<Partial> glass = {{1, 1.f, 0.09}, {2.76, 0.25f, 0.04}, {5.4, 0.08f, 0.02}};
  AddStruck(b, 0, MidiHz(88), 0.5f, glass, 0.001, 0.26);
  AddStruck(b, 0.035, MidiHz(95), 0.35f, glass, 0.001, 0.26);
  return Finish(std::move(b), 0.4f, 0.02);
}

// ------------------------------------------------------------- catalogue

using Maker = std::function<Buffer()>;

const std::vector<std::pair<std::string, Maker>>& Catalogue() {
  static const std::vector<std::pair<std::string, Maker>> c = [] {
    std::vector<std::pair<std::string, Maker>> v;
    for (int i = 1; i <= kNoteCount; ++i) v.emplace_back(std::string("p").append(std::to_string(i)), [i] { return ChainNote(i); });
    v.emplace_back("pageflip", PageFlip);
    v.emplace_back("pageflip_more", PageFlipMore);
    v.emplace_back("btn", Button);
    v.emplace_back("levelcomplete", LevelComplete);
    v.emplace_back("sfx_score", ScoreTick);
    v.emplace_back("camera", Camera);
    v.emplace_back("newlevel", NewLevel);
    v.emplace_back("crown", Crown);
    v.emplace_back("confetti", Confetti);
    v.emplace_back("gem", Gem);
    v.emplace_back("menu", MenuMusic);
    return v;
  }();
  return c;
}

platform::SoundClipData ToClip(const std::string& fullName, const Buffer& b) {
  platform::SoundClipData clip;
  clip.name = fullName;
  clip.sampleRate = kSampleRate;
  clip.samples.resize(b.size());
  for (size_t i = 0; i < b.size(); ++i)
    clip.samples[i] = static_cast<int16_t>(std::lrint(std::clamp(b[i], -1.f, 1.f) * 32767.f));
  return clip;
}

}  // namespace

std::vector<std::string> ClipNames() {
  std::vector<std::string> out;
  for (const auto& [name, make] : Catalogue()) out.push_back(kFolder + name);
  return out;
}

double NoteFrequency(int index) {
  if (index < 1 || index > kNoteCount) return 0;
  return kC5 * std::pow(2.0, kNoteSteps[static_cast<size_t>(index - 1)] / 12.0);
}

platform::SoundClipData Make(const std::string& fullName) {
  const std::string folder(kFolder);
  if (fullName.compare(0, folder.size(), folder) == 0) {
    const std::string shortName = fullName.substr(folder.size());
    for (const auto& [name, make] : Catalogue())
      if (name == shortName) return ToClip(fullName, make());
  }
  platform::SoundClipData none;
  none.name = fullName;
  return none;
}

std::vector<platform::SoundClipData> MakeAll() {
  std::vector<platform::SoundClipData> out;
  for (const auto& [name, make] : Catalogue()) out.push_back(ToClip(kFolder + name, make()));
  return out;
}

}  // namespace SoundSynth

void RegisterSynthesisedClips() {
  // A second scene of the same process finds its clips made already.
  auto& resources = engine::Resources::Get();
  std::vector<std::string> missing;
  for (const std::string& name : SoundSynth::ClipNames())
    if (!resources.Clip(name)) missing.push_back(name);
  if (missing.empty()) return;
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<platform::SoundClipData> clips;
  for (const std::string& name : missing) clips.push_back(SoundSynth::Make(name));
  const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  const size_t count = clips.size();
  for (auto& c : clips) resources.AddClip(std::move(c));
  char line[96];
  std::snprintf(line, sizeof line, "synthesised %zu sound clips in %.1f ms", count, ms);
  engine::Log::Info(line);
}
