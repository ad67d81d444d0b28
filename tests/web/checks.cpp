// What the browser build does its own way, checked in its own build under Node (tests/web/run):
// the number texts of the saved game (the browser's C++ library lacks the floating-point from_chars
// and to_chars; cmake/web-include/charconv gives them), the preference store on the page's storage
// (tests/web/fake-storage.js stands in for it), the Web Audio mixer's decoding of the game's sounds,
// and that a damaged scene file is one error, as on the desktop (the loader's exceptions are caught).
// One line per failed case; the exit code is the number of failures.
#include <emscripten/emscripten.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "platform/audio/MixerBackend.h"
#include "platform/backend/web/store/WebPreferenceStore.h"
#include "platform/core/Scene.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "save/PrefsText.h"

namespace {

int failures = 0;

void Expect(bool ok, const std::string& what) {
    if (!ok) {
        std::printf("FAIL %s\n", what.c_str());
        ++failures;
    }
}

std::string Shortest(double value) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string Shortest(float value) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The desktop's own cases (tests/save/SPlayerPrefsTest.cpp): a saved game reads the same either way.
void NumberTexts() {
    using ts::PrefsText;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        const char* text;
    } written[] = {
        {0.5f, "0.5"},
        {-45.0f, "-45"},
        {0.0f, "0"},
        {100.0f, "100"},
        {1.0f / 3.0f, "0.3333333"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {123456789.0f, "1.234568E+08"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {3.4028235e38f, "3.402823E+38"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : written)
        Expect(PrefsText::FromFloat(c.value) == c.text, std::string("FromFloat ") + c.text);
    const struct {
        const char* text;
        std::optional<float> value;
    } read[] = {
        {"0.5", 0.5f},      {" 2.5 ", 2.5f},    {"+1.5", 1.5f},  {"-1.5", -1.5f}, {"1e3", 1000.0f},
        {"1.5E-2", 0.015f}, {".5", 0.5f},       {"5.", 5.0f},    {"42", 42.0f},   {"1,5", {}},
        {"abc", {}},        {"", {}},           {"1.5f", {}},    {"+-1", {}},     {"1e39", {}},
        {"0x1p3", {}},      {"Infinity", kInf}, {"-inf", -kInf},
    };
    for (const auto& c : read)
        Expect(PrefsText::ToFloat(c.text) == c.value, std::string("ToFloat \"") + c.text + '"');
    Expect(std::isnan(PrefsText::ToFloat("NaN").value_or(0)), "ToFloat NaN");

    // Shortest texts that read back: fixed or scientific, whichever is shorter.
    const struct {
        double value;
        const char* text;
    } shortest[] = {{0.1, "0.1"},       {100, "100"},     {123456789, "123456789"},
                    {1e21, "1e+21"},    {1e-5, "1e-05"},  {-2.5, "-2.5"},
                    {0.3, "0.3"},       {0, "0"},         {1.0 / 3, "0.3333333333333333"},
                    {5e-324, "5e-324"}, {1e100, "1e+100"}};
    for (const auto& c : shortest)
        Expect(Shortest(c.value) == c.text, std::string("to_chars ") + c.text + " gave " + Shortest(c.value));
    Expect(Shortest(0.1f) == "0.1", "to_chars 0.1f gave " + Shortest(0.1f));
    Expect(Shortest(16777216.0f) == "16777216", "to_chars 16777216f gave " + Shortest(16777216.0f));
    Expect(Shortest(1.0f / 3) == "0.33333334", "to_chars 1/3f gave " + Shortest(1.0f / 3));
    char small[3];
    Expect(std::to_chars(small, small + sizeof small, 0.125).ec == std::errc::value_too_large,
           "to_chars too small");
    double big = 7;
    const char* huge = "1e400";
    Expect(std::from_chars(huge, huge + 5, big).ec == std::errc::result_out_of_range && big == 7,
           "from_chars 1e400");
}

void Store() {
    namespace PageStorage = ts::PageStorage;
    auto store = ts::WebPreferenceStore::Open();
    Expect(store != nullptr, "the store opens on the page's storage");
    if (!store) return;
    PageStorage::Set("turnshard.device-id", "kept beside the preferences");
    Expect(store->SetText("b", "2") && store->SetText("a", "1") &&
               store->SetText("\xd0\x96", "\xd0\x9f\xd0\xb0"),
           "writes");
    Expect(store->Find("a") == "1" && !store->Find("missing") && store->Has("b"), "reads");
    Expect(store->Find("\xd0\x96") == "\xd0\x9f\xd0\xb0", "UTF-8 names and values come back as they went in");
    const auto entries = store->Entries();
    Expect(entries.size() == 3 && entries[0].name == "a" && entries[1].name == "b",
           "entries, ordered by name");
    Expect(PageStorage::Get("turnshard.prefs/a") == "1", "a preference's key is the prefix and its name");
    // A set of writes that fails leaves what was there.
    Expect(!store->WriteTogether([&] {
        store->SetText("a", "changed");
        store->SetText("c", "new");
        return false;
    }),
           "writes together that give false");
    Expect(store->Find("a") == "1" && !store->Has("c"), "writes together that failed are undone");
    Expect(store->WriteTogether([&] { return store->SetText("c", "3"); }) && store->Find("c") == "3",
           "writes together that work last");
    // A full storage refuses a write: false, noted once, and the transaction undone.
    EM_ASM({ Module.setStorageQuota(1); });
    Expect(!store->SetText("d", "too much") && store->FirstFailure() && store->FirstFailure()->write,
           "a refused write is false and noted");
    EM_ASM({ Module.setStorageQuota(Infinity); });
    Expect(store->DeleteAll() && store->Entries().empty(), "DeleteAll empties the store");
    Expect(PageStorage::Get("turnshard.device-id").has_value(), "DeleteAll leaves the page's other keys");
}

void Sounds() {
    ts::MixerBackend& mixer = *ts::Mixer();
    Expect(!mixer.Open({}), "without Web Audio the mixer does not open");
    const struct {
        const char* file;
        std::uint32_t frames;  // mono at 44100: the same number of stereo frames
    } sounds[] = {{"assets/Audio/click.wav", 3969},
                  {"assets/Audio/complete.wav", 97020},
                  {"assets/Audio/start.wav", 66150}};
    for (const auto& sound : sounds) {
        ts::MixerSound* decoded = mixer.LoadFile(sound.file);
        Expect(decoded && mixer.Frames(*decoded) == sound.frames, std::string("decodes ") + sound.file);
        mixer.Free(decoded);
    }
    ts::MixerSound* music = mixer.LoadFile("assets/Audio/music.ogg");
    Expect(music && mixer.Frames(*music) > 44100, "decodes the OGG music");
    mixer.Free(music);
    const auto bytes = [](const char* text, std::size_t size) {
        return std::span(reinterpret_cast<const std::uint8_t*>(text), size);
    };
    const char cut[] = "RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x44\xac\x00\x00";
    Expect(!mixer.Load(bytes(cut, sizeof cut - 1)), "a cut-off WAV is refused");
    const char noise[] = "not a sound at all, neither WAV nor OGG";
    Expect(!mixer.Load(bytes(noise, sizeof noise - 1)), "other bytes are refused");
}

void DamagedScene() {
    ts::Scene scene(1);
    const ts::ComponentRegistry registry;
    const auto error = ts::LoadSceneText(scene, "{\"objects\": [", "damaged", registry, ts::SceneAssets());
    Expect(error.has_value(), "a damaged scene file is an error, not the end of the program");
}

}  // namespace

int main() {
    NumberTexts();
    Store();
    Sounds();
    DamagedScene();
    std::printf("web checks: %d failed\n", failures);
    return failures;
}
