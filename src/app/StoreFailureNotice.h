#pragma once
// The player is told when the saved game stops working: on the desktop on stderr, in the browser on
// the page's console.
#include <iosfwd>

namespace ts {

// While it lives, the first read or write of the installed preference store that fails is said once
// on `err` (one line; later failures say nothing more) and the game plays on. `err` must outlive it,
// and the store must stay installed as long.
class StoreFailureNotice {
public:
    explicit StoreFailureNotice(std::ostream& err);
    ~StoreFailureNotice();
    StoreFailureNotice(const StoreFailureNotice&) = delete;
    StoreFailureNotice& operator=(const StoreFailureNotice&) = delete;
};

}  // namespace ts
