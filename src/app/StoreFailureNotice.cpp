/*
 * Ties one callback on the shared preference store to this object's lifetime. The object holds no
 * state, so the destructor's reset is what ends the callback's use of `err`.
 */
#include "app/StoreFailureNotice.h"

#include <ostream>

#include "platform/store/PreferencePlatform.h"

namespace ts {

StoreFailureNotice::StoreFailureNotice(std::ostream& err) {
    PreferencePlatform::Store().OnFirstFailure([&err](const StoreFailure& failure) {
        err << "turnshard: the saved game could not be " << (failure.write ? "written" : "read") << " ("
            << failure.reason << "); playing on, but progress may not be kept\n";
    });
}

StoreFailureNotice::~StoreFailureNotice() {
    PreferencePlatform::Store().OnFirstFailure(nullptr);
}

}  // namespace ts
