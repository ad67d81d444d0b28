#pragma once
// A list of handlers that a widget calls when something happens (a button's click, a scroll view's
// move). Handlers run on the main thread, in the order added. A handler may change the list while the
// event runs: handlers added then wait for the next event; RemoveAllListeners removes every handler
// added before it, and those of them still due in the running event do not run.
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
            removeCount_ = handlers_.size();  // erased when the running event is over
            return;
        }
        handlers_.clear();
    }
    std::size_t ListenerCount() const { return handlers_.size(); }

    void Invoke(Args... args) {
        ++running_;
        const std::size_t count = handlers_.size();
        for (std::size_t i = 0; i < count && removeCount_ == 0; ++i) {
            Handler handler = handlers_[i];  // a copy: the handler may grow the list under us
            handler(args...);
        }
        if (--running_ == 0 && removeCount_ > 0) {
            handlers_.erase(handlers_.begin(), handlers_.begin() + static_cast<std::ptrdiff_t>(removeCount_));
            removeCount_ = 0;
        }
    }

private:
    std::vector<Handler> handlers_;
    int running_ = 0;
    std::size_t removeCount_ = 0;
};

}  // namespace ts
