/*
 * Takes picture files through a weakly held queue to textures in two stages. A posted job is
 * claimed by one thread, which decodes with no lock held and publishes the result under the job's
 * own mutex; the main thread later turns that result into a texture. Workers and the pool share
 * only the queue, guarded by a separate mutex, so a slow decode holds up neither posting nor other
 * jobs.
 */
#include "platform/assets/DecodePool.h"

#include <algorithm>
#include <utility>

#include "platform/graphics/Texture.h"

namespace ts {

bool PictureJob::Claim() {
    std::lock_guard lock(mutex_);
    if (state_ != State::Queued) return false;
    state_ = State::Decoding;
    return true;
}

// The mip chain is built from the picture after shrinking, so its levels match the size that is
// drawn.
DrawablePicture PrepareDrawable(int width, int height, std::vector<std::uint8_t> rgba, int maxSide) {
    DrawablePicture prepared{ShrinkToFit(width, height, std::move(rgba), maxSide), {}};
    prepared.mips = BuildMipChain(prepared.picture.width, prepared.picture.height, prepared.picture.rgba);
    return prepared;
}

std::shared_ptr<Texture> MakeDrawable(DrawablePicture prepared, std::string_view name) {
    TextureLevel& level = prepared.picture;
    auto texture = std::make_shared<Texture>(level.width, level.height, std::move(level.rgba));
    texture->SetMipLevels(std::move(prepared.mips));
    texture->SetDrawableOnly(true);
    texture->name = std::string(name);
    return texture;
}

std::optional<PictureJob::Prepared> PictureJob::Prepare() const {
    auto decoded = DecodePictureFile(file_);
    if (!decoded) return std::nullopt;
    return PrepareDrawable(decoded->width, decoded->height, std::move(decoded->rgba), maxSide_);
}

// Picture and state change under one lock, so whoever sees Decoded also finds the result; nullopt
// marks a failure but still wakes the waiters.
void PictureJob::Publish(std::optional<Prepared> picture) {
    {
        std::lock_guard lock(mutex_);
        picture_ = std::move(picture);
        state_ = State::Decoded;
    }
    decoded_.notify_all();
}

void PictureJob::RunIfQueued() {
    if (Claim()) Publish(Prepare());
}

void PictureJob::RunOrWait() {
    RunIfQueued();
    Wait();
}

void PictureJob::Wait() {
    std::unique_lock lock(mutex_);
    decoded_.wait(lock, [this] { return state_ == State::Decoded; });
}

bool PictureJob::Decoded() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Decoded;
}

// Claiming first keeps a worker from starting the job later; a job already being decoded is left
// alone and publishes its own result.
void PictureJob::Cancel() {
    if (Claim()) Publish(std::nullopt);
}

std::shared_ptr<Texture> PictureJob::Finish(std::string_view name, bool* first) {
    if (first) *first = !finished_;
    if (finished_) return texture_;
    // Set even when there is no picture, so a call before the decode is published would fix the
    // answer at nullptr for good.
    finished_ = true;
    std::optional<Prepared> picture;
    {
        std::lock_guard lock(mutex_);
        picture = std::exchange(picture_, std::nullopt);
    }
    if (picture) texture_ = MakeDrawable(std::move(*picture), name);
    return texture_;
}

DecodePool::~DecodePool() {
    std::deque<std::weak_ptr<PictureJob>> left;
    {
        std::lock_guard lock(queue_->mutex);
        queue_->stopping = true;
        // Emptied under the queue's lock, so each waiting job goes either to a worker or to the
        // cancelling below.
        left.swap(queue_->jobs);
    }
    queue_->wake.notify_all();
    for (const auto& waiting : left)
        if (const auto job = waiting.lock()) job->Cancel();
}

void DecodePool::Post(const std::shared_ptr<PictureJob>& job) {
    {
        std::lock_guard lock(queue_->mutex);
        queue_->jobs.push_back(job);
        // One worker starts per post until the limit: with two allowed, the first two posts start
        // one each and the third none.
        if (kHasWorkers && queue_->workers < workerCount_) {
            // Detached: a worker holds the queue and the job it is on, nothing of the pool itself.
            std::thread(Work, queue_).detach();
            ++queue_->workers;
        }
    }
    queue_->wake.notify_one();
}

int DecodePool::RunQueued(std::chrono::microseconds budget) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int decoded = 0;
    for (;;) {
        // After the first, a job starts only when one as long as the longest so far still fits.
        if (decoded > 0 && Clock::now() - start + longestRun_ > budget) return decoded;
        std::weak_ptr<PictureJob> next;
        {
            std::lock_guard lock(queue_->mutex);
            if (queue_->jobs.empty()) return decoded;
            next = std::move(queue_->jobs.front());
            queue_->jobs.pop_front();
        }
        if (const auto job = next.lock()) {
            const auto before = Clock::now();
            job->RunIfQueued();
            longestRun_ = std::max(
                longestRun_, std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - before));
            ++decoded;
        }
    }
}

void DecodePool::Work(std::shared_ptr<Queue> queue) {
    for (;;) {
        std::weak_ptr<PictureJob> next;
        {
            std::unique_lock lock(queue->mutex);
            queue->wake.wait(lock, [&queue] { return queue->stopping || !queue->jobs.empty(); });
            // Checked before the queue is touched, since stopping also wakes workers when no job
            // is left to pop.
            if (queue->stopping) return;
            next = std::move(queue->jobs.front());
            queue->jobs.pop_front();
        }
        // The locked pointer keeps the job alive through its decode, even if its other owners let
        // go meanwhile.
        if (const auto job = next.lock()) job->RunIfQueued();
    }
}

}  // namespace ts
