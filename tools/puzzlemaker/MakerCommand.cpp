/*
 * Turns a command line into puzzle model files. ParseArguments checks the whole line first and
 * yields either usable options or one error text, so no picture is touched on bad usage. A single
 * run and each picture of a batch then go through MakeOne, which loads, cuts, encodes and writes.
 * RunBatch derives piece count and seed from each puzzle number and reports through Progress.
 * Failures travel back as an exit code with a message, and printing is left to the callers.
 */
#include "puzzlemaker/MakerCommand.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>

#include "puzzlemaker/GlbWriter.h"
#include "puzzlemaker/OutputFile.h"
#include "puzzlemaker/Picture.h"
#include "puzzlemaker/PuzzleMaker.h"

namespace ts::maker {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProgram = "turnshard-puzzlemaker";
// The order of the codes matters: RunBatch keeps the highest one seen, so bad input (2) outranks a
// failed write (1).
constexpr int kExitDone = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitBadInput = 2;
// The limit is also spelled out in the error texts of ParseArguments and in kHelp, so all of them
// have to change together.
constexpr int kMaxPieces = 10000;
constexpr double kMaxSize = 1e6;

constexpr std::string_view kHelp =
    R"(turnshard-puzzlemaker: turns a picture with a transparent background into a puzzle model.

Usage:
  turnshard-puzzlemaker PICTURE.png -o MODEL.glb [--pieces N] [--seed S] [--size UNITS]
  turnshard-puzzlemaker --batch PICTURES_DIR MODELS_DIR [--pieces N | --pieces-from A --pieces-to B]
                        [--seed S] [--size UNITS]
  turnshard-puzzlemaker --help

The picture (PNG with an alpha channel) is cut into irregular convex shards over its opaque pixels
(alpha above 8 of 255). The model (binary glTF) has one root node named after the picture with one
child node per piece; each piece is a flat mesh in the plane z = 0 whose texture coordinates show its
part of the picture when all pieces lie at depth 0, seen from -z looking along +z (x right, y up).

Options:
  -o MODEL.glb       where to write the model (single picture)
  --pieces N         pieces per puzzle, 1 to 10000 (default 40); exact unless the picture has fewer
                     opaque pixels
  --seed S           seed of the cut, 0 to 4294967295 (default 1); same input and options, same bytes
  --size UNITS       model units spanned by the picture's longer side (default 6)
  --batch PICTURES_DIR MODELS_DIR
                     makes MODELS_DIR/N.glb from every PICTURES_DIR/N.png (N a puzzle number: 0, 1, ...)
  --pieces-from A --pieces-to B
                     in a batch, puzzle N gets round(A + (B - A) * N / L) pieces, L the highest number
                     present; puzzle N is cut with seed S + N, so a single run with --seed S+N and that
                     piece count gives the same model
  --help             this text

Exit codes: 0 done; 1 a model could not be written; 2 bad usage, or a picture that cannot be read,
has no alpha channel or has no opaque pixel. A failed run leaves no partial file at the output path.
)";

// An empty optional means the option was not given, which the checks at the end of ParseArguments
// need in order to spot missing or conflicting options. That is why the default for pieces is
// filled in only later, while seed and size start at theirs.
struct Options {
    std::optional<std::string> picture;
    std::optional<std::string> output;
    std::optional<std::string> batchPictures;
    std::optional<std::string> batchModels;
    std::optional<int> pieces;
    std::optional<int> piecesFrom;
    std::optional<int> piecesTo;
    std::uint32_t seed = PuzzleMakerSettings{}.seed;
    double size = PuzzleMakerSettings{}.size;
    bool help = false;
};

struct Parse {
    Options options;
    std::string error;  // empty when the command line is good
};

// Accepts only text that is a number from first to last character: "12" gives 12, while "12x",
// "+12", " 12", an empty text and a value beyond long long all give nothing.
std::optional<long long> ParseInteger(std::string_view text) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> ParseNumber(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", so the finite check is needed to turn them away.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Walks the arguments once, then checks how the options combine. The first problem ends the walk;
// a repeated option overwrites the earlier value.
Parse ParseArguments(const std::vector<std::string>& args) {
    Parse parse;
    Options& o = parse.options;
    auto fail = [&](std::string message) {
        parse.error = std::move(message);
        return parse;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Takes the next argument and moves i past it, so the loop does not read it again as an
        // option. It takes it whatever it looks like: "--seed -1" reaches the range check as -1
        // and is refused there.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        // Shared by the three piece options. The slot is written only after the range check, which
        // also makes the narrowing to int lossless.
        auto pieceCount = [&](std::optional<int>& slot) -> bool {
            const auto text = value();
            const auto n = text ? ParseInteger(*text) : std::nullopt;
            if (!n || *n < 1 || *n > kMaxPieces) return false;
            slot = static_cast<int>(*n);
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "-o" || arg == "--output") {
            const auto text = value();
            if (!text || text->empty()) return fail("-o needs a model path");
            o.output = *text;
        } else if (arg == "--pieces") {
            if (!pieceCount(o.pieces)) return fail("--pieces needs a whole number from 1 to 10000");
        } else if (arg == "--pieces-from") {
            if (!pieceCount(o.piecesFrom)) return fail("--pieces-from needs a whole number from 1 to 10000");
        } else if (arg == "--pieces-to") {
            if (!pieceCount(o.piecesTo)) return fail("--pieces-to needs a whole number from 1 to 10000");
        } else if (arg == "--seed") {
            const auto text = value();
            const auto n = text ? ParseInteger(*text) : std::nullopt;
            // The comparison is made in long long, because the top seed 4294967295 does not fit a
            // 32-bit int.
            if (!n || *n < 0 || *n > 4294967295LL)
                return fail("--seed needs a whole number from 0 to 4294967295");
            o.seed = static_cast<std::uint32_t>(*n);
        } else if (arg == "--size") {
            const auto text = value();
            const auto n = text ? ParseNumber(*text) : std::nullopt;
            if (!n || *n <= 0 || *n > kMaxSize) return fail("--size needs a number of units above 0");
            o.size = *n;
        } else if (arg == "--batch") {
            // Both folders must follow, so the last one, at i + 2, has to exist before either is
            // taken.
            if (i + 2 >= args.size()) return fail("--batch needs a pictures folder and a models folder");
            o.batchPictures = args[++i];
            o.batchModels = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail("unknown option " + std::string(arg) + " (see --help)");
        } else if (!o.picture) {
            o.picture = std::string(arg);
        } else {
            return fail("only one picture per run; use --batch for a folder (see --help)");
        }
    }
    // Help skips the combination checks, so "--help" alone is valid without a picture. An error
    // found during the walk still wins over it.
    if (o.help) return parse;
    if (o.batchPictures) {
        if (o.picture || o.output) return fail("--batch takes no picture and no -o (see --help)");
        // RunBatch tests only piecesFrom before it reads both ends of the range, so it depends on
        // this pairing.
        if (o.piecesFrom.has_value() != o.piecesTo.has_value()) {
            return fail("--pieces-from and --pieces-to go together");
        }
        if (o.pieces && o.piecesFrom) return fail("give --pieces or --pieces-from/--pieces-to, not both");
    } else {
        // RunMakerCommand dereferences picture and output without a test of its own, relying on
        // these two checks.
        if (!o.picture) return fail("no picture given (see --help)");
        if (!o.output) return fail("no model path given: add -o MODEL.glb");
        if (o.piecesFrom || o.piecesTo) return fail("--pieces-from/--pieces-to are for --batch");
    }
    return parse;
}

// round(from + (to - from) * n / last), halves away from from; exact in integers.
int PiecesFor(int n, int last, int from, int to) {
    // With puzzle 0 as the only one present, last is 0 and the division below would be by zero.
    if (last <= 0) return from;
    // Widened before multiplying: a difference of 9999 times puzzle number 1000000 exceeds 32
    // bits.
    const long long delta = static_cast<long long>(to - from) * n;
    // Adding half the divisor before dividing rounds to nearest. From 10 to 15 with n = 1 and last
    // = 2: delta is 5, (10 + 2) / 4 = 3, result 13. From 15 to 10 the magnitude is 3 again, result
    // 12.
    const long long magnitude = (std::llabs(delta) * 2 + last) / (2LL * last);
    return from + static_cast<int>(delta < 0 ? -magnitude : magnitude);
}

struct Outcome {
    int exitCode = kExitDone;
    std::string message;  // one line on failure
    std::size_t pieces = 0;
};

// Each step runs only if the one before succeeded, so modelPath is not touched until a complete
// model exists.
Outcome MakeOne(const fs::path& picturePath, const fs::path& modelPath, const PuzzleMakerSettings& settings,
                const std::string& name) {
    const PictureLoad load = LoadPicture(picturePath);
    if (!load.picture) return {kExitBadInput, load.error, 0};
    const PuzzleMake made = PuzzleMaker(settings).Make(*load.picture, name);
    // The maker knows no path and its reason names none, so the path is added here; load.error
    // already carries it.
    if (!made.model) return {kExitBadInput, picturePath.string() + ": " + made.error, 0};
    const std::string written = WriteFileReplacing(modelPath, EncodeGlb(*made.model));
    if (!written.empty()) return {kExitWriteFailed, written, 0};
    // Reports the pieces really made, which can be fewer than settings.pieces when the picture has
    // few opaque pixels.
    return {kExitDone, {}, made.model->pieces.size()};
}

// Draws or prints progress for batches: a bar that redraws in place on a terminal, else one line each.
class Progress {
public:
    Progress(const MakerTerminal& terminal, std::size_t total) : terminal(terminal), total(total) {}

    // `line` says what became of picture number `finished`; a failure has already been told.
    void Done(std::size_t finished, const std::string& line, bool succeeded) {
        if (!terminal.progressBar) {
            if (succeeded) terminal.err << kProgram << ": " << line << '\n';
            return;
        }
        constexpr std::size_t kWidth = 30;
        // Integer division rounds down, so the bar is full only at the end: 1 of 4 gives 30 / 4 =
        // 7 marks and 23 dots.
        const std::size_t filled = total ? finished * kWidth / total : kWidth;
        // The carriage return and the erase-line sequence redraw over the previous bar. The flush
        // is needed because no newline ends the text.
        terminal.err << "\r\x1b[K[" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] "
                     << finished << '/' << total << ' ' << line << std::flush;
        // Ends the bar's line after the last picture, so that later output starts on a fresh one.
        if (finished == total) terminal.err << '\n';
    }

    void Problem(const std::string& message) {
        // Wipes the bar so the message takes its line; the next Done draws the bar again below it.
        if (terminal.progressBar) terminal.err << "\r\x1b[K";
        terminal.err << kProgram << ": " << message << '\n';
    }

private:
    // Held by reference, so the terminal must outlive this object.
    const MakerTerminal& terminal;
    std::size_t total;
};

int RunBatch(const Options& o, const MakerTerminal& terminal) {
    const fs::path pictures = *o.batchPictures;
    const fs::path models = *o.batchModels;
    auto problem = [&](const std::string& message, int code) {
        terminal.err << kProgram << ": " << message << '\n';
        return code;
    };

    std::error_code ec;
    std::vector<int> numbers;
    fs::directory_iterator it(pictures, ec);
    if (ec)
        return problem(pictures.string() + ": cannot list the pictures folder (" + ec.message() + ")",
                       kExitBadInput);
    for (const fs::directory_entry& entry : it) {
        if (entry.path().extension() != ".png") continue;
        const std::string stem = entry.path().stem().string();
        // The picture and model paths are rebuilt from the number later, so the text must survive
        // the round trip: "007" parses to 7, prints as "7" and is skipped. The upper bound keeps
        // the cast to int lossless.
        const auto n = ParseInteger(stem);
        // Puzzle numbers only: decimal, no sign, no leading zeros.
        if (!n || *n < 0 || *n > 1000000 || std::to_string(*n) != stem) continue;
        numbers.push_back(static_cast<int>(*n));
    }
    // Tested before numbers.back() is used, and before the models folder is created, so a run
    // without pictures leaves no new folder.
    if (numbers.empty())
        return problem(pictures.string() + ": no N.png pictures in the folder", kExitBadInput);
    // Directory order is unspecified. Sorting fixes the order of work and puts the highest number,
    // which PiecesFor needs, at the back.
    std::sort(numbers.begin(), numbers.end());
    fs::create_directories(models, ec);
    if (ec)
        return problem(models.string() + ": cannot create the models folder (" + ec.message() + ")",
                       kExitWriteFailed);

    const int last = numbers.back();
    Progress progress(terminal, numbers.size());
    int exitCode = kExitDone;
    // A failed picture is reported and the loop goes on, so one bad file does not cost the rest of
    // the batch.
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const int n = numbers[k];
        PuzzleMakerSettings settings;
        settings.pieces = o.piecesFrom ? PiecesFor(n, last, *o.piecesFrom, *o.piecesTo)
                                       : o.pieces.value_or(PuzzleMakerSettings{}.pieces);
        // Unsigned addition wraps: seed 4294967295 with puzzle 1 gives 0.
        settings.seed = o.seed + static_cast<std::uint32_t>(n);
        settings.size = o.size;
        const std::string name = std::to_string(n);
        const Outcome outcome = MakeOne(pictures / (name + ".png"), models / (name + ".glb"), settings, name);
        if (outcome.exitCode != kExitDone) {
            progress.Problem(outcome.message);
            exitCode = std::max(exitCode, outcome.exitCode);
            progress.Done(k + 1, name + ".png failed", false);
        } else {
            progress.Done(k + 1,
                          name + ".png -> " + (models / (name + ".glb")).string() + ", " +
                              std::to_string(outcome.pieces) + " pieces",
                          true);
        }
    }
    return exitCode;
}

}  // namespace

int RunMakerCommand(const std::vector<std::string>& args, const MakerTerminal& terminal) {
    const Parse parse = ParseArguments(args);
    // The error comes first because the options beside it may be only partly filled in.
    if (!parse.error.empty()) {
        terminal.err << kProgram << ": " << parse.error << '\n';
        return kExitBadInput;
    }
    const Options& o = parse.options;
    if (o.help) {
        terminal.out << kHelp;
        return kExitDone;
    }
    if (o.batchPictures) return RunBatch(o, terminal);

    PuzzleMakerSettings settings;
    settings.pieces = o.pieces.value_or(PuzzleMakerSettings{}.pieces);
    settings.seed = o.seed;
    settings.size = o.size;
    const fs::path picture = *o.picture;
    // The file name without its extension names the model's root: "art/cat.png" gives "cat".
    const Outcome outcome = MakeOne(picture, *o.output, settings, picture.stem().string());
    if (outcome.exitCode != kExitDone) terminal.err << kProgram << ": " << outcome.message << '\n';
    return outcome.exitCode;
}

}  // namespace ts::maker
