// The desktop's maker jobs: each on a thread of its own (std::async), polled once a frame.
#include <chrono>
#include <future>

#include "own/OwnMaker.h"

namespace ts {

// The future is the job's whole state: valid from Run until Take empties it.
struct OwnMakeJob::Work {
    std::future<MadePuzzle> future;
};

namespace {

template <typename Make>
std::unique_ptr<OwnMakeJob> Run(Make make) {
    auto work = std::make_unique<OwnMakeJob::Work>();
    // The async policy matters: under the default one the task could be deferred, wait_for would
    // then never report ready, and Done would stay false.
    work->future = std::async(std::launch::async, std::move(make));
    return std::make_unique<OwnMakeJob>(std::move(work));
}

}  // namespace

OwnMakeJob::OwnMakeJob(std::unique_ptr<Work> work) : work_(std::move(work)) {}
// Destroying a future from std::async blocks until its task ends, so dropping an unfinished job
// waits for the maker.
OwnMakeJob::~OwnMakeJob() = default;

std::unique_ptr<OwnMakeJob> OwnMakeJob::FromPicture(std::vector<std::uint8_t> bytes, int pieces,
                                                    std::string name) {
    return Run([bytes = std::move(bytes), pieces, name = std::move(name)]() mutable {
        return MakeOwnPuzzle(bytes, pieces, std::move(name));
    });
}

std::unique_ptr<OwnMakeJob> OwnMakeJob::FromShared(std::vector<std::uint8_t> bytes) {
    return Run([bytes = std::move(bytes)] { return MakeSharedPuzzle(bytes); });
}

std::unique_ptr<OwnMakeJob> OwnMakeJob::ToKeep(MadePuzzle made) {
    return Run([made = std::move(made)]() mutable {
        // A picture that is already encoded is kept as it is; only an empty one is encoded here.
        if (made.file.png.empty()) made.file.png = KeepablePicture(made);
        if (made.file.png.empty()) made.error = "the picture could not be encoded to be kept";
        // A captured variable is not moved implicitly on return, so without std::move the whole
        // puzzle would be copied.
        return std::move(made);
    });
}

std::unique_ptr<OwnMakeJob> OwnMakeJob::FromPlan(TurnshardPuzzle file, std::vector<std::uint8_t> rgba) {
    return Run([file = std::move(file), rgba = std::move(rgba)]() mutable {
        return CutPuzzle(std::move(file), std::move(rgba));
    });
}

bool OwnMakeJob::CanWait() {
    return true;
}

bool OwnMakeJob::Done() const {
    return work_->future.valid() &&
           work_->future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void OwnMakeJob::Wait() const {
    if (work_->future.valid()) work_->future.wait();
}

MadePuzzle OwnMakeJob::Take() {
    if (!work_->future.valid()) {
        MadePuzzle taken;
        taken.error = "the puzzle was taken already";
        return taken;
    }
    // Blocks if the maker is still running and rethrows what it threw. Afterwards the future is
    // invalid, so a second Take gets the error above.
    return work_->future.get();
}

}  // namespace ts
