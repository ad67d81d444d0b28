// turnshard-prefs: the game's protected preferences from the command line, for testers and support.
//
//   turnshard-prefs [--data DIR] [--device-id ID] COMMAND
//     get KEY [--type int|long|float|string] [--default V]   prints what the game reads
//     set KEY VALUE [--type int|long|float|string]
//     has KEY
//     delete KEY
//     delete-all
//     raw                                                     every stored name and value, tab between
//     export FILE                                             the saved game as JSON, for another device
//     import FILE                                             a file of `export` into this device's store
//     code [CODE]                                             prints the progress code; with CODE merges it
//
// Exit status: 0 done; 1 `get` or `has` found no entry; 2 bad usage; 3 no store can be opened in the
// folder; 4 the store could not be read or written (locked by another program, disk full), and
// nothing was changed, or the output could not be written. Messages are one line on standard error, with what
// they name quoted and its control characters escaped. The secret text, key and vector are never printed.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/QuotedText.h"
#include "platform/core/ReplacedFile.h"
#include "platform/backend/desktop/store/DataFolder.h"
#include "platform/store/PreferencePlatform.h"
#include "save/PrefsText.h"
#include "save/SPlayerPrefs.h"
#include "save/SavedGame.h"
#include "settings/ProgressCode.h"

namespace ts {
namespace {

constexpr const char* kUsage =
    "usage: turnshard-prefs [--data DIR] [--device-id ID] COMMAND\n"
    "commands:\n"
    "  get KEY [--type int|long|float|string] [--default V]\n"
    "  set KEY VALUE [--type int|long|float|string]\n"
    "  has KEY\n"
    "  delete KEY\n"
    "  delete-all\n"
    "  raw\n"
    "  export FILE\n"
    "  import FILE\n"
    "  code [CODE]\n";

enum class Exit { Done = 0, NoEntry = 1, Usage = 2, NoStore = 3, StoreFailed = 4 };
enum class Type { Int, Long, Float, String };

// Writes one line to standard error.
void Say(const std::string& line) {
    std::fprintf(stderr, "turnshard-prefs: %s\n", line.c_str());
}

Exit Usage(const std::string& line) {
    Say(line + " (see --help)");
    return Exit::Usage;
}

std::optional<Type> ParseType(std::string_view text) {
    if (text == "int") return Type::Int;
    if (text == "long") return Type::Long;
    if (text == "float") return Type::Float;
    if (text == "string") return Type::String;
    return std::nullopt;
}

const char* TypeName(Type type) {
    switch (type) {
        case Type::Int:
            return "32-bit integer";
        case Type::Long:
            return "64-bit integer";
        case Type::Float:
            return "float";
        case Type::String:
            return "text";
    }
    return "";
}

bool HasForm(Type type, std::string_view text) {
    switch (type) {
        case Type::Int:
            return PrefsText::ToInt(text).has_value();
        case Type::Long:
            return PrefsText::ToLong(text).has_value();
        case Type::Float:
            return PrefsText::ToFloat(text).has_value();
        case Type::String:
            return true;
    }
    return false;
}

// What the game reads for `key` as `type` with the default `fallback` (already checked to have the form).
std::string Read(Type type, const std::string& key, const std::string& fallback) {
    switch (type) {
        case Type::Int:
            return PrefsText::FromInteger(SPlayerPrefs::GetInt(key, *PrefsText::ToInt(fallback)));
        case Type::Long:
            return PrefsText::FromInteger(SPlayerPrefs::GetLong(key, *PrefsText::ToLong(fallback)));
        case Type::Float:
            return PrefsText::FromFloat(SPlayerPrefs::GetFloat(key, *PrefsText::ToFloat(fallback)));
        case Type::String:
            return SPlayerPrefs::GetString(key, fallback);
    }
    return fallback;
}

void Write(Type type, const std::string& key, const std::string& value) {
    switch (type) {
        case Type::Int:
            SPlayerPrefs::SetInt(key, *PrefsText::ToInt(value));
            break;
        case Type::Long:
            SPlayerPrefs::SetLong(key, *PrefsText::ToLong(value));
            break;
        case Type::Float:
            SPlayerPrefs::SetFloat(key, *PrefsText::ToFloat(value));
            break;
        case Type::String:
            SPlayerPrefs::SetString(key, value);
            break;
    }
}

// The saved game on a file: every key of the game's table that the store holds, deciphered, so that it
// can be written again under another device's names.
constexpr const char* kFormat = "turnshard saved game";
constexpr int kVersion = 1;
constexpr int kPuzzleCount = 60;  // puzzles 0 .. 59
// A saved game of every key is under 4 KiB; anything near this is not one.
constexpr std::size_t kMaxImportBytes = 1 << 20;

// The game's keys in the order a file lists them: the settings and counters, then the puzzles.
std::vector<std::string> SavedGameKeys() {
    std::vector<std::string> keys = {
        std::string(SaveKeys::Tutorial),      std::string(SaveKeys::Style),
        std::string(SaveKeys::ScrollViewPosY), std::string(SaveKeys::Sound),
        std::string(SaveKeys::RateStartGame), std::string(SaveKeys::Session),
    };
    for (int n = 0; n < kPuzzleCount; ++n) keys.push_back(SaveKeys::Puzzle(n));
    return keys;
}

// The 32-bit integer the entry under `key` deciphers to; empty when it is missing or holds something
// else (another program's value, damage), which the game reads as its default.
std::optional<std::int32_t> StoredInt(const std::string& key) {
    if (!SPlayerPrefs::HasKey(key)) return std::nullopt;
    // A getter gives its default for an entry it cannot decipher: two defaults tell that from a value.
    const std::string text = SPlayerPrefs::GetString(key, "a");
    if (text != SPlayerPrefs::GetString(key, "b")) return std::nullopt;
    return PrefsText::ToInt(text);
}

// Reads `file` whole when it is a regular file of at most kMaxImportBytes; empty with the reason.
std::optional<std::string> ReadImportFile(const std::string& file, std::string& why) {
    // Non-blocking, so that a pipe under the name does not hang the open.
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot open " + QuotedText(file) + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    std::string text;
    bool fine = fstat(fd, &info) == 0;
    if (!fine) {
        why = "cannot read " + QuotedText(file) + ": " + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        why = QuotedText(file) + " is not a regular file";
        fine = false;
    } else if (static_cast<std::uintmax_t>(info.st_size) > kMaxImportBytes) {
        why = QuotedText(file) + " is larger than " + std::to_string(kMaxImportBytes) + " bytes";
        fine = false;
    }
    char buffer[8192];
    while (fine) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            why = "cannot read " + QuotedText(file) + ": " + std::strerror(errno);
            fine = false;
        } else if (text.size() + static_cast<std::size_t>(n) > kMaxImportBytes) {
            // It grew while being read.
            why = QuotedText(file) + " is larger than " + std::to_string(kMaxImportBytes) + " bytes";
            fine = false;
        } else {
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    if (!fine) return std::nullopt;
    return text;
}

using Json = nlohmann::ordered_json;

// The values of a saved-game file, checked whole: the form {"format", "version", "values"}, nothing
// else in it, only the game's keys in "values", each once, each a 32-bit integer. Empty with the reason.
std::optional<std::vector<std::pair<std::string, std::int32_t>>> ParseSavedGame(const std::string& text,
                                                                                 std::string& why) {
    // nlohmann keeps the last of two equal names; a file that names a key twice is refused instead.
    std::vector<std::set<std::string>> names;
    std::optional<std::string> duplicate;
    // An object with more names than a saved game has is refused as it is read: the ordered object
    // looks through its names at every insert, and 131 thousand names in a megabyte took 39 s.
    const std::size_t mostNames = SavedGameKeys().size();
    struct TooManyNames {};
    auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) names.emplace_back();
        if (event == Json::parse_event_t::object_end && !names.empty()) names.pop_back();
        if (event == Json::parse_event_t::key && !names.empty() && parsed.is_string()) {
            if (!names.back().insert(parsed.get<std::string>()).second && !duplicate)
                duplicate = parsed.get<std::string>();
            if (names.back().size() > mostNames) throw TooManyNames{};
        }
        return true;
    };
    Json root;
    try {
        root = Json::parse(text, watch, true, false);
    } catch (const TooManyNames&) {
        why = "not a saved game: an object with more than " + std::to_string(mostNames) + " names";
        return std::nullopt;
    } catch (const Json::exception& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at ...": the part after the tag.
        if (const auto close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
        why = "not JSON: " + EscapedText(what);
        return std::nullopt;
    }
    if (duplicate) {
        why = "the name " + QuotedText(*duplicate) + " appears twice";
        return std::nullopt;
    }
    if (!root.is_object()) {
        why = "not a saved game: the file holds no JSON object";
        return std::nullopt;
    }
    for (const auto& [name, value] : root.items()) {
        if (name != "format" && name != "version" && name != "values") {
            why = "unknown field " + QuotedText(name);
            return std::nullopt;
        }
    }
    const auto format = root.find("format");
    if (format == root.end() || !format->is_string() || format->get<std::string>() != kFormat) {
        why = std::string("not a saved game: \"format\" must be \"") + kFormat + "\"";
        return std::nullopt;
    }
    const auto version = root.find("version");
    if (version == root.end() || !version->is_number_integer() || *version != kVersion) {
        why = "unknown saved-game version (this tool reads version " + std::to_string(kVersion) + ")";
        return std::nullopt;
    }
    const auto values = root.find("values");
    if (values == root.end() || !values->is_object()) {
        why = "not a saved game: \"values\" must be an object";
        return std::nullopt;
    }
    const std::vector<std::string> known = SavedGameKeys();
    std::vector<std::pair<std::string, std::int32_t>> read;
    for (const auto& [name, value] : values->items()) {
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            why = "unknown key " + QuotedText(name) + " (puzzles are 0 to " + std::to_string(kPuzzleCount - 1) +
                  ")";
            return std::nullopt;
        }
        // Floats (1.0 included) and booleans are not integers here.
        bool fits = false;
        std::int64_t number = 0;
        if (value.is_number_unsigned()) {
            fits = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
            if (fits) number = static_cast<std::int64_t>(value.get<std::uint64_t>());
        } else if (value.is_number_integer()) {
            number = value.get<std::int64_t>();
            fits = number >= std::numeric_limits<std::int32_t>::min() &&
                   number <= std::numeric_limits<std::int32_t>::max();
        }
        if (!fits) {
            why = "the value of " + QuotedText(name) + " is not a 32-bit integer";
            return std::nullopt;
        }
        read.emplace_back(name, static_cast<std::int32_t>(number));
    }
    return read;
}

struct Command {
    std::string name;
    std::vector<std::string> operands;
    Type type = Type::Int;
    std::optional<std::string> fallback;
};

int Run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<std::filesystem::path> data;
    std::optional<std::string> deviceId;
    std::size_t i = 0;

    // Options before the command.
    for (; i < args.size() && args[i].starts_with("-"); ++i) {
        const std::string& option = args[i];
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option != "--data" && option != "--device-id")
            return static_cast<int>(Usage("unknown option " + QuotedText(option)));
        if (i + 1 >= args.size()) return static_cast<int>(Usage(option + " needs a value"));
        if (option == "--data") {
            data = args[++i];
            if (data->empty()) return static_cast<int>(Usage("--data needs a folder"));
        } else {
            deviceId = args[++i];
        }
    }
    if (i >= args.size()) return static_cast<int>(Usage("no command given"));

    // The command, its operands and its options, in any order; "--" ends the options.
    Command command;
    command.name = args[i++];
    bool typeGiven = false;
    for (bool optionsEnded = false; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--type" || arg == "--default")) {
            if (i + 1 >= args.size()) return static_cast<int>(Usage(arg + " needs a value"));
            const std::string& value = args[++i];
            if (arg == "--type") {
                const auto type = ParseType(value);
                if (!type)
                    return static_cast<int>(
                        Usage("unknown type " + QuotedText(value) + "; use int, long, float or string"));
                command.type = *type;
                typeGiven = true;
            } else {
                command.fallback = value;
            }
        } else if (!optionsEnded && arg.starts_with("--")) {
            return static_cast<int>(Usage("unknown option " + QuotedText(arg)));
        } else {
            command.operands.push_back(arg);
        }
    }

    struct Shape {
        const char* name;
        std::size_t operands;
        bool takesType;
        bool takesDefault;
    };
    static const Shape kShapes[] = {
        {"get", 1, true, true},      {"set", 2, true, false},         {"has", 1, false, false},
        {"delete", 1, false, false}, {"delete-all", 0, false, false}, {"raw", 0, false, false},
        {"export", 1, false, false}, {"import", 1, false, false}, {"code", 0, false, false},
    };
    const Shape* shape = nullptr;
    for (const auto& candidate : kShapes) {
        if (command.name == candidate.name) shape = &candidate;
    }
    if (!shape) return static_cast<int>(Usage("unknown command " + QuotedText(command.name)));
    // `code` alone prints the code, with one operand merges it.
    const bool codeMerge = command.name == "code" && command.operands.size() == 1;
    if (command.operands.size() != shape->operands && !codeMerge) {
        return static_cast<int>(Usage(command.name + " takes " + std::to_string(shape->operands) +
                                      (shape->operands == 1 ? " operand" : " operands")));
    }
    if (typeGiven && !shape->takesType) return static_cast<int>(Usage(command.name + " takes no --type"));
    if (command.fallback && !shape->takesDefault)
        return static_cast<int>(Usage(command.name + " takes no --default"));
    if (command.name == "set" && !HasForm(command.type, command.operands[1])) {
        return static_cast<int>(
            Usage("value " + QuotedText(command.operands[1]) + " is not a " + TypeName(command.type)));
    }
    if (command.fallback && !HasForm(command.type, *command.fallback)) {
        return static_cast<int>(
            Usage("default " + QuotedText(*command.fallback) + " is not a " + TypeName(command.type)));
    }

    // A file to import is checked whole before the store is even opened, so a bad one changes nothing.
    std::vector<std::pair<std::string, std::int32_t>> imported;
    if (command.name == "import") {
        std::string why;
        const auto text = ReadImportFile(command.operands[0], why);
        const auto values = text ? ParseSavedGame(*text, why) : std::nullopt;
        if (!values) {
            Say(text ? QuotedText(command.operands[0]) + ": " + why : why);
            return static_cast<int>(Exit::Usage);
        }
        imported = *values;
    }

    // So is a code to merge: a wrong one is said in one line and the store is never opened.
    std::optional<Progress> merged;
    if (codeMerge) {
        const CodeReading reading = ProgressCode::Read(command.operands[0]);
        if (!reading.progress) {
            Say(std::string(ProgressCode::Explain(reading.fault)) + "; nothing was changed");
            return static_cast<int>(Exit::Usage);
        }
        merged = reading.progress;
    }

    if (!data) data = UserDataFolder();
    if (!data) {
        Say("no data folder: set XDG_DATA_HOME or HOME, or give --data");
        return static_cast<int>(Exit::NoStore);
    }
    const auto opened = PreferencePlatform::InstallUserStore(*data, deviceId);
    if (!opened.lasting) {
        Say("cannot open the store in " + QuotedText(data->string()));
        return static_cast<int>(Exit::NoStore);
    }
    if (!opened.movedAside.empty()) {
        Say("the store could not be read; moved it to " + QuotedText(opened.movedAside.string()) +
            " and started a new one");
    }

    const std::vector<std::string>& operand = command.operands;
    PreferenceStore& store = PreferencePlatform::Store();
    // Said once the command has run: a read that failed gave the default, a write that failed left
    // the store as it was, and neither may pass for done.
    auto failed = [&]() -> std::optional<Exit> {
        const auto& failure = store.FirstFailure();
        if (!failure) return std::nullopt;
        Say(std::string(failure->write ? "could not write" : "could not read") + " the store in " +
            QuotedText(data->string()) + ": " + failure->reason);
        return Exit::StoreFailed;
    };
    // What was printed must have reached its place too (a full disk under `raw > file`).
    auto printed = [](Exit code) {
        if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return static_cast<int>(code);
        Say("could not write to standard output");
        return static_cast<int>(Exit::StoreFailed);
    };
    if (command.name == "get") {
        const std::string fallback = command.fallback.value_or(command.type == Type::String ? "" : "0");
        const std::string value = Read(command.type, operand[0], fallback);
        const bool present = SPlayerPrefs::HasKey(operand[0]);
        if (const auto fault = failed()) return static_cast<int>(*fault);
        std::printf("%s\n", value.c_str());
        if (!present) Say("no entry for " + QuotedText(operand[0]));
        return printed(present ? Exit::Done : Exit::NoEntry);
    }
    if (command.name == "set") {
        Write(command.type, operand[0], operand[1]);
    } else if (command.name == "has") {
        const bool present = SPlayerPrefs::HasKey(operand[0]);
        if (const auto fault = failed()) return static_cast<int>(*fault);
        if (!present) {
            Say("no entry for " + QuotedText(operand[0]));
            return static_cast<int>(Exit::NoEntry);
        }
    } else if (command.name == "delete") {
        SPlayerPrefs::DeleteKey(operand[0]);
    } else if (command.name == "delete-all") {
        SPlayerPrefs::DeleteAll();
    } else if (command.name == "raw") {
        const auto entries = store.Entries();
        if (const auto fault = failed()) return static_cast<int>(*fault);
        for (const auto& entry : entries) {
            std::printf("%s\t%s\n", EscapedText(entry.name).c_str(), EscapedText(entry.value).c_str());
        }
    } else if (command.name == "export") {
        Json values = Json::object();
        std::vector<std::string> unreadable;
        for (const std::string& key : SavedGameKeys()) {
            const auto value = StoredInt(key);
            if (value) {
                values[key] = *value;
            } else if (SPlayerPrefs::HasKey(key)) {
                unreadable.push_back(key);
            }
        }
        if (const auto fault = failed()) return static_cast<int>(*fault);
        const Json root = {{"format", kFormat}, {"version", kVersion}, {"values", values}};
        std::string why;
        auto out = ReplacedFile::Begin(operand[0], &why);
        // A failed write is named by the commit, which gives its reason (a full disk, the size limit).
        if (out) out->Write(root.dump(2) + "\n");
        if (!out || !out->Commit(&why)) {
            Say("could not write " + QuotedText(operand[0]) + ": " + why);
            return static_cast<int>(Exit::StoreFailed);
        }
        if (!unreadable.empty()) {
            std::string names;
            for (const auto& key : unreadable) names += (names.empty() ? "" : ", ") + QuotedText(key);
            Say("left out entries that are not 32-bit integers of this device: " + names);
        }
    } else if (command.name == "code" && !merged) {
        const Progress progress = StoredProgress();
        if (const auto fault = failed()) return static_cast<int>(*fault);
        std::printf("%s\n", ProgressCode::Write(progress).c_str());
    } else if (command.name == "code") {
        MergeResult result;
        store.WriteTogether([&] {
            result = MergeProgress(*merged);
            return !store.FirstFailure();
        });
        if (const auto fault = failed()) return static_cast<int>(*fault);
        std::printf("merged: %d puzzles newly solved, %d solved in all%s; settings taken from the code\n",
                    result.newlySolved, StoredProgress().SolvedCount(),
                    result.streakTaken ? ", the day's streak taken from the code" : "");
    } else if (command.name == "import") {
        // Keys the file does not name keep their values: a file from an older game adds to this one.
        store.WriteTogether([&] {
            for (const auto& [key, value] : imported) {
                SPlayerPrefs::SetInt(key, value);
                if (store.FirstFailure()) return false;
            }
            return true;
        });
    }
    if (const auto fault = failed()) return static_cast<int>(*fault);
    return printed(Exit::Done);
}

}  // namespace
}  // namespace ts

int main(int argc, char** argv) {
    // Under a file-size limit a write beyond it fails (and is said) instead of killing the tool.
    signal(SIGXFSZ, SIG_IGN);
    return ts::Run(argc, argv);
}
