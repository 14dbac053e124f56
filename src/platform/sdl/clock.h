// The window's clock: seconds on the performance counter since it started.
#pragma once

#include <SDL.h>

class SdlClock {
public:
    SdlClock()
        : start_(SDL_GetPerformanceCounter()), rate_(static_cast<double>(SDL_GetPerformanceFrequency())) {}
    double now() const { return static_cast<double>(SDL_GetPerformanceCounter() - start_) / rate_; }

private:
    Uint64 start_;
    double rate_;
};
