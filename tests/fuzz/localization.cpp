// Language tables: the bytes are the text of Localization/EN.txt, read by the game's own loader from
// a scratch assets folder of its own. Every key the lines give must answer with the text of its first
// line, and a key that no line can hold must answer " ".
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "FuzzKit.h"
#include "look/LocalizationManager.h"
#include "platform/assets/Resources.h"
#include "platform/core/Shared.h"
#include "platform/input/DeviceLocale.h"

namespace {

// A scratch assets folder for one input, gone when the input is done.
class ScratchAssets {
public:
    ScratchAssets() {
        std::string name = (std::filesystem::temp_directory_path() / "turnshard-fuzz-XXXXXX").string();
        if (!mkdtemp(name.data())) std::abort();
        folder = name;
        std::filesystem::create_directory(folder / "Localization");
    }
    ~ScratchAssets() { std::filesystem::remove_all(folder); }
    ScratchAssets(const ScratchAssets&) = delete;
    ScratchAssets& operator=(const ScratchAssets&) = delete;

    std::filesystem::path folder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ts;
    const std::string_view bytes = fuzz::Text(data, size);
    const ScratchAssets assets;
    {
        std::ofstream out(assets.folder / "Localization" / "EN.txt", std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) std::abort();
    }
    Singletons::ResetAll();
    Resources::Shared().SetRoot(assets.folder);
    DeviceLocale::Shared().SetLanguage(SystemLanguage::English);
    const LocalizationManager& table = LocalizationManager::Shared();

    // The table as the line format reads it, written out plainly: a UTF-8 byte order mark is not
    // text, lines end at line feeds only, the key runs to the first space, the first line of a key wins.
    const std::string_view text = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
    std::unordered_map<std::string, std::string> expected;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t space = line.find(' ');
        if (space != std::string_view::npos)
            expected.try_emplace(std::string(line.substr(0, space)), std::string(line.substr(space + 1)));
    }
    for (const auto& [key, value] : expected)
        fuzz::Expect(table.GetText(key) == value, "a key answers with the text of its first line");
    fuzz::Expect(table.GetText("no key\nholds a line feed") == " ", "a missing key answers a space");
    Singletons::ResetAll();
    return 0;
}
