// The shipped tables, assets/Localization/EN.txt and RU.txt: the same keys in both, every key that
// the code or a scene's label asks for, and words in each language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "look/LocalizationManager.h"
#include "platform/assets/Resources.h"
#include "platform/core/Shared.h"
#include "platform/input/DeviceLocale.h"

namespace ts {
namespace {

// The shipped tables are checked as raw files and through the manager. The first test splits both
// with KeysOf and compares their keys, repeats and stray bytes. The second gathers the keys asked
// for, from kCodeKeys and from the labels that LabelKeys finds in the JSON files under the assets,
// and looks each up once per language. A key that code asks for must be added to kCodeKeys by
// hand, as nothing here searches the sources.
const std::filesystem::path kAssets = std::filesystem::path(TURNSHARD_SOURCE_DIR) / "assets";

// Keys the game's code builds messages and labels from.
const char* const kCodeKeys[] = {
    "GameTitle", "Tagline", "Stage", "NeedOpenPuzzles1", "NeedOpenPuzzles2", "Back",          "Next",
    "Share",     "Hint",    "Help",  "SwipeToTurn",      "OneMoreSwing",     "TutorialTitle", "Solved",
    "PictureSaved",
    "PressBackToQuit", "RateThanks",
};

std::string ReadAll(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are; text mode could drop on some platforms the carriage
    // returns that a test looks for.
    std::ifstream in(file, std::ios::binary);
    // EXPECT and not ASSERT, which cannot be used in a function returning a value. A file that
    // does not open is reported and read as an empty string.
    EXPECT_TRUE(in) << file;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The keys of a table, in file order.
std::vector<std::string> KeysOf(const std::string& table) {
    // A vector and not a set, because repeated keys must survive for the test to count them.
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start < table.size()) {
        // For a last line without a line feed, find gives npos and min turns it into the table's
        // size. The line is still read, and `start` then lies past the end and stops the loop.
        const std::size_t end = std::min(table.find('\n', start), table.size());
        const std::string line = table.substr(start, end - start);
        start = end + 1;
        // A line without a space gives no key, just as the manager skips it.
        if (const auto space = line.find(' '); space != std::string::npos)
            keys.push_back(line.substr(0, space));
    }
    return keys;
}

// Every "Key" of a LocalizationText in the shipped scene and template files.
void CollectLabelKeys(const nlohmann::json& node, std::set<std::string>& out) {
    if (node.is_object()) {
        if (node.value("kind", "") == "LocalizationText" && node.contains("Key") && node["Key"].is_string())
            out.insert(node["Key"].get<std::string>());
        // The search goes on below a matching node too, so labels nested under other components or
        // objects are found at any depth.
        for (const auto& [name, child] : node.items()) CollectLabelKeys(child, out);
    } else if (node.is_array()) {
        for (const auto& child : node) CollectLabelKeys(child, out);
    }
}

std::set<std::string> LabelKeys() {
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets)) {
        if (entry.path().extension() != ".json") continue;
        // The arguments stand for no callback, no exceptions and comments allowed. A malformed
        // file gives a discarded value, which is reported with its path; being neither object nor
        // array, it then adds no keys.
        const auto json = nlohmann::json::parse(ReadAll(entry.path()), nullptr, false, true);  // comments
        EXPECT_FALSE(json.is_discarded()) << entry.path();
        CollectLabelKeys(json, keys);
    }
    return keys;
}

TEST(ShippedTables, HoldTheSameKeysOnceEachAndNoCarriageReturns) {
    const std::string en = ReadAll(kAssets / "Localization" / "EN.txt");
    const std::string ru = ReadAll(kAssets / "Localization" / "RU.txt");
    const auto enKeys = KeysOf(en);
    const auto ruKeys = KeysOf(ru);
    EXPECT_EQ(std::set<std::string>(enKeys.begin(), enKeys.end()),
              std::set<std::string>(ruKeys.begin(), ruKeys.end()));
    // The set drops repeats, so the sizes agree only if no key is given twice. In the game the
    // second text would silently never be shown.
    EXPECT_EQ(std::set<std::string>(enKeys.begin(), enKeys.end()).size(), enKeys.size())
        << "a key given twice";
    EXPECT_EQ(std::set<std::string>(ruKeys.begin(), ruKeys.end()).size(), ruKeys.size())
        << "a key given twice";
    for (const std::string* table : {&en, &ru}) {
        EXPECT_EQ(table->find('\r'), std::string::npos) << "a carriage return would end up in a label";
        // The three bytes are the UTF-8 byte order mark, which KeysOf would take as the beginning
        // of the first key.
        EXPECT_FALSE(table->starts_with("\xEF\xBB\xBF"));
    }
}

TEST(ShippedTables, GiveWordsInBothLanguagesForEveryKeyAskedFor) {
    std::set<std::string> asked(std::begin(kCodeKeys), std::end(kCodeKeys));
    const auto labels = LabelKeys();
    asked.insert(labels.begin(), labels.end());
    for (const SystemLanguage language : {SystemLanguage::English, SystemLanguage::Russian}) {
        // The manager reads its language once, so each language needs a new run.
        Singletons::ResetAll();
        Resources::Shared().SetRoot(kAssets);
        DeviceLocale::Shared().SetLanguage(language);
        const LocalizationManager& words = LocalizationManager::Shared();
        for (const std::string& key : asked) {
            const std::string text = words.GetText(key);
            // One space is what the manager answers for a key it does not have.
            EXPECT_NE(text, " ") << key << " is missing, language " << static_cast<int>(language);
            EXPECT_FALSE(text.empty()) << key;
            // Cyrillic letters are two UTF-8 bytes starting 0xD0 or 0xD1; the game's name stays Latin.
            const bool cyrillic =
                text.find('\xD0') != std::string::npos || text.find('\xD1') != std::string::npos;
            if (key != "GameTitle") {
                // The comparison works both ways: a Russian text left in Latin letters fails, and
                // so does an English one with Cyrillic in it.
                EXPECT_EQ(cyrillic, language == SystemLanguage::Russian) << key << ": " << text;
            }
        }
        EXPECT_EQ(words.GetText("GameTitle"), "Turnshard");
    }
    // Leaves no manager with the shipped words for the tests that follow in this process.
    Singletons::ResetAll();
}

}  // namespace
}  // namespace ts
