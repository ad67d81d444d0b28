// The shipped sounds in assets/Audio, measured the way a listener would hear them: the soundtrack's
// loudness (gated, K-weighted), the step across its loop point against the steps inside it, and for
// every file the peak (no clipping), the length, and for the effects how little lies below 120 Hz,
// which a phone's speaker cannot play and only strains on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace ts {
namespace {

const std::filesystem::path kAudio = std::filesystem::path(TURNSHARD_SOURCE_DIR) / "assets" / "Audio";

struct Sound {
    int rate = 0;
    int channels = 0;
    std::vector<double> samples;  // interleaved, -1 to 1
    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double Seconds() const { return rate > 0 ? static_cast<double>(Frames()) / rate : 0; }
};

Sound FromShorts(const short* data, std::size_t count, int channels, int rate) {
    Sound s{rate, channels, {}};
    s.samples.reserve(count);
    for (std::size_t i = 0; i < count; ++i) s.samples.push_back(data[i] / 32768.0);
    return s;
}

Sound ReadOgg(const std::filesystem::path& path) {
    int channels = 0, rate = 0;
    short* data = nullptr;
    const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &data);
    if (frames <= 0 || !data) return {};
    Sound s = FromShorts(data, static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels), channels, rate);
    std::free(data);
    return s;
}

// A 16-bit PCM WAV file, as scripts/sounds writes them; anything else gives no sound.
Sound ReadWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return {};
    int channels = 0, rate = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = u32(at + 4);
        if (size > bytes.size() - at - 8) return {};
        if (id == "fmt " && size >= 16) {
            if (u16(at + 8) != 1) return {};
            channels = static_cast<int>(u16(at + 10));
            rate = static_cast<int>(u32(at + 12));
            bits = static_cast<int>(u16(at + 22));
        } else if (id == "data" && bits == 16 && channels > 0) {
            std::vector<short> pcm(size / 2);
            std::memcpy(pcm.data(), bytes.data() + at + 8, pcm.size() * 2);
            return FromShorts(pcm.data(), pcm.size(), channels, rate);
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The K filter of loudness measurement at any rate: a +4 dB high shelf and a high-pass at 38 Hz.
std::vector<Biquad> KFilter(int rate) {
    double k = std::tan(std::numbers::pi * 1681.974450955533 / rate);
    const double q = 0.7071752369554196, vh = std::pow(10.0, 3.999843853973347 / 20);
    const double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    const Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                       2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    k = std::tan(std::numbers::pi * 38.13547087602444 / rate);
    const double q2 = 0.5003270373238773;
    a0 = 1 + k / q2 + k * k;
    const Biquad high{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q2 + k * k) / a0};
    return {shelf, high};
}

// A Butterworth low-pass of the given (even) order at `hz`, as cascaded biquads.
std::vector<Biquad> LowPass(int rate, double hz, int order) {
    std::vector<Biquad> stages;
    const double w = 2 * std::numbers::pi * hz / rate;
    for (int i = 0; i < order / 2; ++i) {
        const double q = 1 / (2 * std::cos(std::numbers::pi * (2 * i + 1) / (2.0 * order)));
        const double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
        stages.push_back({(1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0});
    }
    return stages;
}

// Each channel through the stages; `warmup` frames from the sound's end run first, so that a loop
// is measured as it plays, its end flowing into its start.
std::vector<double> Filtered(const Sound& s, std::vector<Biquad> stages, std::size_t warmup = 0) {
    std::vector<double> out(s.samples.size());
    const std::size_t frames = s.Frames(), ch = static_cast<std::size_t>(s.channels);
    for (std::size_t c = 0; c < ch; ++c) {
        std::vector<Biquad> f = stages;
        const auto run = [&](double x) {
            for (Biquad& b : f) x = b(x);
            return x;
        };
        for (std::size_t i = frames - std::min(warmup, frames); i < frames; ++i) run(s.samples[i * ch + c]);
        for (std::size_t i = 0; i < frames; ++i) out[i * ch + c] = run(s.samples[i * ch + c]);
    }
    return out;
}

double Lufs(double meanSquare) { return -0.691 + 10 * std::log10(std::max(meanSquare, 1e-20)); }

// Mean square of 400 ms blocks every 100 ms, summed over the channels (a mono sound counts twice: it
// comes from both speakers). A sound shorter than a block is measured as one block with silence after.
std::vector<double> BlockPowers(const Sound& s, std::size_t warmup) {
    const std::vector<double> k = Filtered(s, KFilter(s.rate), warmup);
    const std::size_t frames = s.Frames(), ch = static_cast<std::size_t>(s.channels);
    const std::size_t block = static_cast<std::size_t>(s.rate) * 4 / 10, hop = block / 4;
    std::vector<double> sum(frames + 1, 0.0);
    for (std::size_t i = 0; i < frames; ++i) {
        double p = 0;
        for (std::size_t c = 0; c < ch; ++c) p += k[i * ch + c] * k[i * ch + c];
        sum[i + 1] = sum[i] + p * (ch == 1 ? 2 : 1);
    }
    std::vector<double> powers;
    if (frames < block) return {sum[frames] / static_cast<double>(block)};
    for (std::size_t at = 0; at + block <= frames; at += hop)
        powers.push_back((sum[at + block] - sum[at]) / static_cast<double>(block));
    return powers;
}

// Integrated loudness: blocks under -70 LUFS left out, then those 10 LU under the mean of the rest.
double IntegratedLoudness(const Sound& s) {
    std::vector<double> z = BlockPowers(s, static_cast<std::size_t>(s.rate) * 2);
    std::erase_if(z, [](double p) { return Lufs(p) <= -70; });
    if (z.empty()) return -100;
    double mean = 0;
    for (double p : z) mean += p / static_cast<double>(z.size());
    const double gate = Lufs(mean) - 10;
    std::erase_if(z, [&](double p) { return Lufs(p) <= gate; });
    mean = 0;
    for (double p : z) mean += p / static_cast<double>(z.size());
    return Lufs(mean);
}

double LoudestBlock(const Sound& s) {
    const std::vector<double> z = BlockPowers(s, 0);
    return Lufs(*std::max_element(z.begin(), z.end()));
}

double Peak(const Sound& s) {
    double peak = 0;
    for (double x : s.samples) peak = std::max(peak, std::abs(x));
    return peak;
}

// Energy under `hz` against the whole, in dB (an eighth-order low-pass picks it out).
double EnergyBelow(const Sound& s, double hz) {
    const std::vector<double> low = Filtered(s, LowPass(s.rate, hz, 8));
    double lowEnergy = 0, all = 0;
    for (std::size_t i = 0; i < low.size(); ++i) {
        lowEnergy += low[i] * low[i];
        all += s.samples[i] * s.samples[i];
    }
    return 10 * std::log10(std::max(lowEnergy, 1e-30) / all);
}

constexpr double kNoClip = 0.891;  // -1 dBFS: room for a decoder's overshoot

TEST(ShippedSounds, TheSoundtrackIsLongCalmlyLoudUnclippedAndLoopsWithoutASeam) {
    const Sound music = ReadOgg(kAudio / "music.ogg");
    ASSERT_EQ(music.channels, 2);
    ASSERT_EQ(music.rate, 44100);
    EXPECT_GE(music.Seconds(), 180.0) << "three minutes at least before it repeats";
    EXPECT_LE(std::filesystem::file_size(kAudio / "music.ogg"), 3u << 20) << "small enough for the browser";

    const double loudness = IntegratedLoudness(music);
    EXPECT_NEAR(loudness, -20.0, 1.0) << "integrated loudness, LUFS";
    // Steady: the loudness of 3-second stretches, a second apart, keeps within a few LU from the
    // quiet tenth to the loud twentieth.
    std::vector<double> shortTerm;
    {
        const std::vector<double> blocks = BlockPowers(music, 0);  // 400 ms, every 100 ms
        for (std::size_t at = 0; at + 30 <= blocks.size(); at += 10) {
            double sum = 0;
            for (std::size_t i = at; i < at + 30; i += 4) sum += blocks[i];
            shortTerm.push_back(Lufs(sum / 8));
        }
        std::sort(shortTerm.begin(), shortTerm.end());
    }
    const double spread = shortTerm[shortTerm.size() * 95 / 100] - shortTerm[shortTerm.size() / 10];
    EXPECT_LT(spread, 4.0) << "LU between the quiet and the loud stretches";
    EXPECT_LT(Peak(music), kNoClip);

    // The step from the last frame to the first, against the steps within the track: a seam would
    // stand out as one of its largest.
    const std::size_t frames = music.Frames();
    std::vector<double> steps;
    steps.reserve(frames);
    double seam = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t next = (i + 1) % frames;
        double step = 0;
        for (int c = 0; c < 2; ++c)
            step = std::max(step, std::abs(music.samples[next * 2 + c] - music.samples[i * 2 + c]));
        if (next == 0)
            seam = step;
        else
            steps.push_back(step);
    }
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100), steps.end());
    const double usual = steps[steps.size() * 99 / 100];
    EXPECT_LE(seam, usual) << "the step across the loop point, against 99% of the track's steps";
    // Nor a jump in level: the last and the first second are of one loudness.
    double head = 0, tail = 0;
    for (std::size_t i = 0; i < 44100 * 2; ++i) {
        head += music.samples[i] * music.samples[i];
        tail += music.samples[music.samples.size() - 1 - i] * music.samples[music.samples.size() - 1 - i];
    }
    EXPECT_NEAR(10 * std::log10(head / tail), 0.0, 3.0) << "dB between the first and the last second";
    std::printf("music.ogg: %.1f s, %.2f LUFS, %.1f LU from quiet to loud, peak %.2f dBFS, seam step %.4f, "
                "99%% of steps under %.4f\n",
                music.Seconds(), loudness, spread, 20 * std::log10(Peak(music)), seam, usual);
}

TEST(ShippedSounds, EffectsAreShortSoftUnclippedAndHaveNothingBelow120Hz) {
    struct Case {
        const char* file;
        double longest;   // seconds
        double loudness;  // the loudest 400 ms, LUFS, within 1.5 LU
    };
    // Against the music at -20 LUFS played at 0.6 (about -24.4), at the scene's volumes: the click
    // (0.8) and the cues (closeness 0.5, nudge 0.7) a few LU above it, the start and the completion
    // clearly above.
    const Case cases[] = {
        {"click.wav", 0.15, -20}, {"start.wav", 2.0, -17},   {"complete.wav", 2.5, -15},
        {"close.wav", 0.6, -15},  {"nudge.wav", 0.4, -18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Sound s = ReadWav(kAudio / c.file);
        ASSERT_GT(s.Frames(), 0u);
        EXPECT_EQ(s.rate, 44100);
        EXPECT_LT(s.Seconds(), c.longest);
        EXPECT_LT(Peak(s), kNoClip);
        EXPECT_NEAR(LoudestBlock(s), c.loudness, 1.5);
        EXPECT_LT(EnergyBelow(s, 120), -40.0) << "dB of the energy below 120 Hz";
        std::printf("%s: %.3f s, loudest 400 ms %.1f LUFS, peak %.1f dBFS, below 120 Hz %.1f dB\n", c.file,
                    s.Seconds(), LoudestBlock(s), 20 * std::log10(Peak(s)), EnergyBelow(s, 120));
    }
}

// The measure itself, on tones whose loudness is known: a 1 kHz sine at -20 dBFS in one channel of
// two reads -23.0 LUFS; in both, or as a mono sound (heard from both speakers), -20.0.
TEST(ShippedSounds, TheLoudnessMeasureReadsKnownTones) {
    struct Case {
        int channels;
        double dbfs;
        bool bothChannels;
        double lufs;
    };
    for (const Case c : {Case{2, -20, false, -23.0}, Case{2, -20, true, -20.0}, Case{2, -30, true, -30.0},
                         Case{1, -20, false, -20.0}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.dbfs << " dBFS");
        Sound s{44100, c.channels, {}};
        const double a = std::pow(10.0, c.dbfs / 20);
        for (int i = 0; i < 44100 * 5; ++i) {
            const double x = a * std::sin(2 * std::numbers::pi * 1000.0 * i / 44100);
            s.samples.push_back(x);
            if (c.channels == 2) s.samples.push_back(c.bothChannels ? x : 0.0);
        }
        EXPECT_NEAR(IntegratedLoudness(s), c.lufs, 0.1);
    }
}

}  // namespace
}  // namespace ts
