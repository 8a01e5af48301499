// Tarvex's sound synthesiser: writes one of the game's fourteen sounds as an
// Ogg Vorbis file.
//
//     tarvex_synth NAME OUT.ogg
//
// NAME is one of the twelve effects of the sound table or one of
// the two music loops, "soundloop_hm" (the run) and "menu" (the menus).
//
// Everything is computed from fixed numbers: the noise generator has a fixed
// seed, the Ogg stream a fixed serial number and the encoder a fixed quality,
// so the same program writes the same bytes on every build.
//
// The loops are whole bars long and rendered circularly: whatever rings on
// past the last bar (release tails) is added back at the start, so the loop
// point is seamless and the file plays back to back without a click.

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// Signal helpers

struct Noise {  // xorshift32 with a fixed seed: the same hiss every build
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed) {}
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s / 4294967296.0) * 2.0 - 1.0;
    }
};

double midi_hz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Band-limited step correction (polyBLEP) for saw and square waves, so the
// bright waveforms do not alias into harsh whistles.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Osc {
    double phase = 0.0;
    double saw(double hz) {
        double dt = hz / kRate;
        double v = 2.0 * phase - 1.0 - blep(phase, dt);
        advance(dt);
        return v;
    }
    double square(double hz, double duty = 0.5) {
        double dt = hz / kRate;
        double v = phase < duty ? 1.0 : -1.0;
        v += blep(phase, dt);
        double t2 = phase - duty;
        if (t2 < 0) t2 += 1.0;
        v -= blep(t2, dt);
        advance(dt);
        return v;
    }
    double sine(double hz) {
        double v = std::sin(2.0 * kPi * phase);
        advance(hz / kRate);
        return v;
    }
    double triangle(double hz) {
        double v = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        advance(hz / kRate);
        return v;
    }
    void advance(double dt) {
        phase += dt;
        phase -= std::floor(phase);
    }
};

struct OnePole {  // one-pole low-pass
    double y = 0.0;
    double run(double x, double cutoff_hz) {
        double a = 1.0 - std::exp(-2.0 * kPi * cutoff_hz / kRate);
        y += a * (x - y);
        return y;
    }
};

struct HighPass {
    OnePole lp;
    double run(double x, double cutoff_hz) { return x - lp.run(x, cutoff_hz); }
};

// Attack-decay-sustain-release envelope; t and gate length in seconds.
double adsr(double t, double len, double a, double d, double s, double r) {
    double v;
    if (t < a) {
        v = t / a;
    } else if (t < a + d) {
        v = 1.0 - (1.0 - s) * (t - a) / d;
    } else {
        v = s;
    }
    if (t > len) {
        double k = 1.0 - (t - len) / r;
        v *= k > 0 ? k : 0.0;
    }
    return v;
}

// Short fades at both ends of an effect, so it never starts or stops on a
// non-zero sample (no click).
void fade_ends(std::vector<float>& m, double in_s = 0.002, double out_s = 0.01) {
    size_t in = static_cast<size_t>(in_s * kRate), out = static_cast<size_t>(out_s * kRate);
    for (size_t i = 0; i < in && i < m.size(); ++i) m[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out && i < m.size(); ++i)
        m[m.size() - 1 - i] *= static_cast<float>(i) / out;
}

void normalise(std::vector<float>& m, double peak) {
    float mx = 0.0f;
    for (float v : m) mx = std::max(mx, std::fabs(v));
    if (mx <= 0.0f) return;
    float k = static_cast<float>(peak / mx);
    for (float& v : m) v *= k;
}

std::vector<float> buffer(double seconds) {
    return std::vector<float>(static_cast<size_t>(seconds * kRate + 0.5), 0.0f);
}

// ---------------------------------------------------------------------------
// Effects (mono). Each is short, soft-edged and pitched apart from the others
// so that a player can tell them apart without looking.

// A jump: a quick rising "hup" (triangle with a touch of square).
std::vector<float> fx_jump02() {
    auto m = buffer(0.22);
    Osc a, b;
    OnePole lp;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double hz = 330.0 + 700.0 * (1.0 - std::exp(-t / 0.05));
        double env = std::exp(-t / 0.07) * std::min(1.0, t / 0.004);
        double v = 0.8 * a.triangle(hz) + 0.2 * b.square(hz, 0.3);
        m[i] = static_cast<float>(lp.run(v, 4000.0) * env);
    }
    return m;
}

// A lane change: a soft whoosh (band-limited noise that sweeps up and down).
std::vector<float> fx_speedmove() {
    auto m = buffer(0.2);
    Noise nz(0x5eed01);
    OnePole lp;
    HighPass hp;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double x = t / 0.2;
        double cut = 700.0 + 2600.0 * std::sin(kPi * x);
        double env = std::sin(kPi * std::min(1.0, x * 1.15));
        double v = hp.run(lp.run(nz.next(), cut), 300.0);
        m[i] = static_cast<float>(v * env * env);
    }
    return m;
}

// The start dash: a rising, brightening sweep with a final sparkle.
std::vector<float> fx_speedup() {
    auto m = buffer(0.75);
    Osc a, b, c;
    OnePole lp;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double x = t / 0.75;
        double hz = 180.0 * std::pow(2.0, 2.5 * std::min(1.0, x / 0.7));
        double env = std::min(1.0, t / 0.03) * (x < 0.7 ? 1.0 : std::exp(-(t - 0.525) / 0.08));
        double v = 0.5 * a.saw(hz) + 0.5 * b.saw(hz * 1.006);
        v = lp.run(v, 600.0 + 5000.0 * x);
        if (x > 0.6) v += 0.25 * c.sine(midi_hz(96)) * std::exp(-(t - 0.45) / 0.1);
        m[i] = static_cast<float>(v * env);
    }
    return m;
}

// A coin: the classic two-note chime, B5 then E6, on a soft square.
std::vector<float> fx_coin() {
    auto m = buffer(0.36);
    Osc a, b;
    OnePole lp;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double hz = t < 0.06 ? midi_hz(83) : midi_hz(88);
        double env = t < 0.06 ? 1.0 : std::exp(-(t - 0.06) / 0.09);
        env *= std::min(1.0, t / 0.002);
        double v = 0.55 * a.square(hz, 0.5) + 0.45 * b.sine(hz);
        m[i] = static_cast<float>(lp.run(v, 4000.0) * env);
    }
    return m;
}

// A power-up item: a sparkling arpeggio up two octaves.
std::vector<float> fx_getstar() {
    auto m = buffer(0.7);
    const int notes[] = {72, 76, 79, 84, 88, 91};
    Osc o[6];
    for (size_t i = 0; i < m.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        for (int k = 0; k < 6; ++k) {
            double t0 = k * 0.06;
            if (t < t0) continue;
            double e = std::exp(-(t - t0) / 0.16) * std::min(1.0, (t - t0) / 0.003);
            double hz = midi_hz(notes[k]);
            v += e * (0.7 * o[k].sine(hz) + 0.3 * o[k].triangle(hz * 2.0));
        }
        m[i] = static_cast<float>(v);
    }
    return m;
}

// The runner dies: a falling, wobbling "wah-wah-wah-waah".
std::vector<float> fx_dead() {
    auto m = buffer(1.25);
    const double notes[] = {67, 66, 65, 64};
    const double starts[] = {0.0, 0.22, 0.44, 0.66};
    Osc a, tri, vib;
    OnePole lp;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        int k = t < 0.22 ? 0 : t < 0.44 ? 1 : t < 0.66 ? 2 : 3;
        double local = t - starts[k];
        double len = k == 3 ? 0.5 : 0.2;
        double bend = k == 3 ? -3.0 * std::min(1.0, local / 0.5) : 0.0;
        double wob = 0.25 * vib.sine(6.0);
        double hz = midi_hz(notes[k] - 12 + bend + wob);
        double env = adsr(local, len, 0.01, 0.05, 0.8, 0.06);
        double v = 0.5 * a.square(hz, 0.4) + 0.5 * tri.triangle(hz);
        m[i] = static_cast<float>(lp.run(v, 900.0) * env);
    }
    return m;
}

// One count of the start countdown: a clean short beep (A5).
std::vector<float> fx_countdown() {
    auto m = buffer(0.22);
    Osc a, b;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = adsr(t, 0.12, 0.003, 0.02, 0.7, 0.08);
        m[i] = static_cast<float>((0.8 * a.sine(880.0) + 0.2 * b.triangle(1760.0)) * env);
    }
    return m;
}

// The end of the countdown ("START!"): an octave higher, longer, with a fifth.
std::vector<float> fx_runaway() {
    auto m = buffer(0.7);
    Osc a, b, c;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = adsr(t, 0.4, 0.004, 0.05, 0.75, 0.25);
        double v = 0.6 * a.sine(1760.0) + 0.25 * b.sine(1318.5) + 0.15 * c.triangle(880.0);
        m[i] = static_cast<float>(v * env);
    }
    return m;
}

// A button: a small soft "pop".
std::vector<float> fx_button() {
    auto m = buffer(0.08);
    Osc a;
    Noise nz(0xb077);
    OnePole lp;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double hz = 1300.0 * std::exp(-t / 0.03) + 500.0;
        double env = std::exp(-t / 0.022) * std::min(1.0, t / 0.001);
        double v = 0.85 * a.sine(hz) + 0.15 * lp.run(nz.next(), 3000.0) * std::exp(-t / 0.004);
        m[i] = static_cast<float>(v * env);
    }
    return m;
}

// A purchase: a cash-register "ka-ching", a click then two bright bells.
std::vector<float> fx_casher() {
    auto m = buffer(0.9);
    Noise nz(0xca5);
    Osc b1, b2, b3, b4;
    HighPass hp;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double click = t < 0.03 ? hp.run(nz.next(), 2000.0) * std::exp(-t / 0.008) : 0.0;
        double v = 0.5 * click;
        if (t > 0.07) {
            double u = t - 0.07;
            double e = std::exp(-u / 0.25) * std::min(1.0, u / 0.002);
            // bell: partials at inharmonic ratios
            v += e * (0.45 * b1.sine(2093.0) + 0.25 * b2.sine(2093.0 * 2.76) +
                      0.15 * b3.sine(2637.0) + 0.1 * b4.sine(2637.0 * 2.4));
        }
        m[i] = static_cast<float>(v);
    }
    return m;
}

// A hit that costs a heart: a dull thump with a short buzz, falling.
std::vector<float> fx_damage() {
    auto m = buffer(0.4);
    Osc a, b;
    Noise nz(0xda3a);
    OnePole lp, lpn;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double hz = 90.0 + 160.0 * std::exp(-t / 0.06);
        double env = std::exp(-t / 0.12) * std::min(1.0, t / 0.002);
        double v = 0.6 * a.sine(hz) + 0.3 * lp.run(b.square(hz * 1.5, 0.5), 900.0);
        v += 0.25 * lpn.run(nz.next(), 1200.0) * std::exp(-t / 0.03);
        m[i] = static_cast<float>(v * env);
    }
    return m;
}

// A start item chosen or dropped before the run: two quick rising blips.
std::vector<float> fx_select() {
    auto m = buffer(0.16);
    Osc a;
    OnePole lp;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double hz = t < 0.06 ? midi_hz(76) : midi_hz(83);
        double local = t < 0.06 ? t : t - 0.06;
        double env = std::exp(-local / 0.04) * std::min(1.0, local / 0.002);
        m[i] = static_cast<float>(lp.run(a.triangle(hz), 6000.0) * env);
    }
    return m;
}

// ---------------------------------------------------------------------------
// Music: a tiny sequencer that renders notes into a circular stereo buffer.

struct Song {
    double bpm;
    int bars;
    size_t length;            // samples of the loop (whole bars)
    std::vector<float> l, r;  // loop plus room for tails, folded at the end
    explicit Song(double bpm_, int bars_) : bpm(bpm_), bars(bars_) {
        double beat = 60.0 / bpm;
        length = static_cast<size_t>(std::llround(bars * 4 * beat * kRate));
        l.assign(length + 4 * kRate, 0.0f);
        r.assign(length + 4 * kRate, 0.0f);
    }
    size_t at(double beats) const {
        return static_cast<size_t>(std::llround(beats * 60.0 / bpm * kRate));
    }
    double beat_s() const { return 60.0 / bpm; }
    // add a mono voice starting at `beats`, rendered by f(t) for `seconds`
    void add(double beats, double seconds, double gain, double pan,
             const std::function<double(double)>& f) {
        size_t s0 = at(beats);
        size_t n = static_cast<size_t>(seconds * kRate);
        double gl = gain * std::cos((pan + 1.0) * kPi / 4.0);
        double gr = gain * std::sin((pan + 1.0) * kPi / 4.0);
        for (size_t i = 0; i < n && s0 + i < l.size(); ++i) {
            double v = f(static_cast<double>(i) / kRate);
            l[s0 + i] += static_cast<float>(v * gl);
            r[s0 + i] += static_cast<float>(v * gr);
        }
    }
    // fold the tails past the loop end back onto the start, limit, normalise
    void finish(double peak) {
        for (size_t i = length; i < l.size(); ++i) {
            l[i - length] += l[i];
            r[i - length] += r[i];
        }
        l.resize(length);
        r.resize(length);
        float mx = 0.0f;
        for (size_t i = 0; i < length; ++i) {
            l[i] = static_cast<float>(std::tanh(l[i] * 1.2) / 1.2);
            r[i] = static_cast<float>(std::tanh(r[i] * 1.2) / 1.2);
            mx = std::max(mx, std::max(std::fabs(l[i]), std::fabs(r[i])));
        }
        float k = mx > 0.0f ? static_cast<float>(peak / mx) : 1.0f;
        for (size_t i = 0; i < length; ++i) {
            l[i] *= k;
            r[i] *= k;
        }
    }
};

// Instruments: each returns a voice function of time for one note.
std::function<double(double)> kick() {
    auto o = std::make_shared<Osc>();
    return [o](double t) {
        double hz = 45.0 + 110.0 * std::exp(-t / 0.03);
        return o->sine(hz) * std::exp(-t / 0.16) * std::min(1.0, t / 0.001);
    };
}

std::function<double(double)> snare(uint32_t seed) {
    auto nz = std::make_shared<Noise>(seed);
    auto o = std::make_shared<Osc>();
    auto hp = std::make_shared<HighPass>();
    auto lp = std::make_shared<OnePole>();
    return [nz, o, hp, lp](double t) {
        double n = lp->run(hp->run(nz->next(), 900.0), 6000.0) * std::exp(-t / 0.09);
        double tone = o->sine(190.0) * std::exp(-t / 0.04);
        return (0.8 * n + 0.45 * tone) * std::min(1.0, t / 0.001);
    };
}

std::function<double(double)> hat(uint32_t seed, double decay) {
    auto nz = std::make_shared<Noise>(seed);
    auto hp = std::make_shared<HighPass>();
    auto lp = std::make_shared<OnePole>();
    return [nz, hp, lp, decay](double t) {
        return lp->run(hp->run(nz->next(), 7000.0), 12000.0) * std::exp(-t / decay);
    };
}

std::function<double(double)> bass(double note, double gate) {
    auto a = std::make_shared<Osc>();
    auto b = std::make_shared<Osc>();
    auto lp = std::make_shared<OnePole>();
    double hz = midi_hz(note);
    return [a, b, lp, hz, gate](double t) {
        double env = adsr(t, gate, 0.004, 0.08, 0.6, 0.05);
        double cut = 300.0 + 1400.0 * std::exp(-t / 0.08);
        double v = 0.7 * a->saw(hz) + 0.3 * b->square(hz * 0.5, 0.5);
        return lp->run(v, cut) * env;
    };
}

std::function<double(double)> lead(double note, double gate) {
    auto a = std::make_shared<Osc>();
    auto vib = std::make_shared<Osc>();
    auto lp = std::make_shared<OnePole>();
    double base = note;
    return [a, vib, lp, base, gate](double t) {
        double v_depth = t > 0.15 ? 0.12 : 0.0;
        double hz = midi_hz(base + v_depth * vib->sine(5.5));
        double env = adsr(t, gate, 0.005, 0.1, 0.7, 0.08);
        return lp->run(a->square(hz, 0.25), 3200.0) * env;
    };
}

std::function<double(double)> arp(double note, double gate) {
    auto a = std::make_shared<Osc>();
    auto lp = std::make_shared<OnePole>();
    double hz = midi_hz(note);
    return [a, lp, hz, gate](double t) {
        double env = adsr(t, gate, 0.002, 0.05, 0.3, 0.04);
        return lp->run(a->square(hz, 0.5), 2500.0) * env;
    };
}

std::function<double(double)> pad(double note, double gate) {
    auto a = std::make_shared<Osc>();
    auto b = std::make_shared<Osc>();
    auto lp = std::make_shared<OnePole>();
    double hz = midi_hz(note);
    return [a, b, lp, hz, gate](double t) {
        double env = adsr(t, gate, 0.25, 0.3, 0.8, 0.6);
        double v = 0.5 * a->saw(hz * 0.997) + 0.5 * b->saw(hz * 1.003);
        return lp->run(v, 1100.0) * env;
    };
}

// a soft electric piano: a sine carrier with a decaying sine modulator
std::function<double(double)> epiano(double note, double gate) {
    auto c = std::make_shared<Osc>();
    auto mdl = std::make_shared<Osc>();
    double hz = midi_hz(note);
    return [c, mdl, hz, gate](double t) {
        double index = 1.6 * std::exp(-t / 0.25);
        double m = mdl->sine(hz) * index;
        c->phase += m / (2.0 * kPi * 40.0);  // gentle phase modulation
        c->phase -= std::floor(c->phase);
        double env = adsr(t, gate, 0.004, 0.6, 0.35, 0.35);
        return c->sine(hz) * env;
    };
}

std::function<double(double)> bell(double note, double gate) {
    auto a = std::make_shared<Osc>();
    auto b = std::make_shared<Osc>();
    double hz = midi_hz(note);
    return [a, b, hz, gate](double t) {
        double env = std::exp(-t / (0.35 + gate * 0.25)) * std::min(1.0, t / 0.003);
        return (0.8 * a->sine(hz) + 0.2 * b->sine(hz * 3.0) * std::exp(-t / 0.15)) * env;
    };
}

struct Note {
    double beat, midi, len;
};

// The run: 140 bpm, 16 bars (exactly 27.43 s), A minor, driving.
void soundloop_hm(std::vector<float>& l, std::vector<float>& r) {
    Song s(140.0, 16);
    const double beat = s.beat_s();
    // chords by bar: roots for the bass, triads for the arpeggio and pad
    const int roots[8] = {45, 41, 48, 43, 45, 41, 48, 40};  // A F C G A F C E
    const int triads[8][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62},
                              {57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {56, 59, 64}};
    const std::vector<Note> melody = {
        {0, 76, 1},     {1, 81, .5},    {1.5, 79, .5},  {2, 76, 1},      {3, 72, 1},      // Am
        {4, 77, 1.5},   {5.5, 76, .5},  {6, 72, 1},     {7, 69, 1},                       // F
        {8, 67, .5},    {8.5, 72, .5},  {9, 76, 1},     {10, 79, 1.5},   {11.5, 76, .5},  // C
        {12, 74, 1},    {13, 71, 1},    {14, 74, .5},   {14.5, 79, 1.5},                  // G
        {16, 76, 1},    {17, 81, .5},   {17.5, 83, .5}, {18, 84, 1},     {19, 83, .5},
        {19.5, 81, .5}, {20, 81, 1},    {21, 77, 1},    {22, 72, 1},     {23, 77, 1},  // F
        {24, 76, 1},    {25, 79, 1},    {26, 84, 1},    {27, 79, 1},                   // C
        {28, 80, 1.5},  {29.5, 76, .5}, {30, 71, 2}};                                  // E
    uint32_t seed = 1;
    for (int bar = 0; bar < 16; ++bar) {
        int c = bar % 8;
        double b0 = bar * 4.0;
        bool second_half = bar >= 8;
        // drums
        for (int k = 0; k < 4; ++k) {
            if (k == 0 || k == 2) s.add(b0 + k, 0.4, 0.9, 0.0, kick());
            if (k == 1 || k == 3) s.add(b0 + k, 0.3, 0.45, 0.05, snare(seed++));
        }
        if (bar % 4 == 3) s.add(b0 + 3.5, 0.3, 0.3, -0.05, snare(seed++));
        if (second_half && bar % 2 == 1) s.add(b0 + 2.5, 0.4, 0.7, 0.0, kick());
        int hats = second_half ? 16 : 8;
        for (int k = 0; k < hats; ++k) {
            double g = (k % (hats / 4) == 0) ? 0.16 : 0.1;
            s.add(b0 + k * 4.0 / hats, 0.08, g, 0.35, hat(seed++, 0.025));
        }
        // bass: eighth notes on the root, octave jump on the off-beats
        for (int k = 0; k < 8; ++k) {
            double note = roots[c] + ((k % 2) ? 12 : 0);
            s.add(b0 + k * 0.5, 0.5 * beat, 0.42, -0.05, bass(note, 0.42 * beat));
        }
        // arpeggio: sixteenths over the triad, two octaves
        for (int k = 0; k < 16; ++k) {
            int idx = k % 6;
            static const int pattern[6] = {0, 1, 2, 3, 2, 1};
            int p = pattern[idx];
            double note = p < 3 ? triads[c][p] + 12 : triads[c][0] + 24;
            s.add(b0 + k * 0.25, 0.25 * beat, second_half ? 0.1 : 0.075, 0.4,
                  arp(note, 0.18 * beat));
        }
        // pad holds the chord
        for (int v = 0; v < 3; ++v)
            s.add(b0, 4 * beat + 0.7, 0.06, -0.4 + 0.4 * v, pad(triads[c][v], 4 * beat - 0.05));
    }
    // lead melody: 8 bars, played twice (the second time with an octave below)
    for (int rep = 0; rep < 2; ++rep) {
        for (const Note& n : melody) {
            double b = rep * 32 + n.beat;
            s.add(b, n.len * beat + 0.2, 0.2, -0.15, lead(n.midi, n.len * beat * 0.9));
            if (rep == 1)
                s.add(b, n.len * beat + 0.2, 0.09, 0.2, lead(n.midi - 12, n.len * beat * 0.9));
        }
    }
    s.finish(0.72);
    l = s.l;
    r = s.r;
}

// The menus: 100 bpm, 12 bars (exactly 28.8 s), C major, relaxed.
void menu(std::vector<float>& l, std::vector<float>& r) {
    Song s(100.0, 12);
    const double beat = s.beat_s();
    const int roots[12] = {36, 45, 41, 43, 36, 40, 41, 43, 45, 41, 43, 36};
    const int chords[12][3] = {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {59, 62, 67},
                               {60, 64, 67}, {59, 64, 67}, {57, 60, 65}, {59, 62, 67},
                               {57, 60, 64}, {57, 60, 65}, {59, 62, 67}, {60, 64, 67}};
    const std::vector<Note> melody = {
        {0, 76, 1.5},  {1.5, 79, .5},  {2, 84, 2},                     // C
        {4, 81, 1},    {5, 79, 1},     {6, 76, 2},                     // Am
        {8, 77, 1},    {9, 81, 1},     {10, 84, 1},   {11, 81, 1},     // F
        {12, 79, 3},   {15, 74, 1},                                    // G
        {16, 76, 1},   {17, 79, 1},    {18, 84, 1.5}, {19.5, 83, .5},  // C
        {20, 83, 1},   {21, 79, 1},    {22, 76, 2},                    // Em
        {24, 81, 1},   {25, 84, 1},    {26, 81, 1},   {27, 77, 1},     // F
        {28, 79, 2},   {30, 83, 1},    {31, 86, 1},                    // G
        {32, 84, 1.5}, {33.5, 83, .5}, {34, 81, 2},                    // Am
        {36, 81, 1},   {37, 79, 1},    {38, 77, 1},   {39, 81, 1},     // F
        {40, 79, 1},   {41, 83, 1},    {42, 86, 2},                    // G
        {44, 84, 3}};                                                  // C
    uint32_t seed = 77;
    for (int bar = 0; bar < 12; ++bar) {
        double b0 = bar * 4.0;
        // broken chords on the electric piano, eighth notes
        static const int order[8] = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int k = 0; k < 8; ++k) {
            double note = chords[bar][order[k]] - (k == 0 ? 12 : 0);
            s.add(b0 + k * 0.5, 1.2, 0.16, (k % 2) ? 0.3 : -0.3, epiano(note, 0.45 * beat));
        }
        // bass: root on 1 and fifth on 3
        s.add(b0, 2 * beat, 0.32, 0.0, bass(roots[bar], 1.7 * beat));
        s.add(b0 + 2, 2 * beat, 0.28, 0.0, bass(roots[bar] + 7, 1.7 * beat));
        // soft kick on 1, rim-like snare on 3, shaker on eighths
        s.add(b0, 0.4, 0.45, 0.0, kick());
        s.add(b0 + 2, 0.3, 0.14, 0.1, snare(seed++));
        for (int k = 0; k < 8; ++k)
            s.add(b0 + k * 0.5, 0.1, (k % 2) ? 0.05 : 0.08, -0.4, hat(seed++, 0.04));
    }
    for (const Note& n : melody)
        s.add(n.beat, n.len * beat + 1.2, 0.2, 0.1, bell(n.midi, n.len * beat));
    s.finish(0.66);
    l = s.l;
    r = s.r;
}

// ---------------------------------------------------------------------------
// Ogg Vorbis output

bool write_ogg(const char* path, const std::vector<float>& left, const std::vector<float>* right,
               float quality, int serial) {
    int channels = right ? 2 : 1;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, kRate, quality) != 0) {
        std::fprintf(stderr, "tarvex_synth: vorbis_encode_init_vbr failed\n");
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "Tarvex");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::fprintf(stderr, "tarvex_synth: cannot write %s\n", path);
        return false;
    }
    bool ok = true;
    auto put = [&](const ogg_page& pg) {
        if (std::fwrite(pg.header, 1, pg.header_len, f) != static_cast<size_t>(pg.header_len) ||
            std::fwrite(pg.body, 1, pg.body_len, f) != static_cast<size_t>(pg.body_len))
            ok = false;
    };
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    ogg_page pg;
    while (ogg_stream_flush(&os, &pg) != 0) put(pg);

    const size_t total = left.size();
    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        size_t n = std::min(chunk, total - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                buf[0][i] = left[pos + i];
                if (right) buf[1][i] = (*right)[pos + i];
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &pg) != 0) {
                    put(pg);
                    if (ogg_page_eos(&pg)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "tarvex_synth: write error on %s\n", path);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarvex_synth NAME OUT.ogg\n");
        return 2;
    }
    const std::string name = argv[1];
    const std::map<std::string, std::vector<float> (*)()> effects = {
        {"jump02", fx_jump02},       {"speedmove", fx_speedmove}, {"speedup", fx_speedup},
        {"coin", fx_coin},           {"getstar", fx_getstar},     {"dead", fx_dead},
        {"countdown", fx_countdown}, {"runaway", fx_runaway},     {"button", fx_button},
        {"casher", fx_casher},       {"damage", fx_damage},       {"select", fx_select}};
    // a fixed, distinct serial number per file (a hash of its name)
    uint32_t hash = 0x7a4e;  // unsigned: wraps by definition
    for (char c : name) hash = hash * 31u + static_cast<unsigned char>(c);
    const int serial = static_cast<int>(hash & 0x7fffffffu);

    if (name == "soundloop_hm" || name == "menu") {
        std::vector<float> l, r;
        if (name == "menu")
            menu(l, r);
        else
            soundloop_hm(l, r);
        return write_ogg(argv[2], l, &r, 0.35f, serial) ? 0 : 1;
    }
    auto it = effects.find(name);
    if (it == effects.end()) {
        std::fprintf(stderr, "tarvex_synth: no sound called %s\n", name.c_str());
        return 2;
    }
    std::vector<float> m = it->second();
    fade_ends(m);
    // Peak levels balanced by ear for their character: buzzy or frequent
    // sounds (coin, button, the fall) sit lower than soft ones (the thump).
    const std::map<std::string, double> peak = {
        {"jump02", 0.6},  {"speedmove", 0.55}, {"speedup", 0.5},    {"coin", 0.45},
        {"getstar", 0.6}, {"dead", 0.5},       {"countdown", 0.55}, {"runaway", 0.55},
        {"button", 0.5},  {"casher", 0.55},    {"damage", 0.7},     {"select", 0.5}};
    normalise(m, peak.at(name));
    return write_ogg(argv[2], m, nullptr, 0.4f, serial) ? 0 : 1;
}
