// What the browser build does its own way, checked in its own build under Node (tests/web/run):
// the number texts of the saved game (the browser's C++ library lacks the floating-point from_chars
// and to_chars; cmake/web-include/charconv gives them), the preference store on the page's storage
// (tests/web/fake-storage.js stands in for it), the Web Audio mixer's decoding of the game's sounds,
// that a damaged scene file is one error, as on the desktop (the loader's exceptions are caught), the
// page's quick look at a player's picture before its decoder runs (the desktop's caps and words, a
// JPEG's size from its frame header) and the maker worker's answers read back whole or not at all.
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
#include <vector>

#include "platform/audio/MixerBackend.h"
#include "own/OwnPicture.h"
#include "own/web/MakerAnswer.h"
#include "platform/backend/web/store/WebPreferenceStore.h"
#include "platform/core/Scene.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/OutsidePicture.h"
#include "save/PrefsText.h"

namespace {

// Compares results with fixed tables and with bytes built in memory. The groups run one after
// another from main and share only this counter, which Expect raises; a failed case does not stop
// the ones after it. Jpeg, Frame and PngHeader build just enough of a picture file for OwnFiles to
// have its header judged. Store needs the page's storage to hold no preferences when it starts,
// because it counts the entries it finds.
int failures = 0;

// Returns after a failure, so a caller that goes on to use a pointer or an optional must guard it
// itself, as Store does with its early return.
void Expect(bool ok, const std::string& what) {
    if (!ok) {
        std::printf("FAIL %s\n", what.c_str());
        ++failures;
    }
}

// to_chars writes no terminating zero, so the string is cut at the returned end pointer. The
// longest shortest text of a double, such as -1.7976931348623157e+308, has 24 characters and fits
// well within 64.
std::string Shortest(double value) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// A float needs its own overload: widened to double, 0.1f would give 0.10000000149011612 instead
// of 0.1.
std::string Shortest(float value) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The desktop's own cases (tests/save/SPlayerPrefsTest.cpp): a saved game reads the same either way.
void NumberTexts() {
    using ts::PrefsText;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The texts keep seven significant digits: 12345678 has eight, so it is rounded to 1.234568
    // and takes an exponent, while 1234567 stays plain. At the small end 0.0001 is still plain and
    // 0.00001 is not.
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
    // An empty optional means the text must be refused. Spaces around the number and one leading
    // plus are accepted; a decimal comma, a suffix, two signs and hexadecimal are not. 1e39 is
    // refused because it is beyond the largest float, about 3.4e38.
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
    // NaN is unequal to itself, so it cannot stand in the table above. The fallback 0 makes a
    // refused text fail here too.
    Expect(std::isnan(PrefsText::ToFloat("NaN").value_or(0)), "ToFloat NaN");

    // Shortest texts that read back: fixed or scientific, whichever is shorter.
    const struct {
        // For 1e21 the five characters of 1e+21 beat 22 digits, while 100 is shorter than 1e+02.
        // The exponent has at least two digits, hence 1e-05.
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
    // 0.125 needs five characters and the buffer has three.
    Expect(std::to_chars(small, small + sizeof small, 0.125).ec == std::errc::value_too_large,
           "to_chars too small");
    // Starts at a value the text could not give, so the check can see that an out-of-range result
    // leaves the variable untouched.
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
    // This key lies outside the prefix turnshard.prefs/, so Entries must not count it and
    // DeleteAll must not remove it.
    PageStorage::Set("turnshard.device-id", "kept beside the preferences");
    // b is written before a, so the ordering check below cannot pass merely by keeping the order
    // of the writes.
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
        // One write replaces a value and the next adds a name: undoing them has to restore the old
        // text of a and also remove c.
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
    // The limit is lifted again so that it does not reach into the steps that follow.
    EM_ASM({ Module.setStorageQuota(Infinity); });
    Expect(store->DeleteAll() && store->Entries().empty(), "DeleteAll empties the store");
    Expect(PageStorage::Get("turnshard.device-id").has_value(), "DeleteAll leaves the page's other keys");
}

void Sounds() {
    ts::MixerBackend& mixer = *ts::Mixer();
    // The files below are loaded after this refusal: decoding must work without an open output.
    Expect(!mixer.Open({}), "without Web Audio the mixer does not open");
    const struct {
        const char* file;
        // At 44100 frames a second, 3969 is 0.09 s, 66150 is 1.5 s and 97020 is 2.2 s.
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
    // Only a lower bound, one second at 44100, unlike the exact counts of the WAV files.
    Expect(music && mixer.Frames(*music) > 44100, "decodes the OGG music");
    mixer.Free(music);
    // The size is passed in because the WAV bytes contain zeros, where a search for the end of the
    // text would stop early. Callers subtract 1 to leave out the literal's own terminator.
    const auto bytes = [](const char* text, std::size_t size) {
        return std::span(reinterpret_cast<const std::uint8_t*>(text), size);
    };
    // The format chunk announces 16 bytes (\x10) but only 8 follow, so the data ends in the middle
    // of the chunk.
    const char cut[] = "RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x44\xac\x00\x00";
    Expect(!mixer.Load(bytes(cut, sizeof cut - 1)), "a cut-off WAV is refused");
    const char noise[] = "not a sound at all, neither WAV nor OGG";
    Expect(!mixer.Load(bytes(noise, sizeof noise - 1)), "other bytes are refused");
}

void DamagedScene() {
    ts::Scene scene(1);
    const ts::ComponentRegistry registry;
    // The text stops inside an open array. An exception that escaped the loader would end the
    // program here, before main prints its count.
    const auto error = ts::LoadSceneText(scene, "{\"objects\": [", "damaged", registry, ts::SceneAssets());
    Expect(error.has_value(), "a damaged scene file is an error, not the end of the program");
}

}  // namespace

using Bytes = std::vector<std::uint8_t>;

// A JPEG's first bytes: the start, an APP0 segment, the segments given, then the scan's start.
Bytes Jpeg(const Bytes& segments) {
    // The APP0 length 0x0010 counts its own two bytes, so 14 bytes of content follow.
    Bytes out{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
    out.resize(out.size() + 14, 0);
    out.insert(out.end(), segments.begin(), segments.end());
    // The scan header's length 8 is likewise its two length bytes and the six after them. No
    // picture data follows, as only the headers are looked at.
    out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x08, 1, 1, 0, 0, 0x3F, 0});
    return out;
}
// A frame header with the given marker. Its length 0x11 is 17: two length bytes, six for
// precision, height, width and component count, and three for each of the 3 components. Height
// comes before width, high byte first: 480 is written 01 E0.
Bytes Frame(std::uint8_t marker, int width, int height) {
    Bytes out{0xFF, marker, 0x00, 0x11, 8, static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height),
              static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width), 3};
    out.resize(out.size() + 9, 1);
    return out;
}
// The signature and the start of the IHDR chunk, ending right after the two sizes. They are
// written high byte first: 5000 becomes 00 00 13 88.
Bytes PngHeader(std::uint32_t width, std::uint32_t height) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (const std::uint32_t v : {width, height})
        for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return out;
}

void OwnFiles() {
    // A Huffman table's marker, C4, lies among the frame markers C0 to CF without being one. The
    // look must step over this segment and take the size from the frame behind it.
    Bytes huffman{0xFF, 0xC4, 0x00, 0x05, 0, 0, 0};
    Bytes beforeFrame = huffman;
    const Bytes big = Frame(0xC0, 4000, 3000);
    beforeFrame.insert(beforeFrame.end(), big.begin(), big.end());
    const Bytes shortPng = PngHeader(1, 1);
    // The segment claims 0x4000, or 16384, bytes in a file of 40, so following its length leads
    // far past the end.
    Bytes runsPast = Jpeg({0xFF, 0xE1, 0x40, 0x00, 1, 2, 3});
    runsPast.resize(40);
    // An empty refusal means the picture is accepted; otherwise the whole text must match. The two
    // formats have different caps, so 20000 is used to exceed the JPEG's 16384 and 5000 the PNG's
    // 4096.
    const struct {
        const char* name;
        Bytes bytes;
        std::string refusal;
    } cases[] = {
        {"a JPEG photo", Jpeg(Frame(0xC0, 640, 480)), ""},
        {"a progressive JPEG", Jpeg(Frame(0xC2, 100, 100)), ""},
        {"a JPEG whose tables come before its frame", Jpeg(beforeFrame), ""},
        {"a JPEG too wide", Jpeg(Frame(0xC0, 20000, 100)), "the picture is larger than 16384 pixels a side"},
        {"a JPEG without a frame", Jpeg({}), "not a JPEG picture that can be read"},
        {"a JPEG of no pixels", Jpeg(Frame(0xC0, 0, 480)), "not a JPEG picture that can be read"},
        {"a JPEG segment running past the end", runsPast, "not a JPEG picture that can be read"},
        {"a PNG too tall", PngHeader(10, 5000), "the PNG picture is larger than 4096 pixels a side"},
        {"a PNG cut short", Bytes(shortPng.begin(), shortPng.begin() + 12), "the PNG picture is cut short"},
        {"a GIF", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "the file is neither a PNG nor a JPEG picture"},
        {"nothing", Bytes{}, "the file is empty"},
    };
    for (const auto& c : cases) {
        const std::string got = ts::OutsidePictureRefusal(c.bytes);
        Expect(got == c.refusal, std::string("own picture, ") + c.name + ": \"" + got + "\"");
    }
    // One byte over the cap. The bytes are all 0xFF and start neither a PNG nor a JPEG, so this
    // answer also shows that the size is judged before the format.
    Expect(ts::OutsidePictureRefusal(Bytes(ts::kMaxOutsideFileBytes + 1, 0xFF)) == "the file is larger than 32 MB",
           "own picture: a file over the cap");

    ts::MakerAnswer answer;
    answer.file.pieces = 40;
    answer.file.seed = 0xDEADBEEF;
    answer.file.name = "photo";
    answer.file.png = {1, 2, 3};
    answer.identity = 0x0123456789ABCDEFull;
    answer.glb = Bytes(100, 7);
    // Four bytes for each pixel of a square kOwnSide on a side; the last check below depends on
    // this exact size.
    answer.rgba = Bytes(static_cast<std::size_t>(ts::kOwnSide) * ts::kOwnSide * 4, 9);
    const Bytes block = ts::EncodeMakerAnswer(answer);
    const auto back = ts::DecodeMakerAnswer(block);
    Expect(back && back->file == answer.file && back->identity == answer.identity && back->glb == answer.glb &&
               back->rgba == answer.rgba && back->error.empty(),
           "maker answer: read back as written");
    bool cut = false;
    // Tries each length up to 7, then steps that grow by about a seventh (7, 9, 11), so that a
    // large block is cut in many places without decoding it once for every byte. The full length
    // is never tried.
    for (std::size_t size = 0; size < block.size(); size += 1 + size / 7)
        cut = cut || ts::DecodeMakerAnswer({block.data(), size}).has_value();
    Expect(!cut, "maker answer: a block cut short is refused");
    Bytes longer = block;
    longer.push_back(0);
    Expect(!ts::DecodeMakerAnswer(longer), "maker answer: a byte past its end is refused");
    ts::MakerAnswer crooked = answer;
    // One byte less than the square needs. The block itself is encoded whole, so the decoder must
    // compare the picture's size with kOwnSide, not just find the end of the block.
    crooked.rgba.pop_back();
    Expect(!ts::DecodeMakerAnswer(ts::EncodeMakerAnswer(crooked)), "maker answer: a picture not whole is refused");
}

int main() {
    NumberTexts();
    OwnFiles();
    Store();
    Sounds();
    DamagedScene();
    std::printf("web checks: %d failed\n", failures);
    return failures;
}
