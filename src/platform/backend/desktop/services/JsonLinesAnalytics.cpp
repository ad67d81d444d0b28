#include "platform/backend/desktop/services/JsonLinesAnalytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "platform/core/RegularFile.h"
#include "platform/services/AnalyticsLine.h"

namespace ts {

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file, Clock clock, std::ostream* errors)
    : file_(std::move(file)), clock_(std::move(clock)), errors_(errors ? errors : &std::cerr) {}

void JsonLinesAnalytics::LogEvent(std::string_view event, std::string_view parameter, std::int32_t value) {
    const auto now = clock_ ? clock_() : std::chrono::system_clock::now();
    const std::string line = AnalyticsLine(now, event, parameter, value);

    // One write of the whole line to a file opened for appending: lines of two runs never interleave.
    // Never through a link out of the data folder, never held by a FIFO or a device in its place.
    int error = 0;
    std::string refused;
    bool written = false;
    const int fd = file_.empty() ? -1 : OpenRegularFile(file_, O_WRONLY | O_APPEND | O_CREAT, 0600, &refused);
    if (fd < 0) {
        if (file_.empty()) refused = std::strerror(ENOENT);
    } else {
        ssize_t count = -1;
        do {
            count = ::write(fd, line.data(), line.size());
        } while (count < 0 && errno == EINTR);
        if (count < 0) error = errno;
        written = count == static_cast<ssize_t>(line.size());
        if (count >= 0 && !written) error = EIO;
        if (::close(fd) != 0 && written) {
            error = errno;
            written = false;
        }
        if (!written) refused = std::strerror(error);
    }
    if (written || told_) return;
    told_ = true;
    *errors_ << "turnshard: analytics events are not kept (cannot write '" << file_.string()
             << "': " << refused << ")\n";
}

}  // namespace ts
