// The command line: the bytes are the arguments after the program's name, one per line (a zero byte
// also ends one, as it ends a C string). Both forms of ParseAppOptions must give the same answer.
#include <string>
#include <variant>
#include <vector>

#include "FuzzKit.h"
#include "app/AppOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ts;
    const std::string_view text = fuzz::Text(data, size);
    std::vector<std::string> words;
    std::size_t start = 0;
    while (!text.empty() && start <= text.size() && words.size() < 256) {
        std::size_t end = text.find_first_of(std::string_view("\n\0", 2), start);
        if (end == std::string_view::npos) end = text.size();
        words.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (!text.empty() && (text.back() == '\n' || text.back() == '\0')) words.pop_back();

    std::vector<std::string_view> views(words.begin(), words.end());
    const auto parsed = ParseAppOptions(views);
    std::vector<const char*> argv{"turnshard"};
    for (const auto& word : words) argv.push_back(word.c_str());
    argv.push_back(nullptr);
    const auto again = ParseAppOptions(static_cast<int>(argv.size() - 1), argv.data());
    fuzz::Expect(parsed == again, "both forms of the command line read the same");
    if (const auto* message = std::get_if<std::string>(&parsed)) {
        fuzz::Expect(!message->empty() && message->find('\n') == std::string::npos,
                     "a refused command line gives a one-line message");
    }
    return 0;
}
