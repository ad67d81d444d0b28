/*
 * Keeps a copy of what is shared and puts a full set of recorders into Services. Share reads the
 * files during the call, so a test can still check their bytes after they change or disappear.
 */
#include "platform/services/RecordingServices.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "platform/services/Services.h"

namespace ts {

std::optional<std::string> RecordingShareSheet::Share(const ShareRequest& request) {
    HandOver handOver{request, {}};
    for (const ShareRequest::File& file : request.Files()) {
        std::ifstream in(file.path, std::ios::binary);
        if (!in) {
            // An unreadable file still gets an entry, so contents[i] belongs to Files()[i]. A
            // readable empty file gives an empty vector instead of nullopt.
            handOver.contents.emplace_back();
            continue;
        }
        handOver.contents.emplace_back(
            std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    shares.push_back(std::move(handOver));
    return answer;
}

RecordingServices RecordingServices::Install(std::optional<std::filesystem::path> cacheFolder) {
    // The cast holds because Install returns the service now in place, which is the non-null
    // recorder just passed in.
    auto& share =
        static_cast<RecordingShareSheet&>(Services::Install(std::make_unique<RecordingShareSheet>()));
    auto& analytics =
        static_cast<RecordingAnalytics&>(Services::Install(std::make_unique<RecordingAnalytics>()));
    auto& rating =
        static_cast<RecordingRatingPrompt&>(Services::Install(std::make_unique<RecordingRatingPrompt>()));
    auto& cache = static_cast<RecordingCacheFolder&>(
        Services::Install(std::make_unique<RecordingCacheFolder>(std::move(cacheFolder))));
    return {share, analytics, rating, cache};
}

}  // namespace ts
