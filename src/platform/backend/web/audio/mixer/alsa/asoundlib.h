#pragma once
// The browser has no ALSA: its error handler is a no-op there (WebMixer.cpp).
typedef void (*snd_lib_error_handler_t)(const char* file, int line, const char* function, int error,
                                        const char* format, ...);

#ifdef __cplusplus
extern "C" {
#endif
int snd_lib_error_set_handler(snd_lib_error_handler_t handler);
#ifdef __cplusplus
}
#endif
