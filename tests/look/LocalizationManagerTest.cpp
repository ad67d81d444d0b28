// The language tables: the line format, the language a run reads them in, and the labels and
// pictures that take their words and sprites from them when they start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/GameHooks.h"
#include "look/LocalizationManager.h"
#include "look/LocalizationText.h"
#include "look/LocalizationUIImage.h"
#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Shared.h"
#include "platform/graphics/Texture.h"
#include "platform/input/DeviceLocale.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "support/TestFiles.h"

namespace ts {
namespace {

// Each run is built from scratch: Table() drops the singletons, writes both tables into the
// scratch folder, points Resources at it, sets the device language and asks for the manager last,
// because the manager takes its language and table when it is first made. The manager's tests then
// compare GetText with the expected words. The scene tests make a Scene after that, add widgets
// with a localising component and run a frame, in which the component starts and writes its words
// or sprite once. The locale tests check how a language is told from a locale name and from the
// environment, which is what DeviceLocale hands to the manager.
class Localization : public ::testing::Test {
protected:
    // Reset before and after, so that neither a manager left by an earlier test nor this test's
    // own is met by the next one in the same process.
    void SetUp() override { Singletons::ResetAll(); }
    void TearDown() override { Singletons::ResetAll(); }

    // A fresh run whose assets hold the two tables, reading them in `language`.
    LocalizationManager& Table(SystemLanguage language, const std::string& en, const std::string& ru = "") {
        // A test may call Table several times. Without the reset, Shared() would hand back the
        // manager of the previous call with its old words, so a manager obtained earlier belongs
        // to a run that ends here.
        Singletons::ResetAll();
        testing::WriteFile(folder.Path() / "Localization" / "EN.txt", en);
        // With the default `ru` the Russian table exists but is empty, which is another case than
        // the missing file tested further down.
        testing::WriteFile(folder.Path() / "Localization" / "RU.txt", ru);
        Resources::Shared().SetRoot(folder.Path());
        DeviceLocale::Shared().SetLanguage(language);
        return LocalizationManager::Shared();
    }

    // One folder serves the whole test; each call of Table writes both files in it again.
    testing::ScratchFolder folder;
};

// Each row writes a whole table, makes a new manager and looks up one key. A line is split at its
// first space: the key stands before it, and everything after it up to the line feed is the text.
// A key that is not found reads as " ", so a row expecting one space shows that the line gave no
// such entry, while "" means the key was found with an empty text.
TEST_F(Localization, ReadsTheLineFormatToTheLetter) {
    struct Case {
        const char* what;
        std::string table;
        std::string key;
        std::string text;
    };
    // For "Tagline  Turn it   round " the first space ends the key after 7 characters. The second
    // space therefore opens the text, and the one before the line feed closes it.
    const Case cases[] = {
        {"a plain line", "Stage Stage\n", "Stage", "Stage"},
        {"CR LF line ends keep the CR", "Back Back\r\nStage Stage\r\n", "Stage", "Stage\r"},
        {"spaces inside and at the end stay", "Tagline  Turn it   round \n", "Tagline", " Turn it   round "},
        {"a tab belongs to the key", "Sta\tge Tabbed\n", "Sta\tge", "Tabbed"},
        {"a tab is no separator", "Stage\tStage\n", "Stage", " "},
        {"a key and one space: the empty text", "Stage \n", "Stage", ""},
        {"a line starting with a space: the empty key", " Nameless\n", "", "Nameless"},
        {"a line without a space is skipped", "Stage\nBack Back\n", "Stage", " "},
        {"the first of repeated keys wins", "Stage First\nStage Second\n", "Stage", "First"},
        {"keys are case-sensitive", "stage lower\n", "Stage", " "},
        {"the last line needs no line feed", "Back Back\nStage Last", "Stage", "Last"},
        {"empty lines are skipped", "\n\nBack Back\n\n\nStage Stage\n\n", "Stage", "Stage"},
        {"a missing key reads as one space", "Back Back\n", "Next", " "},
        {"an empty table", "", "Stage", " "},
        {"UTF-8 texts pass through", "Stage Этап\n", "Stage", "Этап"},
        {"a CR alone ends no line", "Back Back\rStage Stage\n", "Back", "Back\rStage Stage"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Table(SystemLanguage::English, c.table).GetText(c.key), c.text) << c.what;
}

// Other and Unknown share the English table, yet GetLanguage still reports the language that was
// set, so the table in use cannot be told from "is it English".
TEST_F(Localization, OnlyRussianReadsTheRussianTable) {
    const struct {
        SystemLanguage language;
        const char* stage;
    } cases[] = {
        {SystemLanguage::Russian, "Этап"},
        {SystemLanguage::English, "Stage"},
        {SystemLanguage::Other, "Stage"},
        {SystemLanguage::Unknown, "Stage"},
    };
    for (const auto& c : cases) {
        LocalizationManager& table = Table(c.language, "Stage Stage\n", "Stage Этап\n");
        EXPECT_EQ(table.GetText("Stage"), c.stage) << static_cast<int>(c.language);
        EXPECT_EQ(table.GetLanguage(), c.language);
    }
}

// Once the manager exists, a new device language neither replaces it nor makes it read again: the
// address, the words and the language stay. Changing language takes a reset of the singletons
// first.
TEST_F(Localization, TheLanguageIsReadOnceWhenTheTableIsFirstMade) {
    LocalizationManager& table = Table(SystemLanguage::English, "Stage Stage\n", "Stage Этап\n");
    DeviceLocale::Shared().SetLanguage(SystemLanguage::Russian);
    EXPECT_EQ(&LocalizationManager::Shared(), &table);
    EXPECT_EQ(LocalizationManager::Shared().GetText("Stage"), "Stage");
    EXPECT_EQ(LocalizationManager::Shared().GetLanguage(), SystemLanguage::English);
}

// Table is not used here because it would write the files. Neither RU.txt nor EN.txt exists under
// this root, so the lookup ends in the same single space as a missing key.
TEST_F(Localization, AMissingTableIsAnEmptyOne) {
    Resources::Shared().SetRoot(folder.Path() / "nothing here");
    DeviceLocale::Shared().SetLanguage(SystemLanguage::Russian);
    EXPECT_EQ(LocalizationManager::Shared().GetText("Stage"), " ");
}

// A table over the assets' 16 MiB cap left every label blank without a word; now it is said once and
// English is read in its place.
TEST_F(Localization, AnOverLargeTableIsSaidOnceAndEnglishUsed) {
    std::ostringstream said;
    // std::cerr outlives `said`, so it must get its own buffer back before the test ends. The
    // checks wait until that is done, and what they need is copied into strings first.
    std::streambuf* before = std::cerr.rdbuf(said.rdbuf());
    // The filler alone is 16 * 1024 * 1024 + 1 = 16,777,217 bytes, one over the cap. The good
    // first line is there to show that the table is refused whole: one merely cut at the cap would
    // still answer "Этап".
    const std::string huge = "Stage Этап\n" + std::string((std::size_t{16} << 20) + 1, 'x');
    LocalizationManager& russian = Table(SystemLanguage::Russian, "Stage Stage\n", huge);
    const std::string russianText = russian.GetText("Stage");
    const std::string russianSaid = said.str();
    // Empties the capture, so that the last check sees only what the English run says.
    said.str("");
    // Now the English table is the one too large, and there is no further table to fall back on,
    // so the label stays blank.
    LocalizationManager& english = Table(SystemLanguage::English, huge);
    const std::string englishText = english.GetText("Stage");
    std::cerr.rdbuf(before);
    EXPECT_EQ(russianText, "Stage");
    // One line feed stands for one message over the loading and the lookup together.
    EXPECT_EQ(std::count(russianSaid.begin(), russianSaid.end(), '\n'), 1) << russianSaid;
    EXPECT_NE(russianSaid.find("RU.txt' cannot be read"), std::string::npos) << russianSaid;
    EXPECT_NE(russianSaid.find("English is used"), std::string::npos) << russianSaid;
    EXPECT_EQ(englishText, " ");
    EXPECT_NE(said.str().find("the labels stay blank"), std::string::npos) << said.str();
}

// A 15 MiB label took 39 s and 3 GB to lay out; a text is cut at kMaxLabelBytes, never inside a
// UTF-8 sequence.
TEST_F(Localization, ALongTextIsCutAtTheCapOnACharacter) {
    // After one single-byte letter come letters of two bytes, so a whole number of characters
    // always has an odd length: 1, 3, 5 and so on. With an even cap the cut must step back one
    // byte, with an odd one it may fall on the cap itself, hence the range of two lengths below.
    std::string cyrillic = "x";
    while (cyrillic.size() < 3 * LocalizationManager::kMaxLabelBytes) cyrillic += "Э";
    LocalizationManager& table = Table(SystemLanguage::English, "Long " + cyrillic + "\nStage Stage\n");
    const std::string text = table.GetText("Long");
    EXPECT_LE(text.size(), LocalizationManager::kMaxLabelBytes);
    EXPECT_GE(text.size(), LocalizationManager::kMaxLabelBytes - 1);
    EXPECT_EQ(text, cyrillic.substr(0, text.size()));
    EXPECT_EQ(text.size() % 2, 1u) << "x and whole two-byte letters";
    // The line after the long one is still read as a line of its own.
    EXPECT_EQ(table.GetText("Stage"), "Stage");
}

// Only the part before '_', '-', '.' or '@' decides, and "RU_ru" shows that its case does not
// matter. It must match whole, so "rus" is Other, and the country is ignored, so "ru_UA" is
// Russian while "uk_UA" is not. An empty name, "C" and "POSIX" name no language and give Unknown
// instead of Other.
TEST(DeviceLocaleTest, TellsRussianFromEveryOtherLanguage) {
    const struct {
        const char* locale;
        SystemLanguage language;
    } cases[] = {
        {"ru", SystemLanguage::Russian},
        {"ru_RU", SystemLanguage::Russian},
        {"ru-RU", SystemLanguage::Russian},
        {"ru_UA.UTF-8", SystemLanguage::Russian},
        {"RU_ru", SystemLanguage::Russian},
        {"ru@petr1708", SystemLanguage::Russian},
        {"en_US.UTF-8", SystemLanguage::English},
        {"en", SystemLanguage::English},
        {"uk_UA", SystemLanguage::Other},
        {"be_BY", SystemLanguage::Other},
        {"rus", SystemLanguage::Other},
        {"de", SystemLanguage::Other},
        {"", SystemLanguage::Unknown},
        {"C", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(LanguageOfLocale(c.locale), c.language) << "'" << c.locale << "'";
}

// The environment's locale, as the command line reads it without --lang, and --lang over it.
class Environment {
public:
    // A null argument removes the variable for as long as the object lives. Both variables are
    // handled for each row, so neither keeps the value of the shell that runs the tests.
    Environment(const char* lang, const char* language) {
        Keep("LANG", lang);
        Keep("LANGUAGE", language);
    }
    ~Environment() {
        for (const auto& [name, value] : kept_) {
            // A variable that was not set before is removed again, since leaving it as an empty
            // string would be a different environment.
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    void Keep(const char* name, const char* value) {
        // The pointer from getenv may be invalid once setenv or unsetenv has run, so the old value
        // is copied into a string before either is called.
        const char* old = std::getenv(name);
        kept_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // The name and old value of each variable; nullopt means it was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

// A given option wins over the locale: "ru_RU.UTF-8" with English asked for reads as English.
// Without an option the locale decides, and with no locale at all the language is Unknown.
TEST_F(Localization, TheCommandLineReadsTheSystemLocaleUnlessALanguageIsGiven) {
    const struct {
        const char* lang;
        const char* language;
        std::optional<DeviceLanguage> option;
        SystemLanguage read;
    } cases[] = {
        {"ru_RU.UTF-8", nullptr, std::nullopt, SystemLanguage::Russian},
        {"en_GB.UTF-8", nullptr, std::nullopt, SystemLanguage::English},
        {"uk_UA.UTF-8", nullptr, std::nullopt, SystemLanguage::Other},
        {nullptr, nullptr, std::nullopt, SystemLanguage::Unknown},
        {"ru_RU.UTF-8", nullptr, DeviceLanguage::English, SystemLanguage::English},
        {"en_US.UTF-8", nullptr, DeviceLanguage::Russian, SystemLanguage::Russian},
    };
    for (const auto& c : cases) {
        // It must stand before UseDeviceLanguage, which reads the variables, and it puts them back
        // at the end of each round, so the rows do not affect one another.
        Environment environment(c.lang, c.language);
        Singletons::ResetAll();
        UseDeviceLanguage(c.option);
        EXPECT_EQ(DeviceLocale::Shared().Language(), c.read) << (c.lang ? c.lang : "(no LANG)");
    }
}

// Labels and pictures in a scene of their own: the object, its widgets and the localising component.
class LocalizedScene : public Localization {
protected:
    // One frame is enough for components added since the last one to start, which is when they
    // write.
    void Frame() { scene->RunFrame(1.0f / 60); }
    std::unique_ptr<Scene> scene;  // made after the table's run has begun
};

// On each object just one label is written: the Text if there is one, else the RichText, else the
// WorldText. The widgets are added in the opposite order, so taking whichever was added first
// would fail.
TEST_F(LocalizedScene, ALabelTakesItsWordsOnceAtStartInTheOrderTextRichTextWorldText) {
    Table(SystemLanguage::English, "Title Turnshard\n");
    scene = std::make_unique<Scene>(1);
    SceneObject& all = scene->CreateObject("All");
    auto& world = all.AddComponent<WorldText>();
    auto& rich = all.AddComponent<RichText>();
    auto& plain = all.AddComponent<Text>();
    SceneObject& richAndWorld = scene->CreateObject("RichAndWorld");
    auto& world2 = richAndWorld.AddComponent<WorldText>();
    auto& rich2 = richAndWorld.AddComponent<RichText>();
    SceneObject& worldOnly = scene->CreateObject("WorldOnly");
    auto& world3 = worldOnly.AddComponent<WorldText>();
    SceneObject& missing = scene->CreateObject("MissingKey");
    auto& plain4 = missing.AddComponent<Text>();
    for (SceneObject* o : {&all, &richAndWorld, &worldOnly})
        o->AddComponent<LocalizationText>().Key = "Title";
    missing.AddComponent<LocalizationText>().Key = "Nope";
    // An object without a label must get through its start unharmed; that the frame completes is
    // the check.
    SceneObject& bare = scene->CreateObject("NoLabel");
    bare.AddComponent<LocalizationText>().Key = "Title";
    // The same words in every label beforehand tell a label left alone from one that was written,
    // even when it was written blank.
    for (TextGraphic* label :
         std::initializer_list<TextGraphic*>{&world, &rich, &plain, &world2, &rich2, &world3, &plain4})
        label->text = "designer";

    Frame();
    EXPECT_EQ(plain.text, "Turnshard");
    EXPECT_EQ(rich.text, "designer");
    EXPECT_EQ(world.text, "designer");
    EXPECT_EQ(rich2.text, "Turnshard");
    EXPECT_EQ(world2.text, "designer");
    EXPECT_EQ(world3.text, "Turnshard");
    EXPECT_EQ(plain4.text, " ") << "a missing key shows a blank";

    // If the component wrote again in a later frame, it would replace these words with
    // "Turnshard".
    plain.text = "changed by the game";
    Frame();
    Frame();
    EXPECT_EQ(plain.text, "changed by the game") << "the words are set once";
}

TEST_F(LocalizedScene, APictureTakesTheRussianSpriteOnlyInRussianAndWhenSet) {
    // The two pictures are alike in size but are separate objects, and sprites are compared by
    // pointer, so the check tells them apart.
    const auto en = Sprite::Whole(std::make_shared<Texture>(2, 2));
    const auto ru = Sprite::Whole(std::make_shared<Texture>(2, 2));
    const struct {
        SystemLanguage language;
        bool russianSet;
        bool showsRussian;
    } cases[] = {
        {SystemLanguage::Russian, true, true},  {SystemLanguage::Russian, false, false},
        {SystemLanguage::English, true, false}, {SystemLanguage::Other, true, false},
        {SystemLanguage::Unknown, true, false},
    };
    for (const auto& c : cases) {
        // The old scene goes before Table resets the singletons, so its components do not live on
        // into the next run.
        scene.reset();
        Table(c.language, "");
        scene = std::make_unique<Scene>(1);
        SceneObject& object = scene->CreateObject("Picture");
        auto& image = object.AddComponent<Image>();
        auto& localized = object.AddComponent<LocalizationUIImage>();
        localized.SpriteEN = en;
        // Left unset, SpriteRU is null, and the English sprite is shown even in Russian.
        if (c.russianSet) localized.SpriteRU = ru;
        Frame();
        EXPECT_EQ(image.sprite, c.showsRussian ? ru : en)
            << "language " << static_cast<int>(c.language) << (c.russianSet ? ", RU set" : ", no RU");
        image.sprite = nullptr;
        Frame();
        EXPECT_EQ(image.sprite, nullptr) << "set once";
    }
    scene.reset();
    scene = std::make_unique<Scene>(1);
    scene->CreateObject("NoImage").AddComponent<LocalizationUIImage>().SpriteEN = en;
    Frame();  // nothing to put it in: left alone
}

}  // namespace
}  // namespace ts
