/*
 * Holds the one current device and a cache of the clips it decoded. Replacing the device empties
 * the cache and raises the generation, which sources compare with their own to know when to
 * rebuild their voices. The cache holds weak references, so a clip lives only as long as something
 * else uses it.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/MixerGroup.h"
#include "platform/core/Shared.h"

namespace ts {

AudioSystem& AudioSystem::Shared() { return Singletons::Get<AudioSystem>(); }

AudioSystem::AudioSystem() : device_(AudioDevice::Disconnected()) {}
AudioSystem::~AudioSystem() = default;

void AudioSystem::Open(const AudioSettings& settings) {
    clips_.clear();  // clips belong to the device that decoded them
    device_.reset();  // SDL_mixer is process-wide: let the old device go first
    device_ = AudioDevice::Open(settings);
    ++generation_;
}

void AudioSystem::Use(std::unique_ptr<AudioDevice> device) {
    clips_.clear();
    device_.reset();
    device_ = device ? std::move(device) : AudioDevice::Disconnected();
    ++generation_;
}

std::shared_ptr<AudioClip> AudioSystem::LoadClip(std::string_view path) {
    if (const auto known = clips_.find(path); known != clips_.end())
        if (auto clip = known->second.lock()) return clip;
    for (std::string_view extension : {".wav", ".ogg"}) {
        const auto file = Resources::Shared().Resolve(path, extension);
        // An unresolved path ends the search; a resolved one with no file there goes on to the
        // next extension.
        if (!file) return nullptr;
        std::error_code error;
        if (!std::filesystem::is_regular_file(*file, error)) continue;
        auto clip = device_->Output() == AudioOutput::None ? AudioDevice::SilentClip(file->string())
                                                           : device_->LoadClip(file->string());
        // A .wav that exists but fails to decode also falls through to the .ogg.
        if (clip) {
            // Kept without the extension, as requested, so a source can pass it back here after a
            // device change.
            clip->assetPath = std::string(path);
            clips_.insert_or_assign(std::string(path), clip);
            return clip;
        }
    }
    return nullptr;
}

MixerGroup* AudioSystem::Group(std::string_view name) { return name.empty() ? nullptr : &device_->Group(name); }

}  // namespace ts
