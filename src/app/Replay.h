#pragma once
// Replays: what reached the scene, one event a line with its scene time in seconds.
//
//   # a drag across the puzzle, then back
//   0 density 96            # the screen's density at the recording, dots per inch (0: none known)
//   0.500 down 540 300      # finger 0 touches at (540, 300) pixels from the bottom-left
//   0.516 move 545 310
//   1.200 up 545 310
//   1.300 down 10 20 2      # a fourth number is the finger (0 when left out)
//   2.000 key escape        # escape (the back key), f3, left, right, up, down, pageup, pagedown,
//                           # home, end, enter, space, other
//   2.050 release left      # an arrow let go (an arrow drags on the puzzle screen while held)
//   2.100 wheel 1 540 960   # notches (positive: away from the user), pointer position
//   3.000 focus lost        # focus gained | focus lost
//   3.100 pause on          # pause on | pause off
//   3.200 resize 1080 1920  # the drawable is now this many pixels
//   3.500 drop ~/photo.jpg  # a file dropped onto the window: the rest of the line is its path
//   4.000 quit
//
// The density line, when there is one, comes before every event, at time 0; a replay is played at
// that density unless the command line names one, and a replay without the line (as recorded before
// the game asked the display) at none known, so at the 200 dots per inch the swipe input then counts.
//
// '#' starts a comment; blank lines are skipped. Times never go back and lie from 0 to
// kMaxReplaySeconds; a resize is at most kMaxReplayScreenSide pixels a side. An event is fed in the first
// frame whose scene time has reached its time (to within a microsecond), so a replay run with a
// fixed frame time sees the same events in the same frames every time.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/PlatformEvent.h"

namespace ts {

// The latest time a replay, a quit time or a screenshot can name: a day of scene time.
inline constexpr double kMaxReplaySeconds = 86400;
inline constexpr int kMaxReplayScreenSide = 16384;
// A replay file larger than this is surely not one.
inline constexpr std::size_t kMaxReplayBytes = std::size_t{16} << 20;

struct ReplayEvent {
    double time = 0;  // scene seconds
    PlatformEvent event{};
    std::filesystem::path dropped{};  // a "drop": the file, which goes to DroppedFiles, not the scene
};

struct ReplayError {
    std::string file;
    int line = 0;
    std::string message;
    // One line: "file:line: message", with control characters of the file's name escaped.
    std::string Text() const;
};

// What a replay says of the screen it was recorded on.
struct ReplayScreen {
    std::optional<float> density{};  // dots per inch; none: the replay does not say
};

// Every event of a replay text, or the first fault; `label` names the file in the message. What it
// says of its screen goes to *screen when given.
std::optional<ReplayError> ParseReplay(std::string_view text, std::string_view label,
                                       std::vector<ReplayEvent>& events, ReplayScreen* screen = nullptr);

// Reads a replay file into `text`: a regular file of at most kMaxReplayBytes. Otherwise a one-line
// message naming the file (a folder, a device such as /dev/zero, missing, unreadable, too large).
std::optional<std::string> ReadReplayFile(const std::filesystem::path& file, std::string& text);

// One line for an event, without the line feed, that ParseReplay reads back as the same event.
std::string FormatReplayEvent(const ReplayEvent& event);

// Feeds a parsed replay to frames, in order.
class ReplayPlayer {
public:
    explicit ReplayPlayer(std::vector<ReplayEvent> events) : events_(std::move(events)) {}

    // Appends to `into` every event not fed yet whose time has been reached by `frameTime`.
    void Feed(double frameTime, std::vector<PlatformEvent>& into);
    bool Done() const { return next_ >= events_.size(); }
    // The time of the last event; 0 for an empty replay.
    double EndTime() const { return events_.empty() ? 0 : events_.back().time; }

private:
    std::vector<ReplayEvent> events_;
    std::size_t next_ = 0;
};

// Writes events as they reach the scene, with the time of the frame that sees them.
class ReplayRecorder {
public:
    // `out` must outlive the recorder. `header` lines are written first, each as a comment, then the
    // density line when `density` is given.
    explicit ReplayRecorder(std::ostream& out, const std::vector<std::string>& header = {},
                            std::optional<float> density = {});
    void Record(double frameTime, const PlatformEvent& event);
    // Pushes what was written to the file; the frame loop calls it once per frame with events.
    void Flush() { out_.flush(); }
    bool Failed() const { return !out_; }

private:
    std::ostream& out_;
};

}  // namespace ts
