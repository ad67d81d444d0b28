/*
 * Makes a monotonic seconds counter whose zero is the moment SteadyRealClock is called.
 */
#include "platform/core/Time.h"

#include <chrono>

namespace ts {

RealClock SteadyRealClock() {
    const auto start = std::chrono::steady_clock::now();
    return [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
}

}  // namespace ts
