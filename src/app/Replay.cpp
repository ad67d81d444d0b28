/*
 * Turns replay text into timed events, feeds them to frames, and writes events back out as text.
 * ReadReplayFile loads a file into a string, ParseReplay cuts that into lines and words and passes
 * an event's words to ParseEvent, and ReplayPlayer releases the events as frame time reaches them.
 * In the other direction ReplayRecorder writes through FormatReplayEvent, whose verbs must be ones
 * ParseEvent accepts; both sides share kKeyNames. Faults are returned as messages, and ParseReplay
 * and ReadReplayFile fill the caller's outputs only on success.
 */
#include "app/Replay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <utility>

#include "app/ParseNumber.h"
#include "platform/core/QuotedText.h"
#include "platform/input/DroppedFiles.h"

namespace ts {
namespace {

// Frame times are sums of float steps and replay times are written with six decimals: an event
// counts as reached when the frame's time is at most this much short of it.
constexpr double kReachSlack = 1e-6;

using Kind = PlatformEvent::Kind;

// The words are views into the characters of `line`, not copies, so they last only as long as the
// text does. ParseReplay relies on this to find where a dropped file's path begins. A blank line
// gives no words.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Without a precision, to_chars writes the fewest digits that read back as exactly the same float,
// so a position survives recording and parsing unchanged. 32 characters are enough for any float
// in this form.
std::string Shortest(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Seconds with six decimals, trailing zeros dropped down to three: "0.500", "0.516667". Times are
// bounded by kMaxReplaySeconds; one beyond the room here is written in scientific form.
std::string Time(double seconds) {
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 6);
    if (error != std::errc()) end = std::to_chars(text, text + sizeof text, seconds).ptr;
    std::string written(text, end);
    const auto point = written.find('.');
    // Stops with three decimals left: "0.500000" has its point at index 1 and shrinks until its
    // size is 5, giving "0.500".
    while (point != std::string::npos && written.size() > point + 4 && written.back() == '0')
        written.pop_back();
    return written;
}

// Every key a replay can name, as it names it.
constexpr std::pair<Key, std::string_view> kKeyNames[] = {
    {Key::Escape, "escape"}, {Key::F3, "f3"},           {Key::Left, "left"},     {Key::Right, "right"},
    {Key::Up, "up"},         {Key::Down, "down"},       {Key::PageUp, "pageup"}, {Key::PageDown, "pagedown"},
    {Key::Home, "home"},     {Key::End, "end"},         {Key::Enter, "enter"},   {Key::Space, "space"},
    {Key::Tab, "tab"},       {Key::BackTab, "backtab"}, {Key::Other, "other"},
};
// Kept by hand in step with kKeyNames; it serves only the message for a wrong key name.
constexpr std::string_view kKeyList =
    "escape, f3, left, right, up, down, pageup, pagedown, home, end, enter, space, tab, backtab, other";

// A key without a row in the table is written as "other", so the line can still be parsed.
std::string_view KeyName(Key key) {
    for (const auto& [k, name] : kKeyNames)
        if (k == key) return name;
    return "other";
}

// The match is exact, so "Escape" with a capital is not a key.
std::optional<Key> NamedKey(std::string_view name) {
    for (const auto& [k, n] : kKeyNames)
        if (n == name) return k;
    return std::nullopt;
}

bool Arrow(Key key) {
    return key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down;
}

// The event of the words after the time, or the message of what is wrong with them.
std::optional<std::string> ParseEvent(const std::vector<std::string_view>& w, PlatformEvent& e) {
    // The caller must have made sure of at least two words, the time and the verb; otherwise w[1]
    // and the subtraction below go out of range.
    const std::string_view verb = w[1];
    const std::size_t args = w.size() - 2;
    // Reads two words from index `first` without checking that they exist, so each verb checks its
    // word count before calling it.
    auto position = [&](std::size_t first) -> std::optional<std::string> {
        const auto x = ParseNumber<float>(w[first]);
        const auto y = ParseNumber<float>(w[first + 1]);
        if (!x || !y) return "expected a position in pixels, X Y";
        e.x = *x;
        e.y = *y;
        return std::nullopt;
    };
    if (verb == "down" || verb == "move" || verb == "up" || verb == "cancel") {
        e.kind = verb == "down"   ? Kind::FingerDown
                 : verb == "move" ? Kind::FingerMove
                 : verb == "up"   ? Kind::FingerUp
                                  : Kind::FingerCancel;
        if (args != 2 && args != 3) return std::string(verb) + " takes X Y and an optional finger";
        if (auto problem = position(2)) return problem;
        if (args == 3) {
            const auto finger = ParseNumber<std::int64_t>(w[4]);
            if (!finger || *finger < 0) return "expected a finger number, 0 or more";
            // With no fourth number the event keeps its default finger.
            e.finger = *finger;
        }
        return std::nullopt;
    }
    if (verb == "key") {
        e.kind = Kind::KeyDown;
        // w[2] is read only when there is exactly one argument; a wrong count and an unknown name
        // end in the same message.
        const auto key = args == 1 ? NamedKey(w[2]) : std::nullopt;
        if (!key) return "key takes one of " + std::string(kKeyList);
        e.key = *key;
        return std::nullopt;
    }
    if (verb == "release") {
        // Only the arrows are held (they drag while down); other keys act when pressed.
        e.kind = Kind::KeyUp;
        const auto key = args == 1 ? NamedKey(w[2]) : std::nullopt;
        if (!key || !Arrow(*key)) return "release takes one of left, right, up, down";
        e.key = *key;
        return std::nullopt;
    }
    if (verb == "wheel") {
        e.kind = Kind::Wheel;
        if (args != 3) return "wheel takes NOTCHES X Y";
        const auto delta = ParseNumber<float>(w[2]);
        if (!delta) return "expected the notches the wheel turned";
        e.delta = *delta;
        // The notches come before the position here, so X is at index 3: in "2.100 wheel 1 540
        // 960" w[2] is 1, w[3] is 540 and w[4] is 960.
        return position(3);
    }
    if (verb == "focus") {
        if (args != 1 || (w[2] != "gained" && w[2] != "lost")) return "focus takes gained or lost";
        e.kind = w[2] == "gained" ? Kind::FocusGained : Kind::FocusLost;
        return std::nullopt;
    }
    if (verb == "pause") {
        if (args != 1 || (w[2] != "on" && w[2] != "off")) return "pause takes on or off";
        e.kind = w[2] == "on" ? Kind::Paused : Kind::Resumed;
        return std::nullopt;
    }
    if (verb == "resize") {
        e.kind = Kind::Resized;
        if (args != 2) return "resize takes WIDTH HEIGHT in pixels";
        const auto width = ParseNumber<int>(w[2]);
        const auto height = ParseNumber<int>(w[3]);
        if (!width || !height || *width < 1 || *height < 1 || *width > kMaxReplayScreenSide ||
            *height > kMaxReplayScreenSide)
            return "resize takes WIDTH HEIGHT in pixels, from 1 to " + std::to_string(kMaxReplayScreenSide);
        // The size travels in the position fields. Whole numbers up to kMaxReplayScreenSide are
        // exact in a float, so FormatReplayEvent can cast them back to int without loss.
        e.x = static_cast<float>(*width);
        e.y = static_cast<float>(*height);
        return std::nullopt;
    }
    if (verb == "quit") {
        e.kind = Kind::Quit;
        if (args != 0) return "quit takes nothing";
        return std::nullopt;
    }
    // "density" and "drop" are not in this list because ParseReplay handles them before it calls
    // ParseEvent.
    return "unknown event " + QuotedText(verb) +
           " (down, move, up, cancel, key, release, wheel, focus, pause, resize, quit)";
}

}  // namespace

std::string ReplayError::Text() const {
    return EscapedText(file) + ":" + std::to_string(line) + ": " + message;
}

std::optional<ReplayError> ParseReplay(std::string_view text, std::string_view label,
                                       std::vector<ReplayEvent>& events, ReplayScreen* screen) {
    // Events and screen are gathered in locals and handed over after the last line, so a fault
    // halfway leaves the caller's values untouched.
    std::vector<ReplayEvent> read;
    ReplayScreen said;
    int lineNumber = 0;
    double last = 0;
    std::size_t start = 0;
    // With <=, the piece after the last line feed is visited too, even when empty: for "a\n" the
    // second round starts at 2, finds no line feed, takes an empty line and sets start to 3, which
    // ends the loop. An empty text is one blank line and so a valid replay without events.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // The comment goes first, before the line is split, so a '#' ends a drop's path as well. A
        // carriage return is then left only on lines without a comment.
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto words = Words(line);
        if (words.empty()) continue;
        auto fail = [&](std::string message) {
            return ReplayError{std::string(label), lineNumber, std::move(message)};
        };
        const auto time = ParseNumber<double>(words[0]);
        if (!time || *time < 0 || *time > kMaxReplaySeconds)
            return fail("expected the time in seconds from 0 to " +
                        std::to_string(static_cast<long>(kMaxReplaySeconds)) + " first, got " +
                        QuotedText(words[0]));
        // Equal times are allowed, and such events keep their order in the file.
        // ReplayPlayer::Feed depends on times never falling.
        if (*time < last) return fail("the time goes back from " + Time(last) + " to " + Time(*time));
        if (words.size() < 2) return fail("expected an event after the time");
        if (words[1] == "density") {
            // An empty `read` means no event came before. A density of 0 still counts as given,
            // since the optional then holds a value, so a second line is refused after it too.
            if (*time != 0 || !read.empty() || said.density)
                return fail("the density comes once, first, at time 0");
            const auto density = words.size() == 3 ? ParseNumber<float>(words[2]) : std::nullopt;
            if (!density || *density < 0) return fail("density takes dots per inch, a number of 0 or more");
            said.density = *density;
            continue;
        }
        ReplayEvent event{*time, {}};
        // Handled here because a path may hold spaces, which Words would split. words[1] points
        // into `line`, so the distance from line.data() to its end is where the path begins: in
        // "3.500 drop a b.jpg" that is 10, leaving " a b.jpg" to be trimmed.
        if (words[1] == "drop") {
            // The rest of the line, spaces and all, is the file's path.
            std::string_view rest = line.substr(static_cast<std::size_t>(words[1].data() + words[1].size() - line.data()));
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
            while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
            if (rest.empty()) return fail("drop takes the path of the file dropped onto the window");
            event.dropped = std::filesystem::path(std::string(rest));
            last = *time;
            read.push_back(event);
            continue;
        }
        if (auto problem = ParseEvent(words, event.event)) return fail(*problem);
        last = *time;
        read.push_back(event);
    }
    events = std::move(read);
    if (screen) *screen = said;
    return std::nullopt;
}

std::optional<std::string> ReadReplayFile(const std::filesystem::path& file, std::string& text) {
    const std::string named = "the replay file " + QuotedText(file.string());
    // Not blocking on open: a pipe without a writer would hold the game before its first frame.
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return "cannot read " + named;
    // Closes the descriptor on every return below. It is made only after open has succeeded, so it
    // never holds a negative number.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks about the open descriptor rather than the path, so the type and size belong to the very
    // file that is read, even if the name is given to another one meanwhile.
    if (fstat(fd, &info) != 0) return "cannot read " + named;
    if (!S_ISREG(info.st_mode)) return named + " is not a regular file";
    const auto tooLarge = [&] {
        return named + " is larger than " + std::to_string(kMaxReplayBytes >> 20) + " MiB";
    };
    // Refuses a large file before any memory is taken for it. The reading loop checks again, since
    // the file may grow after this.
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxReplayBytes) return tooLarge();
    std::string read;
    read.resize(static_cast<std::size_t>(info.st_size) + 1);  // one more, to see a file that grew
    std::size_t got = 0;
    for (;;) {
        // A full buffer means the end has not been seen yet. It doubles up to one byte over the
        // limit: a file of exactly kMaxReplayBytes leaves that byte free and ends normally, while
        // a larger one fills it and is refused. Growing here also keeps the read below from asking
        // for 0 bytes, which would look like the end of the file.
        if (got == read.size()) {
            if (read.size() > kMaxReplayBytes) return tooLarge();
            read.resize(std::min(read.size() * 2, kMaxReplayBytes + 1));
        }
        const ssize_t n = ::read(fd, read.data() + got, read.size() - got);
        // A signal interrupted the read before it delivered anything; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return "cannot read " + named;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > kMaxReplayBytes) return tooLarge();
    // Cuts off the spare room, which would otherwise follow the text as zero bytes.
    read.resize(got);
    text = std::move(read);
    return std::nullopt;
}

std::string FormatReplayEvent(const ReplayEvent& r) {
    const PlatformEvent& e = r.event;
    std::string line = Time(r.time) + " ";
    auto at = [&] { return Shortest(e.x) + " " + Shortest(e.y); };
    // Finger 0 is left out, as ParseEvent takes a missing number for the default.
    auto finger = [&] { return e.finger != 0 ? " " + std::to_string(e.finger) : std::string(); };
    switch (e.kind) {
        case Kind::FingerDown:
            return line + "down " + at() + finger();
        case Kind::FingerMove:
            return line + "move " + at() + finger();
        case Kind::FingerUp:
            return line + "up " + at() + finger();
        case Kind::FingerCancel:
            return line + "cancel " + at() + finger();
        case Kind::KeyDown:
            return line + "key " + std::string(KeyName(e.key));
        case Kind::KeyUp:
            return line + "release " + std::string(KeyName(e.key));
        case Kind::Wheel:
            return line + "wheel " + Shortest(e.delta) + " " + at();
        case Kind::FocusGained:
            return line + "focus gained";
        case Kind::FocusLost:
            return line + "focus lost";
        case Kind::Paused:
            return line + "pause on";
        case Kind::Resumed:
            return line + "pause off";
        case Kind::Resized:
            return line + "resize " + std::to_string(static_cast<int>(e.x)) + " " +
                   std::to_string(static_cast<int>(e.y));
        case Kind::Quit:
            return line + "quit";
    }
    return line + "quit";
}

void ReplayPlayer::Feed(double frameTime, std::vector<PlatformEvent>& into) {
    // Stops at the first event still ahead, which is enough because times never go back; a long
    // frame may take several at once. The slack matters for rounded times: frame 31 at 60 a second
    // is at 0.5166666..., its event is written as 0.516667, and without the slack it would come
    // one frame late.
    while (next_ < events_.size() && events_[next_].time <= frameTime + kReachSlack) {
        const ReplayEvent& due = events_[next_++];
        // A path marks a drop. Its `event` was never filled in, so it must not reach `into`.
        if (!due.dropped.empty())
            DroppedFiles::Shared().Push(due.dropped);
        else
            into.push_back(due.event);
    }
}

ReplayRecorder::ReplayRecorder(std::ostream& out, const std::vector<std::string>& header,
                               std::optional<float> density)
    : out_(out) {
    // Escaped, so that a name holding a line break cannot end the comment.
    for (const auto& line : header) out_ << "# " << EscapedText(line) << '\n';
    // Written in the constructor, before Record can add an event, because ParseReplay accepts the
    // density only at time 0 and ahead of all events.
    if (density) out_ << "0 density " << Shortest(*density) << '\n';
}

// The time is rounded to six decimals, at most half a microsecond off and so within kReachSlack.
// The line may stay in the stream's buffer until Flush.
void ReplayRecorder::Record(double frameTime, const PlatformEvent& event) {
    out_ << FormatReplayEvent({frameTime, event}) << '\n';
}

}  // namespace ts
