#pragma once
// Delayed routines as C++20 coroutines.
//
//   Routine PuzzleController::DelayHelpPuzzle() {
//       co_await Seconds(TimeHelp);
//       EnableTouch = true;
//   }
//   helpRoutine = StartRoutine(DelayHelpPuzzle());
//
// A routine runs at once up to its first wait. `co_await Seconds(t)` resumes it in the first later
// frame at which t seconds of frame time have passed since the wait began; `co_await NextFrame()`
// in the next frame. A routine belongs to the component that started it and ends, at the latest,
// when that component is destroyed. Write routines as member functions of the component (their
// frame holds `this`); never as lambdas with captures, which die before the routine does.
#include <coroutine>
#include <memory>
#include <utility>

namespace ts {

class Component;

class Routine {
public:
    struct promise_type {
        enum class Wait { None, Seconds, Frame };
        Wait wait = Wait::None;
        float seconds = 0;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

struct SecondsAwaiter {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::promise_type::Wait::Seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

struct FrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::promise_type::Wait::Frame; }
    void await_resume() const noexcept {}
};

inline SecondsAwaiter Seconds(float seconds) { return {seconds}; }
inline FrameAwaiter NextFrame() { return {}; }

// The scheduler's record of one running routine.
struct RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;
    double waitStart = 0;            // scene time when the current wait began
    unsigned long long waitFrame = 0;  // frame count when the current wait began
    bool running = false;        // inside its body right now
    bool stopRequested = false;  // stopped from inside its own body: ends when it next suspends
    bool finished = false;
};

// What StartRoutine returns: empty once the routine has ended or been stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool Running() const {
        auto s = state_.lock();
        return s && !s->finished;
    }
    explicit operator bool() const { return Running(); }
    void Reset() { state_.reset(); }
    std::shared_ptr<RoutineState> Lock() const { return state_.lock(); }

private:
    std::weak_ptr<RoutineState> state_;
};

}  // namespace ts
