// turnshard-prefs: the game's protected preferences from the command line, for testers and support.
//
//   turnshard-prefs [--data DIR] [--device-id ID] COMMAND
//     get KEY [--type int|long|float|string] [--default V]   prints what the game reads
//     set KEY VALUE [--type int|long|float|string]
//     has KEY
//     delete KEY
//     delete-all
//     raw                                                     every stored name and value, tab between
//
// Exit status: 0 done; 1 `get` or `has` found no entry; 2 bad usage; 3 no store can be opened in the
// folder; 4 the store could not be read or written (locked by another program, disk full), and
// nothing was changed, or the output could not be written. Messages are one line on standard error, with what
// they name quoted and its control characters escaped. The secret text, key and vector are never printed.
#include <signal.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/QuotedText.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PreferencePlatform.h"
#include "save/PrefsText.h"
#include "save/SPlayerPrefs.h"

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
    "  raw\n";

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
    };
    const Shape* shape = nullptr;
    for (const auto& candidate : kShapes) {
        if (command.name == candidate.name) shape = &candidate;
    }
    if (!shape) return static_cast<int>(Usage("unknown command " + QuotedText(command.name)));
    if (command.operands.size() != shape->operands) {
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
