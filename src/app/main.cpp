// Tolmark in its real window: full screen, keyboard and sound through SDL2.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include "app/command_line/command_line.h"
#include "app/pads/pad_keys.h"
#ifdef TOLMARK_REMOTE_PLAY
#include "app/online/remote_host.h"
#include "app/remote/host_socket.h"
#include "app/remote/remote_guest.h"
#endif
#include "app/standard_streams/standard_streams.h"
#ifdef _WIN32
#include "app/command_line/visible_output.h"
#endif
#include "game/start_up.h"
#include "opponent/computer_player.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/sdl/sdl_backend.h"

namespace {

// Leave at once, without SDL's teardown: closing the X connections can race a
// last request about the window just destroyed, and Xlib then ends the
// process with status 1. The system closes the window and the sound device
// with the process.
[[noreturn]] void leaveNow(int status) {
    std::fflush(nullptr);
#ifdef _WIN32
    // There even _Exit runs every DLL's detach code after stopping the other
    // threads (sound, SDL's own) wherever they were, which under wine can
    // crash on the way out.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
#endif
    std::_Exit(status);
}

// The computer players the command line asks for, seeded from the clock.
std::vector<std::unique_ptr<ComputerPlayer>> computersFor(const CommandLine& line) {
    using Computer = CommandLine::Computer;
    const auto seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const bool both = line.computer == Computer::Both;
    std::vector<std::unique_ptr<ComputerPlayer>> computers;
    if (line.computer == Computer::Blue || both)
        computers.push_back(std::make_unique<ComputerPlayer>(ComputerSetup{Left, line.computerLevel, seed, both}));
    if (line.computer == Computer::Red || both)
        computers.push_back(std::make_unique<ComputerPlayer>(ComputerSetup{Right, line.computerLevel, seed + 1, false}));
    return computers;
}

// --help and --version: a text that did not reach its reader is a failure.
int answer(const std::string& text, const char* what) {
    errno = 0;
    std::cout << text << std::flush;
    if (std::cout) return 0;
    const int error = errno;
    std::cerr << "tolmark: cannot write the " << what << (error != 0 ? std::string(": ") + std::strerror(error) : "")
              << "\n";
    return 1;
}

#ifdef TOLMARK_REMOTE_PLAY
// The invite and a relay's failure: in the terminal the program was started
// from; on Windows, started without one (Explorer, a shortcut), in a box,
// whose text Ctrl+C copies.
void tell(const std::string& text, bool toError) {
#ifdef _WIN32
    if (!outputVisible(toError)) {
        showInBox(text, toError);
        return;
    }
#endif
    (toError ? std::cerr : std::cout) << text << std::flush;
}
#endif

// What stays open to the end of the run. main holds it, outside its
// handlers, so that a failure leaves (leaveNow) with the window still open
// rather than tearing it down on the way.
struct Run {
    std::unique_ptr<Backend> window;
    // The computers live until the process leaves, so the console never holds a stale one.
    std::vector<std::unique_ptr<ComputerPlayer>> computers;
#ifdef TOLMARK_REMOTE_PLAY
    std::unique_ptr<RemoteHost> remote;
#endif
};

int play(int argc, char** argv, Run& run) {
    const CommandLine line = readCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
#ifdef _WIN32
    // Started without a console (from Explorer), the words go to a message box.
    if (line.action != CommandLine::Action::Play) {
        const bool refused = line.action == CommandLine::Action::Refuse;
        if (!outputVisible(refused)) {
            showInBox(refused ? line.error : line.action == CommandLine::Action::Help ? usageText() : versionText(),
                      refused);
            return refused ? kUsageStatus : 0;
        }
    }
#endif
    switch (line.action) {
        case CommandLine::Action::Help: return answer(usageText(), "help");
        case CommandLine::Action::Version: return answer(versionText(), "version");
        case CommandLine::Action::Refuse: std::cerr << line.error << "\n"; return kUsageStatus;
        case CommandLine::Action::Play: break;
    }
#ifdef TOLMARK_REMOTE_PLAY
    // The relay first: when it cannot be reached, one line and no window.
    std::unique_ptr<net::RelaySocket> socket;
    if (line.host) {
        std::string error, room;
        socket = openHostSocket(line.relay, room, error);
        if (!socket) {
            tell(error + "\n", true);
            return 1;
        }
        tell(inviteText(line.relay, room), false);
    } else if (!line.join.empty()) {
        std::string error;
        socket = openGuestSocket(line.relay, line.join, error);
        if (!socket) {
            tell(error + "\n", true);
            return 1;
        }
    }
#else
    if (line.host || !line.join.empty()) {
        std::cerr << "tolmark: --host and --join: this build has no online play\n";
        return kUsageStatus;
    }
#endif
    run.window = openSdlBackend(line.fullScreen);
    // From here on the window stays open to the end: leaveNow, never its teardown.
    Backend* shown = run.window.get();
    try {
        installBackend(shown);
        setPadKeys(padKeyText);
#ifdef TOLMARK_REMOTE_PLAY
        if (!line.join.empty()) {
            runGuest(std::move(socket), [shown](const std::string& status) {
                std::cout << status << std::endl;
                setSdlWindowTitle(*shown, "Tolmark: " + status);
            });
            leaveNow(0);
        }
#endif
        run.computers = computersFor(line);
        for (const auto& computer : run.computers) addInputSource(computer.get());
#ifdef TOLMARK_REMOTE_PLAY
        if (socket) {
            run.remote = std::make_unique<RemoteHost>(std::move(socket), [shown](const std::string& status) {
                std::cout << status << std::endl;
                setSdlWindowTitle(*shown, "Tolmark: " + status);
            });
            addInputSource(run.remote.get());
            addOutput(run.remote.get());
        }
#endif
        runGame();
    } catch (const ProgramEnd&) {
        // F1, the end of the match or the window closed.
#ifdef TOLMARK_REMOTE_PLAY
        if (run.remote) run.remote->leave();
#endif
    }
    leaveNow(0);
}

// With memory this short even the exception that would carry the failure to
// main's handler may not be had (std::terminate, status 134): say it here.
void outOfMemory() {
    std::fputs("tolmark: out of memory\n", stderr);
    leaveNow(1);
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler(outOfMemory);
    openMissingStandardStreams();
    Run run;
    // Every failure of the run ends here: an allocation (the command line's
    // and the window's included) or anything else that stops the game.
    try {
        return play(argc, argv, run);
    } catch (const SdlUnavailable& e) {
        std::cerr << "tolmark: " << e.what() << "\n";
        // Without a window the ordinary way out will do.
        if (!run.window) return 1;
        leaveNow(1);
    } catch (const std::bad_alloc&) {
        std::cerr << "tolmark: out of memory\n";
        leaveNow(1);
    } catch (const std::exception& e) {
        std::cerr << "tolmark: " << e.what() << "\n";
        leaveNow(1);
    }
}
