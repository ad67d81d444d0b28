// The browser's mixer: Web Audio behind the audio layer's mixer seam (platform/audio/MixerBackend.h).
//
// Sounds are decoded here, at load, into 16-bit stereo at kRate (WAV: 8 or 16-bit PCM; OGG: stb_vorbis),
// so that a clip's length is known at once, as the audio layer expects. The page side (the EM_JS
// functions below) keeps one AudioContext, one gain node per channel and, per sound, an AudioBuffer
// made from its samples on first play. Browsers start an AudioContext only after a touch or a click:
// the page resumes it on the first one (index.html), and sounds started before then are heard from
// that moment, their positions having run on as the game's own state says.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "platform/audio/MixerBackend.h"
#include "platform/backend/web/audio/WebSoundFetch.h"

namespace ts {

// 16-bit stereo samples at kRate; a sound the browser decoded itself (FetchSound) holds none here, only
// its length, and its samples stay on the page.
struct MixerSound {
    std::vector<std::int16_t> samples;  // interleaved stereo
    std::uint32_t frames = 0;
};

}  // namespace ts

// clang-format off
EM_JS(int, ts_mixer_open, (int rate), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
        // The channels array is indexed by mixer channel number. The buffers map is keyed by the
        // Mix_Chunk's address in the program's memory, so an entry is only right while that chunk
        // is alive.
        const mixer = { context: new Context({sampleRate: rate}), channels: [], buffers: new Map() };
        Module.turnshardMixer = mixer;
        // Runs after the mixer is set on Module, so the hook can already find it there.
        if (Module.turnshardStartSound) Module.turnshardStartSound();
        return 1;
    } catch (e) {
        // The constructor can throw, for example on a sample rate the browser refuses. The 0
        // becomes -1 from Mix_OpenAudioDevice.
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(void, ts_mixer_close, (), {
    const mixer = Module.turnshardMixer;
    if (!mixer) return;
    for (const channel of mixer.channels) if (channel && channel.source) try { channel.source.stop(); } catch (e) {}
    mixer.context.close();
    Module.turnshardMixer = null;
});
// clang-format on

// clang-format off
EM_JS(void, ts_mixer_channels, (int count), {
    const mixer = Module.turnshardMixer;
    if (!mixer) return;
    while (mixer.channels.length < count) {
        // The gain node lives as long as the channel, while a source node can be started only once
        // and is replaced at every play. Volume sits on the gain, so it carries over from one
        // sound to the next.
        const gain = mixer.context.createGain();
        gain.connect(mixer.context.destination);
        mixer.channels.push({ gain: gain, source: null, chunk: 0 });
    }
});
// clang-format on

// clang-format off
EM_JS(void, ts_mixer_halt, (int channel), {
    const mixer = Module.turnshardMixer;
    const entry = mixer && mixer.channels[channel];
    if (!entry || !entry.source) return;
    try { entry.source.stop(); } catch (e) {}
    entry.source.disconnect();
    entry.source = null;
    entry.chunk = 0;
});
// clang-format on

// clang-format off
EM_JS(void, ts_mixer_play, (int channel, const void* chunk, const std::int16_t* samples, int frames, int rate,
                            int loop), {
    const mixer = Module.turnshardMixer;
    const entry = mixer && mixer.channels[channel];
    if (!entry) return;
    let buffer = mixer.buffers.get(chunk);
    if (!buffer) {
        // createBuffer throws on a length of 0, so an empty chunk gets one silent frame.
        buffer = mixer.context.createBuffer(2, Math.max(frames, 1), rate);
        const left = buffer.getChannelData(0);
        const right = buffer.getChannelData(1);
        // The pointer is a byte address and HEAP16 counts 16-bit elements, hence the shift by one:
        // address 4096 is element 2048. The subarray is a view, not a copy, so it is read out here
        // and not kept.
        const pcm = HEAP16.subarray(samples >> 1, (samples >> 1) + frames * 2);
        for (let i = 0; i < frames; ++i) {
            // Web Audio wants one float array per side in the range -1 to 1, so interleaved
            // samples are split and scaled: -32768 becomes -1 and 16384 becomes 0.5.
            left[i] = pcm[2 * i] / 32768;
            right[i] = pcm[2 * i + 1] / 32768;
        }
        mixer.buffers.set(chunk, buffer);
    }
    if (entry.source) try { entry.source.stop(); } catch (e) {}
    const source = mixer.context.createBufferSource();
    source.buffer = buffer;
    source.loop = loop != 0;
    source.connect(entry.gain);
    source.start();
    entry.source = source;
    entry.chunk = chunk;
});
// clang-format on

// clang-format off
EM_JS(void, ts_mixer_expire, (int channel, int milliseconds), {
    const mixer = Module.turnshardMixer;
    const entry = mixer && mixer.channels[channel];
    if (!entry || !entry.source) return;
    entry.source.loop = false;
    try { entry.source.stop(mixer.context.currentTime + milliseconds / 1000); } catch (e) {}
});
// clang-format on

// clang-format off
EM_JS(void, ts_mixer_volume, (int channel, double volume), {
    const mixer = Module.turnshardMixer;
    const entry = mixer && mixer.channels[channel];
    if (entry) entry.gain.gain.value = volume;
});
// clang-format on

// clang-format off
// The whole mixer holds and goes on together: what the game's pause means.
EM_JS(void, ts_mixer_pause, (int paused), {
    const mixer = Module.turnshardMixer;
    if (!mixer) return;
    mixer.paused = paused != 0;
    if (paused) mixer.context.suspend(); else if (mixer.started) mixer.context.resume();
});
// clang-format on

// clang-format off
EM_JS(void, ts_mixer_forget, (const void* chunk), {
    const mixer = Module.turnshardMixer;
    if (!mixer) return;
    mixer.buffers.delete(chunk);
    for (const entry of mixer.channels) {
        // A channel keeps its source and chunk after the sound has run out, so this also clears
        // channels that are already silent.
        if (entry.chunk !== chunk || !entry.source) continue;
        try { entry.source.stop(); } catch (e) {}
        entry.source.disconnect();
        entry.source = null;
        entry.chunk = 0;
    }
});
// clang-format on

namespace {

constexpr int kRate = 44100;
// Checked while a file is being read and before a memory block is copied, so neither decoder sees
// more than this.
constexpr std::size_t kMaxSoundBytes = 64u << 20;  // a file beyond this is not one of ours
// Comes to 52,920,000 frames, about 212 million bytes at 4 bytes a frame, so a chunk's length fits
// both its Uint32 alen and the int frame count given to the page.
constexpr std::size_t kMaxFrames = static_cast<std::size_t>(kRate) * 60 * 20;  // twenty minutes

// Set only while the page side has a mixer; the calls below test it before they reach for the
// page.
bool opened = false;
// The bound for every channel number passed in. It goes back to 0 on open and close, so channels
// must be allocated again after each open.
int channelCount = 0;

// Built byte by byte, as a chunk's fields need not be aligned. The top byte is widened to unsigned
// before its shift, since 0x80 or more shifted by 24 would not fit an int. Bytes 44 AC 00 00 give
// 44100.
std::uint32_t Little32(const std::uint8_t* at) {
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}
std::uint16_t Little16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

// What either decoder hands to ToDeviceFormat. After a successful decode, channels is at least 1,
// rate at least 1000, and samples holds whole frames only.
struct Pcm {
    std::vector<std::int16_t> samples;  // interleaved, `channels` a frame
    int channels = 0;
    int rate = 0;
};

// RIFF WAVE with 8 or 16-bit PCM; anything else (other codings, cut-off chunks) is not read.
bool DecodeWav(const std::vector<std::uint8_t>& bytes, Pcm& pcm) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    int bits = 0;
    std::size_t at = 12;
    // Needs a full 8-byte chunk header left, which also keeps the subtraction in the size check
    // below from wrapping.
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t size = Little32(chunk + 4);
        if (size > bytes.size() - at - 8) return false;
        const std::uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below reach 16 bytes into the body, and format code 1 is plain PCM.
            if (size < 16 || Little16(body) != 1) return false;
            pcm.channels = Little16(body + 2);
            pcm.rate = static_cast<int>(Little32(body + 4));
            bits = Little16(body + 14);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Also turns away a data chunk that comes before any fmt chunk, as channels is then
            // still 0. The later division by channels relies on this.
            if (pcm.channels < 1 || pcm.channels > 8 || pcm.rate < 1000 || pcm.rate > 384000) return false;
            if (bits == 16) {
                pcm.samples.resize(size / 2);
                for (std::size_t i = 0; i < pcm.samples.size(); ++i)
                    pcm.samples[i] = static_cast<std::int16_t>(Little16(body + 2 * i));
            } else if (bits == 8) {
                // 8-bit WAV samples are unsigned with silence at 128: 128 becomes 0, 0 becomes
                // -32768 and 255 becomes 32512.
                pcm.samples.resize(size);
                for (std::size_t i = 0; i < size; ++i)
                    pcm.samples[i] = static_cast<std::int16_t>((body[i] - 128) << 8);
            } else {
                return false;
            }
            // Drops a trailing part of a frame: 7 samples in stereo are cut to 6.
            pcm.samples.resize(pcm.samples.size() -
                               pcm.samples.size() % static_cast<std::size_t>(pcm.channels));
            return true;
        }
        // RIFF chunks are padded to an even length and the pad byte is not in the size, so a
        // 5-byte body moves on by 14.
        at += 8 + size + (size & 1);
    }
    return false;
}

bool DecodeOgg(const std::vector<std::uint8_t>& bytes, Pcm& pcm) {
    // stb_vorbis takes the length as an int.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
    short* output = nullptr;
    const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &pcm.channels,
                                                &pcm.rate, &output);
    // output starts as null, so freeing it is fine even when the decoder allocated nothing.
    if (frames <= 0 || !output || pcm.channels < 1 || pcm.rate < 1000) {
        std::free(output);
        return false;
    }
    pcm.samples.assign(output,
                       output + static_cast<std::size_t>(frames) * static_cast<std::size_t>(pcm.channels));
    std::free(output);
    return true;
}

// Stereo at kRate: the first two channels (a mono sound on both sides), linearly resampled.
std::vector<std::int16_t> ToDeviceFormat(const Pcm& pcm) {
    // pcm must have at least one channel. With no frames, outFrames is 0 and the loop, with its
    // frames - 1, never runs.
    const std::size_t frames = pcm.samples.size() / static_cast<std::size_t>(pcm.channels);
    // Source frames per output frame. At 22050 Hz it is 0.5, so 100 frames become 200, and output
    // frame 3 reads position 1.5, halfway between source frames 1 and 2.
    const double step = static_cast<double>(pcm.rate) / kRate;
    const std::size_t outFrames =
        std::min(kMaxFrames, static_cast<std::size_t>(static_cast<double>(frames) / step));
    std::vector<std::int16_t> out(outFrames * 2);
    const std::size_t right = pcm.channels > 1 ? 1 : 0;
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double position = static_cast<double>(i) * step;
        const std::size_t first = std::min(static_cast<std::size_t>(position), frames - 1);
        // The last source frame has no successor and is blended with itself: in that example
        // output frame 199, at position 99.5, takes frame 99 twice.
        const std::size_t second = std::min(first + 1, frames - 1);
        const double t = position - static_cast<double>(first);
        for (std::size_t side = 0; side < 2; ++side) {
            const std::size_t channel = side == 0 ? 0 : right;
            const double a = pcm.samples[first * pcm.channels + channel];
            const double b = pcm.samples[second * pcm.channels + channel];
            out[2 * i + side] = static_cast<std::int16_t>(a + (b - a) * t);
        }
    }
    return out;
}

// The fetches under way, by key, with what to do when each is answered.
std::map<int, std::function<void(ts::MixerSound*)>>& Fetches() {
    static std::map<int, std::function<void(ts::MixerSound*)>> fetches;
    return fetches;
}

// The bytes of a sound file, or nothing when it cannot be read or is larger than any of ours.
std::optional<std::vector<std::uint8_t>> ReadSoundFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    char block[16384];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        bytes.insert(bytes.end(), block, block + in.gcount());
        if (bytes.size() > kMaxSoundBytes) return std::nullopt;
    }
    return bytes;
}

ts::MixerSound* Decode(const std::vector<std::uint8_t>& bytes) {
    Pcm pcm;
    if (!(DecodeWav(bytes, pcm) || DecodeOgg(bytes, pcm)) || pcm.samples.empty()) return nullptr;
    auto* sound = new ts::MixerSound{ToDeviceFormat(pcm), 0};
    sound->frames = static_cast<std::uint32_t>(sound->samples.size() / 2);
    return sound;
}

}  // namespace

// clang-format off
// The browser fetches and decodes; the decoded buffer waits under `key` until a sound adopts it.
EM_JS(void, ts_mixer_fetch, (const char* url, int key, int maxFrames), {
    const mixer = Module.turnshardMixer;
    const told = (frames) => { if (Module.turnshardMixer === mixer) Module["_ts_mixer_fetched"](key, frames); };
    if (!mixer) { setTimeout(() => Module["_ts_mixer_fetched"](key, 0), 0); return; }
    mixer.fetched = mixer.fetched || new Map();
    // The site names its files by their content: the page's map gives the name to fetch.
    const name = UTF8ToString(url);
    fetch(Module.locateFile ? Module.locateFile(name) : name)
        .then((response) => { if (!response.ok) throw new Error(response.status); return response.arrayBuffer(); })
        .then((bytes) => new Promise((resolve, reject) => mixer.context.decodeAudioData(bytes, resolve, reject)))
        .then((buffer) => {
            if (buffer.length < 1 || buffer.length > maxFrames) throw new Error("length");
            mixer.fetched.set(key, buffer);
            told(buffer.length);
        })
        .catch(() => told(0));
});
// clang-format on

// clang-format off
EM_JS(void, ts_mixer_adopt, (int key, const void* chunk), {
    const mixer = Module.turnshardMixer;
    if (!mixer || !mixer.fetched || !mixer.fetched.has(key)) return;
    mixer.buffers.set(chunk, mixer.fetched.get(key));
    mixer.fetched.delete(key);
});
// clang-format on

namespace ts {
namespace {

class WebMixer final : public MixerBackend {
public:
    std::optional<MixerOutput> Open(const AudioSettings&) override {
        // No silent output to fall back on: a page without Web Audio has no mixer.
        if (opened || !ts_mixer_open(kRate)) return std::nullopt;
        opened = true;
        channelCount = 0;
        return MixerOutput{.driver = "webaudio", .silent = false, .frequency = kRate};
    }

    void Close() override {
        if (!opened) return;
        Halt(-1);
        ts_mixer_close();
        opened = false;
        channelCount = 0;
    }

    int SetChannels(int count) override {
        if (count > channelCount) ts_mixer_channels(count);
        channelCount = std::max(channelCount, count);  // channels are never taken back: none is freed here
        return channelCount;
    }

    MixerSound* LoadFile(const std::string& path) override {
        const auto bytes = ReadSoundFile(path);
        return bytes ? Decode(*bytes) : nullptr;
    }

    MixerSound* Load(std::span<const std::uint8_t> bytes) override {
        if (bytes.empty() || bytes.size() > kMaxSoundBytes) return nullptr;
        return Decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    std::uint32_t Frames(const MixerSound& sound) const override { return sound.frames; }

    void Free(MixerSound* sound) override {
        if (!sound) return;
        if (opened) ts_mixer_forget(sound);
        delete sound;
    }

    void Play(int channel, MixerSound& sound, bool loop) override {
        if (!opened || channel < 0 || channel >= channelCount) return;
        ts_mixer_play(channel, &sound, sound.samples.data(), static_cast<int>(sound.frames), kRate, loop);
    }

    void Halt(int channel) override {
        if (!opened) return;
        if (channel < 0) {
            for (int i = 0; i < channelCount; ++i) ts_mixer_halt(i);
        } else if (channel < channelCount) {
            ts_mixer_halt(channel);
        }
    }

    void Expire(int channel, int milliseconds) override {
        if (!opened || channel < 0 || channel >= channelCount) return;
        ts_mixer_expire(channel, milliseconds);
    }

    // In steps of 1/128, as the desktop's mixer hears them.
    void SetVolume(int channel, float volume) override {
        if (!opened || channel < 0 || channel >= channelCount) return;
        ts_mixer_volume(channel, std::lround(std::clamp(volume, 0.0f, 1.0f) * 128) / 128.0);
    }

    // The audio layer pauses every channel at once (-1) or, when a paused device starts a sound, that
    // channel: the whole context holds either way.
    void Pause(int) override {
        if (opened) ts_mixer_pause(1);
    }
    void Resume(int) override {
        if (opened) ts_mixer_pause(0);
    }
};

}  // namespace

MixerBackend* Mixer() {
    static WebMixer mixer;
    return &mixer;
}

void FetchSound(const char* url, std::function<void(MixerSound*)> done) {
    static int lastKey = 0;
    const int key = ++lastKey;
    Fetches().emplace(key, std::move(done));
    ts_mixer_fetch(url, key, static_cast<int>(kMaxFrames));
}

}  // namespace ts

// The page's answer: the decoded length in frames, or 0.
extern "C" EMSCRIPTEN_KEEPALIVE void ts_mixer_fetched(int key, int frames) {
    const auto found = Fetches().find(key);
    if (found == Fetches().end()) return;
    const std::function<void(ts::MixerSound*)> done = std::move(found->second);
    Fetches().erase(found);
    ts::MixerSound* sound = nullptr;
    if (opened && frames > 0 && static_cast<std::size_t>(frames) <= kMaxFrames) {
        sound = new ts::MixerSound{{}, static_cast<std::uint32_t>(frames)};  // no samples here
        ts_mixer_adopt(key, sound);
    }
    done(sound);
}
