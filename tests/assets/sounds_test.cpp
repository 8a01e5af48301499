// The fourteen sound files under "ogg/": each is a valid Ogg
// Vorbis stream; effects are short, the two music loops last at least 20 s
// and join end to start without a click.

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "asset_sources.h"

namespace tarvex_assets {
namespace {

const char* const kEffects[] = {"jump02",    "speedmove", "speedup", "coin",   "getstar", "dead",
                                "countdown", "runaway",   "button",  "casher", "damage",  "select"};
const char* const kLoops[] = {"soundloop_hm", "menu"};

struct Decoded {
    bool ok = false;
    int channels = 0;
    long rate = 0;
    std::vector<float> mono;  // channels averaged
};

Decoded decode(const std::string& name) {
    Decoded d;
    std::string path = (asset_dir() / "ogg" / (name + ".ogg")).string();
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return d;
    vorbis_info* vi = ov_info(&vf, -1);
    d.channels = vi->channels;
    d.rate = vi->rate;
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    d.mono.reserve(total > 0 ? static_cast<size_t>(total) : 0);
    for (;;) {
        float** pcm;
        int section;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return d;
        }
        if (n == 0) break;
        for (long i = 0; i < n; ++i) {
            float s = 0;
            for (int c = 0; c < d.channels; ++c) s += pcm[c][i];
            d.mono.push_back(s / d.channels);
        }
    }
    ov_clear(&vf);
    d.ok = total == static_cast<ogg_int64_t>(d.mono.size());
    return d;
}

double seconds(const Decoded& d) {
    return static_cast<double>(d.mono.size()) / d.rate;
}

float peak(const Decoded& d) {
    float m = 0;
    for (float v : d.mono) m = std::max(m, std::fabs(v));
    return m;
}

TEST(Sounds, EffectsAreShortValidVorbis) {
    for (const char* name : kEffects) {
        SCOPED_TRACE(name);
        Decoded d = decode(name);
        ASSERT_TRUE(d.ok) << "ogg/" << name << ".ogg is missing or not Ogg Vorbis";
        EXPECT_EQ(d.rate, 44100);
        EXPECT_GE(seconds(d), 0.05);
        EXPECT_LE(seconds(d), 1.5);
        float p = peak(d);
        EXPECT_GT(p, 0.2f) << "too quiet to hear";
        EXPECT_LT(p, 0.95f) << "clips";
        // begins and ends softly (no click at either end)
        EXPECT_LT(std::fabs(d.mono.front()), 0.05f);
        EXPECT_LT(std::fabs(d.mono.back()), 0.05f);
    }
}

TEST(Sounds, EffectsAreDistinct) {
    // no two effects are the same recording: compare lengths and energy
    std::vector<std::pair<size_t, double>> sig;
    for (const char* name : kEffects) {
        Decoded d = decode(name);
        ASSERT_TRUE(d.ok) << name;
        double e = 0;
        for (float v : d.mono) e += v * v;
        sig.emplace_back(d.mono.size(), e);
    }
    for (size_t i = 0; i < sig.size(); ++i)
        for (size_t j = i + 1; j < sig.size(); ++j)
            EXPECT_FALSE(sig[i].first == sig[j].first &&
                         std::fabs(sig[i].second - sig[j].second) < 1e-3)
                << kEffects[i] << " and " << kEffects[j] << " look identical";
}

TEST(Sounds, LoopsAreLongAndSeamless) {
    for (const char* name : kLoops) {
        SCOPED_TRACE(name);
        Decoded d = decode(name);
        ASSERT_TRUE(d.ok) << "ogg/" << name << ".ogg is missing or not Ogg Vorbis";
        EXPECT_EQ(d.channels, 2);
        EXPECT_EQ(d.rate, 44100);
        EXPECT_GE(seconds(d), 20.0);
        EXPECT_LE(seconds(d), 120.0);
        EXPECT_LT(peak(d), 0.95f);
        // the jump from the last sample back to the first is no bigger than
        // the signal's ordinary steps
        std::vector<float> steps;
        for (size_t i = 1; i < d.mono.size(); ++i)
            steps.push_back(std::fabs(d.mono[i] - d.mono[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        float p99 = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::fabs(d.mono.front() - d.mono.back()), p99) << "click at the loop point";
    }
}

}  // namespace
}  // namespace tarvex_assets
