#pragma once
// What the benchmarks that draw through a GL context (bench_frame, bench_render) share.
#include <SDL2/SDL.h>

namespace ts::bench {

// Frames a drawing benchmark times. After each one it waits, untimed, for the rasteriser (Mesa's
// software one takes milliseconds a frame, many times the submission it times), so the iteration
// count Google Benchmark would pick from the timed part alone ran for minutes; a fixed count keeps
// each such benchmark to a second or two. Benchmarks that draw nothing wait for nothing and keep the
// library's own count.
inline constexpr int kDrawnFrames = 200;

// SDL turns SIGINT and SIGTERM into a quit event, which no benchmark reads, so a benchmark with a
// window ignored both; with this they end the process as usual. Call before the window opens.
inline void KeepDefaultSignals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

}  // namespace ts::bench
