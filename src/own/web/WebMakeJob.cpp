// The browser's maker jobs: each goes to the page's maker worker (maker-worker.js, started by
// own-page.js on the first job) and comes back as one MakerAnswer block, which the frame that polls it
// reads into the game's model and picture. Nothing here can block: Wait() returns at once.
#include <emscripten/emscripten.h>

#include "own/OwnLibrary.h"
#include "own/OwnMaker.h"
#include "own/web/MakerAnswer.h"
#include "platform/graphics/Texture.h"

// clang-format off
EM_JS(void, ts_maker_post, (int id, const char* kind, const std::uint8_t* bytes, int size, int pieces, unsigned seed, const char* name), {
    Module.turnshardMake(id, UTF8ToString(kind), HEAPU8.slice(bytes, bytes + size), pieces, seed >>> 0, UTF8ToString(name));
});
// The size of job `id`'s answer, -1 while it is on its way.
EM_JS(int, ts_maker_answer_size, (int id), {
    const answer = Module.turnshardMakerAnswers && Module.turnshardMakerAnswers.get(id);
    return answer ? answer.byteLength : -1;
});
EM_JS(void, ts_maker_answer_take, (int id, std::uint8_t* into), {
    HEAPU8.set(new Uint8Array(Module.turnshardMakerAnswers.get(id)), into);
    Module.turnshardMakerAnswers.delete(id);
});
// Job `id` has been read back: the page keeps its time from the file to a puzzle ready to open, and
// what the puzzle is (its identity, and a digest of its model: the same pieces, the same digest).
EM_JS(void, ts_maker_read_back, (int id, const char* identity, const char* model), {
    if (Module.turnshardMakerRead) Module.turnshardMakerRead(id, UTF8ToString(identity), UTF8ToString(model));
});
EM_JS(void, ts_maker_forget, (int id), {
    if (Module.turnshardMakerForget) Module.turnshardMakerForget(id);
});
// clang-format on

namespace ts {

struct OwnMakeJob::Work {
    int id = 0;
    bool keep = false;
    MadePuzzle keeping;  // a ToKeep job's puzzle, waiting for its PNG
    bool taken = false;
    bool ready = false;  // nothing to ask the worker (a shared puzzle keeps the PNG it came with)
};

namespace {

int nextId = 1;

std::unique_ptr<OwnMakeJob> Post(const char* kind, std::span<const std::uint8_t> bytes, int pieces,
                                 const std::string& name, std::uint32_t seed = 0) {
    auto work = std::make_unique<OwnMakeJob::Work>();
    work->id = nextId++;
    ts_maker_post(work->id, kind, bytes.data(), static_cast<int>(bytes.size()), pieces, seed, name.c_str());
    return std::make_unique<OwnMakeJob>(std::move(work));
}

MadePuzzle Failed(std::string why) {
    MadePuzzle made;
    made.error = std::move(why);
    return made;
}

}  // namespace

OwnMakeJob::OwnMakeJob(std::unique_ptr<Work> work) : work_(std::move(work)) {}

OwnMakeJob::~OwnMakeJob() {
    if (work_ && !work_->taken) ts_maker_forget(work_->id);
}

std::unique_ptr<OwnMakeJob> OwnMakeJob::FromPicture(std::vector<std::uint8_t> bytes, int pieces,
                                                    std::string name) {
    return Post("picture", bytes, pieces, name);
}

std::unique_ptr<OwnMakeJob> OwnMakeJob::FromShared(std::vector<std::uint8_t> bytes) {
    return Post("shared", bytes, 0, "");
}

std::unique_ptr<OwnMakeJob> OwnMakeJob::ToKeep(MadePuzzle made) {
    std::unique_ptr<OwnMakeJob> job;
    if (made.file.png.empty() && made.picture && made.picture->HasPixels()) {
        job = Post("keep", made.picture->Pixels(), 0, "");
    } else {
        job = std::make_unique<OwnMakeJob>(std::make_unique<Work>());
        job->work_->ready = job->work_->taken = true;
    }
    job->work_->keep = true;
    job->work_->keeping = std::move(made);
    return job;
}

std::unique_ptr<OwnMakeJob> OwnMakeJob::FromPlan(TurnshardPuzzle file, std::vector<std::uint8_t> rgba) {
    return Post("plan", rgba, file.pieces, file.name, file.seed);
}

bool OwnMakeJob::CanWait() {
    return false;
}

bool OwnMakeJob::Done() const {
    return work_->ready || ts_maker_answer_size(work_->id) >= 0;
}

void OwnMakeJob::Wait() const {}

MadePuzzle OwnMakeJob::Take() {
    if (work_->ready) {
        work_->ready = false;
        MadePuzzle made = std::move(work_->keeping);
        if (made.file.png.empty()) made.error = "the picture could not be encoded to be kept";
        return made;
    }
    if (work_->taken) return Failed("the puzzle was taken already");
    const int size = ts_maker_answer_size(work_->id);
    if (size < 0) return Failed("the puzzle is still being made");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    ts_maker_answer_take(work_->id, bytes.data());
    work_->taken = true;
    std::optional<MakerAnswer> answer = DecodeMakerAnswer(bytes);
    if (!answer) return Failed("the maker's answer was damaged");
    if (!answer->error.empty()) return Failed(answer->error);
    if (work_->keep) {
        MadePuzzle made = std::move(work_->keeping);
        if (made.file.png.empty()) made.file.png = std::move(answer->file.png);
        if (made.file.png.empty()) made.error = "the picture could not be encoded to be kept";
        return made;
    }
    OwnCut cut{std::move(answer->glb), answer->identity, {}};
    const std::string model = OwnHash(Fnv64(cut.glb));
    MadePuzzle made = ReadBackCut(std::move(answer->file), std::move(answer->rgba), cut);
    if (made.Made()) ts_maker_read_back(work_->id, OwnHash(made.identity).c_str(), model.c_str());
    return made;
}

}  // namespace ts
