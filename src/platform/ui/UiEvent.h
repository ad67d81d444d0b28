#pragma once
// A list of handlers that a widget calls when something happens (a button's click, a scroll view's
// move). Handlers run on the main thread, in the order added. A handler may add or remove handlers
// while the event runs: handlers added then wait for the next event, and RemoveAllListeners takes
// effect once the running event is over.
//
// A handler that captures a component must not outlive it: remove it, or capture a Ref and check it.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace ts {

template <class... Args>
class UiEvent {
public:
    using Handler = std::function<void(Args...)>;

    void AddListener(Handler handler) { handlers_.push_back(std::move(handler)); }
    void RemoveAllListeners() {
        if (running_ > 0) {
            clearAfterRun_ = true;
            return;
        }
        handlers_.clear();
    }
    std::size_t ListenerCount() const { return handlers_.size(); }

    void Invoke(Args... args) {
        ++running_;
        const std::size_t count = handlers_.size();
        for (std::size_t i = 0; i < count && i < handlers_.size() && !clearAfterRun_; ++i) {
            Handler handler = handlers_[i];  // a copy: the handler may grow the list under us
            handler(args...);
        }
        if (--running_ == 0 && clearAfterRun_) {
            clearAfterRun_ = false;
            handlers_.clear();
        }
    }

private:
    std::vector<Handler> handlers_;
    int running_ = 0;
    bool clearAfterRun_ = false;
};

}  // namespace ts
