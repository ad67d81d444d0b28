/*
 * Remembers the first failure and tells a listener about it once, whichever comes first, the
 * failure or the listener.
 */
#include "platform/store/PreferenceStore.h"

namespace ts {

void PreferenceStore::OnFirstFailure(std::function<void(const StoreFailure&)> notice) {
    firstFailureNotice = std::move(notice);
    if (firstFailure && firstFailureNotice && !noticeGiven) {
        noticeGiven = true;
        firstFailureNotice(*firstFailure);
    }
}

void PreferenceStore::NoteFailure(bool write, std::string reason) {
    ++failureCount;
    // Later failures only raise the count, which WriteTogether can compare; the first reason
    // stays.
    if (firstFailure) return;
    firstFailure = StoreFailure{write, std::move(reason)};
    if (firstFailureNotice) {
        // Set before the call, so a notice that registers another one does not set it off again.
        noticeGiven = true;
        firstFailureNotice(*firstFailure);
    }
}

}  // namespace ts
