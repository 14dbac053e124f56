// For the SDL benchmarks: a display to open the window on. Without DISPLAY
// they start an X server of their own (Xvfb), which ends with the program.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/sdl/window_backend.h"

namespace sdl_bench {

inline pid_t xvfbPid = 0;

inline void stopXvfb() {
    if (xvfbPid > 0) {
        kill(xvfbPid, SIGTERM);
        waitpid(xvfbPid, nullptr, 0);
        xvfbPid = 0;
    }
}

// True when DISPLAY names a display, starting Xvfb for it when needed.
inline bool haveDisplay(int width = 1280, int height = 960) {
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') return true;
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // The server ends with the benchmark, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        freopen("/dev/null", "w", stderr);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buffer[32] = {};
    std::size_t got = 0;
    while (got + 1 < sizeof buffer) {
        const ssize_t n = read(fds[0], buffer + got, sizeof buffer - 1 - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
        if (buffer[got - 1] == '\n') break;
    }
    close(fds[0]);
    if (got == 0) {
        waitpid(pid, nullptr, 0);
        return false;
    }
    xvfbPid = pid;
    std::atexit(stopXvfb);
    std::string name = ":";
    name.append(buffer, buffer[got - 1] == '\n' ? got - 1 : got);
    setenv("DISPLAY", name.c_str(), 1);
    return true;
}

// True when there is a display (see haveDisplay); otherwise the benchmark is skipped.
inline bool displayFor(benchmark::State& state) {
    if (haveDisplay()) return true;
    state.SkipWithError("no display and no Xvfb");
    return false;
}

// The game's window, the console's backend for as long as it lives.
class Window {
public:
    explicit Window(const char* audioDriver = "dummy") {
        setenv("SDL_AUDIODRIVER", audioDriver, 1);
        backend_ = std::make_unique<SdlBackend>();
        installBackend(backend_.get());
    }
    ~Window() { installBackend(nullptr); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

private:
    std::unique_ptr<SdlBackend> backend_;
};

inline double peakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

inline double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace sdl_bench
