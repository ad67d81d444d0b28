#pragma once
// Audio tests run on SDL's dummy driver: the mixer really runs, nobody hears it, and time is the
// fake clock of AudioDevice::Update.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <span>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "support/TempFile.h"

namespace ts::test {

// The bytes of a mono 16-bit WAV file holding a soft 440 Hz tone, `seconds` long.
inline std::string ToneWav(double seconds, int rate = 44100) {
    const auto frames = static_cast<std::uint32_t>(std::lround(seconds * rate));
    std::string out;
    const auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    out += "RIFF";
    u32(36 + frames * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(3000 * std::sin(i * 2 * std::numbers::pi * 440 / rate))));
    return out;
}

inline std::span<const std::uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}


inline std::string AudioAsset(const char* name) {
    return std::string(TURNSHARD_ASSETS_DIR) + "/Audio/" + name;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        device = AudioDevice::Open();
        ASSERT_EQ(device->Output(), AudioOutput::Silent) << "the dummy driver mixes without sound";
        oneSecond = device->LoadClip(AsBytes(ToneWav(1.0)), "one second");
        ASSERT_NE(oneSecond, nullptr);
    }
    void TearDown() override {
        oneSecond.reset();
        device.reset();
    }

    std::unique_ptr<AudioDevice> device;
    std::shared_ptr<AudioClip> oneSecond;
};

}  // namespace ts::test
