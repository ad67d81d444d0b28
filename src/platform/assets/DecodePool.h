#pragma once
// Picture decodes off the main thread. A PictureJob is one picture file on its way to a drawable
// Texture: a worker (or the main thread, when a synchronous load wants it first) reads and decodes
// it, scales it down when asked to and makes its mip chain; the main thread then makes the Texture.
// Each job is decoded exactly once, by whoever claims it first.
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/assets/PictureDecoder.h"
#include "platform/graphics/Texture.h"

namespace ts {

// A picture made ready to draw: at most `maxSide` pixels on its longer side (0: as it is), with the
// mip chain below it. Any thread.
struct DrawablePicture {
    TextureLevel picture;
    std::vector<TextureLevel> mips;
};
DrawablePicture PrepareDrawable(int width, int height, std::vector<std::uint8_t> rgba, int maxSide);
// The drawable-only texture of `prepared`, named `name`. Main thread.
std::shared_ptr<Texture> MakeDrawable(DrawablePicture prepared, std::string_view name);

class PictureJob {
public:
    // `maxSide` above 0: the picture comes out at most that many pixels on its longer side.
    explicit PictureJob(std::filesystem::path file, int maxSide = 0)
        : file_(std::move(file)), maxSide_(maxSide) {}

    // Decodes here unless another thread has claimed the job; then waits for that thread. Any thread.
    void RunOrWait();
    // Decodes if nobody has claimed the job yet; the workers' entry. Any thread.
    void RunIfQueued();
    // Blocks until the decode has finished (on whichever thread). Any thread.
    void Wait();
    bool Decoded() const;
    // Ends a job that will never run (its pool is going): it finishes as a failed decode.
    void Cancel();

    // Main thread only, after Decoded(): the texture of the picture, drawable only and with its mip
    // chain, made on the first call and the same on every later one (nullptr for a failed decode);
    // `name` names it. `first` tells whether this call made it.
    std::shared_ptr<Texture> Finish(std::string_view name, bool* first = nullptr);

private:
    enum class State { Queued, Decoding, Decoded };
    bool Claim();  // Queued to Decoding; false when someone else has the job
    using Prepared = DrawablePicture;
    void Publish(std::optional<Prepared> picture);
    std::optional<Prepared> Prepare() const;

    const std::filesystem::path file_;
    const int maxSide_;
    mutable std::mutex mutex_;
    std::condition_variable decoded_;
    State state_ = State::Queued;
    std::optional<Prepared> picture_;
    bool finished_ = false;  // main thread only, as is texture_
    std::shared_ptr<Texture> texture_;
};

// A few worker threads, started on the first job. Jobs run in the order posted. The pool holds its
// jobs weakly: a job that everyone has given up before a worker reaches it is never decoded.
// Destroying the pool cancels the jobs not yet started and does not wait for the ones in flight: their
// workers, which share the queue's state with the pool, finish the decode they are on and end on their
// own, so that leaving the game never waits for a picture nobody will see.
//
// Where there are no threads (the browser build, kHasWorkers false) no worker starts: the jobs wait
// in the queue for RunQueued, which the page's frame loop calls with what is left of its frame.
class DecodePool {
public:
    explicit DecodePool(unsigned workers = 2) : workerCount_(workers == 0 ? 1 : workers) {}
    ~DecodePool();
    DecodePool(const DecodePool&) = delete;
    DecodePool& operator=(const DecodePool&) = delete;

    void Post(const std::shared_ptr<PictureJob>& job);

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr bool kHasWorkers = false;
#else
    static constexpr bool kHasWorkers = true;
#endif
    // Decodes queued jobs on this thread, one at least when any is queued, and more while one as long
    // as the longest decoded so far still fits in `budget`. The number decoded.
    int RunQueued(std::chrono::microseconds budget);

private:
    // What the pool and its workers share; a worker keeps it alive past the pool.
    struct Queue {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::weak_ptr<PictureJob>> jobs;
        bool stopping = false;
        unsigned workers = 0;  // started so far
    };
    static void Work(std::shared_ptr<Queue> queue);

    const unsigned workerCount_;
    const std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
    std::chrono::microseconds longestRun_{0};  // RunQueued's longest job so far
};

}  // namespace ts
