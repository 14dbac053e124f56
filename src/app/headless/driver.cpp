#include "app/headless/driver.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "app/headless/script.h"
#include "app/headless/snapshot.h"
#include "game/start_up.h"
#include "platform/backend.h"

namespace {
// The backend of the latest run stays installed until the next run, so the
// console never points at a backend that is gone.
std::unique_ptr<HeadlessBackend>& latestBackend() {
    static std::unique_ptr<HeadlessBackend> backend;
    return backend;
}

Snapshot takeSnapshot(const std::string& name, double time) {
    Snapshot snap;
    snap.name = name;
    snap.time = time;
    snap.screen = screen();
    snap.state = game;
    return snap;
}

int exitCodeOf(const std::string& reason) {
    if (reason == "script") return 3;
    if (reason == "max-time") return 4;
    return 0;
}

// The file named as a message may show it, with the system's reason when it gave one.
[[noreturn]] void cannotWrite(const std::filesystem::path& path, int error) {
    throw std::runtime_error("cannot write " + quoteForMessage(path.string(), kPathShown) +
                             (error != 0 ? std::string(": ") + std::strerror(error) : ""));
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) cannotWrite(path, errno);
}
}  // namespace

std::string Snapshot::textRow(int row) const {
    if (row < 1 || row > screen.rows) return {};
    const std::size_t start = static_cast<std::size_t>(row - 1) * screen.cols;
    std::string text(static_cast<std::size_t>(screen.cols), '\0');
    for (int col = 0; col < screen.cols; ++col)
        if (start + col < screen.cells.size()) text[col] = static_cast<char>(screen.cells[start + col]);
    return text;
}

int Snapshot::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return -1;
    const std::size_t i = static_cast<std::size_t>(y) * screen.width + x;
    return i < screen.pixels.size() ? screen.pixels[i] : -1;
}

const Snapshot& HeadlessRun::snap(std::string_view name) const {
    for (const Snapshot& s : snaps)
        if (s.name == name) return s;
    std::string taken;
    for (const Snapshot& s : snaps) taken += (taken.empty() ? "" : ", ") + s.name;
    throw std::out_of_range("no snapshot \"" + std::string(name) + "\" in this run (taken: " + taken + ")");
}

bool HeadlessRun::hasSnap(std::string_view name) const {
    for (const Snapshot& s : snaps)
        if (s.name == name) return true;
    return false;
}

int HeadlessRun::count(std::string_view event) const {
    int n = 0;
    for (const HeadlessBackend::Event& e : events) n += e.event == event;
    return n;
}

namespace {
struct RunEnd {
    std::string reason;
    double time = 0;
    std::vector<TimedKey> scriptKeys;
    std::vector<std::vector<TimedKey>> computerKeys;
};

// One run of the program on a fresh console; each snapshot and event goes to
// its sink the moment it happens, the snapshots left over and "end" last.
RunEnd runSteps(std::istream& script, const HeadlessOptions& options,
                const std::function<void()>& program, const std::function<void(const Snapshot&)>& onSnapshot,
                const std::function<void(const HeadlessBackend::Event&)>& onEvent, bool keepScriptKeys) {
    std::unique_ptr<HeadlessBackend>& holder = latestBackend();
    auto backend = std::make_unique<HeadlessBackend>(options.clock, options.maxTime);
    HeadlessBackend& b = *backend;
    ScriptFeed feed(script);
    b.readScript = [&feed](HeadlessBackend& into) { return feed.feed(into); };
    b.onSnap = [&](const std::string& name) { onSnapshot(takeSnapshot(name, b.clock())); };
    b.onEvent = onEvent;
    // Whatever leaves this function, the backend left installed must not reach this run.
    struct ForgetRun {
        HeadlessBackend& backend;
        ~ForgetRun() {
            backend.readScript = nullptr;
            backend.onSnap = nullptr;
            backend.onEvent = nullptr;
        }
    } forgetRun{b};
    installBackend(&b);
    holder = std::move(backend);  // the previous run's backend goes only now
    resetGame();
    b.readAhead();

    RunEnd end;
    // Kept only for a run in memory: a run to files may type keys without end.
    if (keepScriptKeys) b.onKey = [&end, &b](const std::string& key) { end.scriptKeys.push_back({b.clock(), key}); };
    std::vector<std::unique_ptr<ComputerPlayer>> computers;
    for (const ComputerSetup& setup : options.computers) {
        computers.push_back(std::make_unique<ComputerPlayer>(setup));
        addInputSource(computers.back().get());
    }
    // The console must not keep a player that goes with this function.
    struct UnplugComputers {
        HeadlessBackend& backend;
        std::vector<std::unique_ptr<ComputerPlayer>>& computers;
        ~UnplugComputers() {
            backend.onKey = nullptr;
            for (auto& computer : computers) removeInputSource(computer.get());
        }
    } unplug{b, computers};
    try {
        if (program) program();
        else runGame();
        end.reason = "endProgram";  // a program of a test may simply return
    } catch (const ProgramEnd& programEnd) {
        end.reason = programEnd.reason == "script" || programEnd.reason == "max-time" ? programEnd.reason
                                                                                       : "endProgram";
    }
    end.time = b.clock();
    for (const auto& computer : computers) {
        std::vector<TimedKey> keys;
        for (const ComputerPlayer::TypedKey& typed : computer->typed()) keys.push_back({typed.time, typed.key});
        end.computerKeys.push_back(std::move(keys));
    }
    for (const std::string& name : b.remainingSnaps()) onSnapshot(takeSnapshot(name, end.time));
    onSnapshot(takeSnapshot("end", end.time));
    return end;
}
}  // namespace

HeadlessRun runHeadless(std::string_view script, const HeadlessOptions& options,
                        const std::function<void()>& program) {
    HeadlessRun run;
    std::istringstream in{std::string(script)};
    const RunEnd end = runSteps(
        in, options, program, [&run](const Snapshot& snap) { run.snaps.push_back(snap); },
        [&run](const HeadlessBackend::Event& event) { run.events.push_back(event); }, true);
    run.endReason = end.reason;
    run.exitCode = exitCodeOf(end.reason);
    run.endTime = end.time;
    run.scriptKeys = std::move(end.scriptKeys);
    run.computerKeys = std::move(end.computerKeys);
    return run;
}

int runHeadlessToDir(std::istream& script, const HeadlessOptions& options, const std::string& dir) {
    const std::filesystem::path out(dir);
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error)
        throw std::runtime_error("cannot make the directory " + quoteForMessage(dir, kPathShown) + ": " +
                                 error.message());
    const std::filesystem::path eventsPath = out / "events.jsonl";
    errno = 0;
    std::ofstream events(eventsPath, std::ios::binary | std::ios::trunc);
    if (!events) cannotWrite(eventsPath, errno);
    // Each line reaches the file as it happens: a full disk stops the run at
    // its first event lost, not at the end.
    const auto writeEvent = [&events, &eventsPath](const std::string& line) {
        errno = 0;
        if (!(events << line << '\n' << std::flush)) cannotWrite(eventsPath, errno);
    };
    const RunEnd end = runSteps(
        script, options, {},
        [&out](const Snapshot& snap) {
            writeFile(out / (snap.name + ".png"), screenPng(snap.screen));
            writeFile(out / (snap.name + ".txt"), screenText(snap.screen));
            writeFile(out / (snap.name + ".json"), snapshotJson(snap));
        },
        [&writeEvent](const HeadlessBackend::Event& event) { writeEvent(eventJson(event)); }, false);
    writeEvent(endEventJson(end.time, end.reason));
    errno = 0;
    events.close();
    if (!events) cannotWrite(eventsPath, errno);
    return exitCodeOf(end.reason);
}

int runHeadlessToDir(std::string_view script, const HeadlessOptions& options, const std::string& dir) {
    std::istringstream in{std::string(script)};
    return runHeadlessToDir(in, options, dir);
}
