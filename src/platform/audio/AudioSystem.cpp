#include "platform/audio/AudioSystem.h"

#include "platform/assets/AssetFile.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/MixerGroup.h"
#include "platform/audio/SteppedDecode.h"
#include "platform/core/Shared.h"

namespace ts {
namespace {

constexpr std::size_t kLongestFile = 16u << 20;  // of a long sound read whole; the soundtrack is under 3 MB

}  // namespace

AudioSystem& AudioSystem::Shared() { return Singletons::Get<AudioSystem>(); }

AudioSystem::AudioSystem() : device_(AudioDevice::Disconnected()) {}
AudioSystem::~AudioSystem() = default;

// The paths in arriving_ are kept, since a file on its way is still expected whichever device is
// open.
void AudioSystem::Open(const AudioSettings& settings) {
    clips_.clear();  // clips belong to the device that decoded them
    ready_.clear();
    decoding_.clear();
    device_.reset();  // the mixer is process-wide: let the old device go first
    device_ = AudioDevice::Open(settings);
    ++generation_;
}

void AudioSystem::Use(std::unique_ptr<AudioDevice> device) {
    clips_.clear();
    ready_.clear();
    decoding_.clear();
    device_.reset();
    device_ = device ? std::move(device) : AudioDevice::Disconnected();
    ++generation_;
}

// Looks in order for a clip in use, a finished decode, an announced file and then files on disk.
// The path table holds weak pointers, so an expired entry simply falls through to the next step.
std::shared_ptr<AudioClip> AudioSystem::LoadClip(std::string_view path) {
    if (const auto known = clips_.find(path); known != clips_.end())
        if (auto clip = known->second.lock()) return clip;
    // Unlike clips_, ready_ holds its clips strongly, so a finished sound stays in memory until
    // the device is replaced, even with no source using it.
    if (const auto done = ready_.find(path); done != ready_.end()) {
        clips_.insert_or_assign(std::string(path), done->second);
        return done->second;
    }
    if (arriving_.contains(path)) return Pending(path);
    for (std::string_view extension : {".wav", ".ogg"}) {
        const auto file = Resources::Shared().Resolve(path, extension);
        if (!file) return nullptr;
        std::error_code error;
        // A missing .wav moves on to .ogg, and so does a .wav that the device cannot decode,
        // because a null clip does not end the loop.
        if (!std::filesystem::is_regular_file(*file, error)) continue;
        std::error_code sizeError;
        // On failure file_size returns the largest value of its type, which would pass as a long
        // sound, hence the check of sizeError after the comparison. A file of exactly 262144 bytes
        // still counts as short.
        const bool longSound = extension == ".ogg" && (stepped_ || streaming_) &&
                               device_->Output() != AudioOutput::None &&
                               std::filesystem::file_size(*file, sizeError) > kSteppedBytes && !sizeError;
        // Streaming is tried first; when it gives null, the sound is decoded in steps if that is
        // on, and otherwise loaded whole below.
        if (longSound && streaming_)
            if (auto clip = StartStreamed(path, file->string())) return clip;
        if (longSound && stepped_) return StartStepped(path, file->string());
        auto clip = device_->Output() == AudioOutput::None ? AudioDevice::SilentClip(file->string())
                                                           : device_->LoadClip(file->string());
        if (clip) {
            clip->assetPath = std::string(path);
            clips_.insert_or_assign(std::string(path), clip);
            return clip;
        }
    }
    return nullptr;
}

struct AudioSystem::Stepped {
    std::shared_ptr<AudioClip> pending;
    SteppedDecode decode;
};

// A clip of no length standing for one still on its way or being decoded; one per path.
std::shared_ptr<AudioClip> AudioSystem::Pending(std::string_view path) {
    if (const auto known = clips_.find(path); known != clips_.end())
        if (auto clip = known->second.lock()) return clip;
    auto clip = AudioDevice::SilentClip(std::string(path));
    clip->assetPath = std::string(path);
    clip->pending = true;
    clips_.insert_or_assign(std::string(path), clip);
    return clip;
}

std::shared_ptr<AudioClip> AudioSystem::StartStepped(std::string_view path, const std::string& file) {
    auto bytes = ReadAssetFile(file, kLongestFile);
    if (!bytes) return nullptr;
    auto clip = Pending(path);
    decoding_.insert_or_assign(std::string(path),
                               std::unique_ptr<Stepped>(new Stepped{clip, SteppedDecode(std::move(*bytes))}));
    return clip;
}

// A long sound read as it plays; null where the mixer does not stream it (it is then decoded instead).
std::shared_ptr<AudioClip> AudioSystem::StartStreamed(std::string_view path, const std::string& file) {
    auto bytes = ReadAssetFile(file, kLongestFile);
    if (!bytes) return nullptr;
    auto clip = device_->StreamClip(std::move(*bytes), file);
    if (!clip) return nullptr;
    clip->assetPath = std::string(path);
    clips_.insert_or_assign(std::string(path), clip);
    return clip;
}

void AudioSystem::Arriving(std::string path) {
    arriving_.insert(std::move(path));
}

void AudioSystem::Arrived(std::string_view path) {
    const auto known = arriving_.find(path);
    if (known == arriving_.end()) return;
    arriving_.erase(known);
    // Only when something loaded it meanwhile (and holds its stand-in) is it decoded now; the holders
    // swap the finished clip in through Ready(). Otherwise the next load reads it as any file.
    const auto held = clips_.find(path);
    if (held == clips_.end() || held->second.expired()) return;
    const bool wasStepped = stepped_;
    // Stepping is forced for this one load, so a long file is not decoded whole within a single
    // call; the app's own setting is put back afterwards.
    stepped_ = true;
    clips_.erase(held);
    auto clip = LoadClip(path);
    stepped_ = wasStepped;
    // A clip that is still pending is left out here; StepDecodes adds the finished one under the
    // same path.
    if (clip && !clip->Pending()) ready_.insert_or_assign(std::string(path), std::move(clip));
}

void AudioSystem::Arrived(std::string_view path, std::shared_ptr<AudioClip> clip) {
    const auto known = arriving_.find(path);
    if (known == arriving_.end()) return;
    arriving_.erase(known);
    if (!clip) return;
    clip->assetPath = std::string(path);
    clips_.insert_or_assign(std::string(path), clip);
    ready_.insert_or_assign(std::string(path), std::move(clip));
}

std::shared_ptr<AudioClip> AudioSystem::Ready(const AudioClip& pending) {
    const auto done = ready_.find(pending.assetPath);
    if (done == ready_.end()) return nullptr;
    return done->second;
}

// Gives each unfinished decode its own slice, so two at once double the work of a frame. At 65536
// frames a step, three minutes at 44100 (7938000 frames) take about 122 updates.
void AudioSystem::StepDecodes(int frames) {
    for (auto it = decoding_.begin(); it != decoding_.end();) {
        Stepped& s = *it->second;
        if (!s.decode.Step(frames)) {
            ++it;
            continue;
        }
        if (auto clip = device_->LoadClip(s.decode.Wav(), it->first)) {
            clip->assetPath = it->first;
            ready_.insert_or_assign(it->first, clip);
            clips_.insert_or_assign(it->first, clip);
        }
        it = decoding_.erase(it);
    }
}

void AudioSystem::Update(float seconds) {
    if (!decoding_.empty()) StepDecodes(kFramesPerStep);
    device_->Update(seconds);
}

// A step of 1 << 30 frames is over six hours at 44100 a second, so one pass is enough for ordinary
// sounds.
void AudioSystem::FinishDecodes() {
    while (!decoding_.empty()) StepDecodes(1 << 30);
}

// The pointer belongs to the current device and must not be kept after Open or Use replaces it.
MixerGroup* AudioSystem::Group(std::string_view name) { return name.empty() ? nullptr : &device_->Group(name); }

}  // namespace ts
