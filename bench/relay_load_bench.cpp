// The relay's capacity on this machine: ROOMS rooms at once for SECONDS, each
// with a host publishing a flight step's picture change (400 bytes) every
// 31.25 ms and a guest sending a key every 200 ms, on loopback through a
// relay of our own. Prints the relay's CPU and memory and the delivery
// latency of the messages.
//   relay_load_bench [ROOMS [SECONDS]]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/room_code.h"
#include "net/websocket/relay_socket.h"
#include "support/relay_process.h"

namespace {

// Opens all rooms first, then lets eight driver threads send and receive while main only sleeps,
// and merges their figures after joining them. A message carries its sending time in its first
// bytes, so whichever driver reads it can work out the latency without a table of messages under
// way. Each driver writes only to its own slot of the result vectors and handles only its own
// rooms, which is why only the stop flag is atomic. The relay's usage is sampled on either side of
// the run.
double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Size must be at least that of a double, since the clock reading is copied over the first bytes.
// The raw copy is readable because sender and receiver are the same process with the same steady
// clock.
std::vector<std::uint8_t> stamped(std::size_t size) {
    std::vector<std::uint8_t> m(size, 0x5A);
    const double t = seconds();
    std::memcpy(m.data(), &t, sizeof t);
    return m;
}
double stampOf(const std::vector<std::uint8_t>& m) {
    double t = 0;
    if (m.size() >= sizeof t) std::memcpy(&t, m.data(), sizeof t);
    return t;
}

// CPU seconds (user + system) and resident kB of nginx's master and workers.
struct Usage {
    // Summed over the processes. The CPU time counts from each process's start, so only the
    // difference of two samples describes a run.
    double cpu = 0;
    long rssKb = 0;
};
Usage usageOf(pid_t master) {
    Usage u;
    const long ticks = sysconf(_SC_CLK_TCK);
    DIR* proc = opendir("/proc");
    if (!proc) return u;
    while (dirent* e = readdir(proc)) {
        const pid_t pid = std::atoi(e->d_name);
        // Entries of /proc that are not processes, such as "self", turn into 0 here.
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The command name stands in parentheses and may itself hold spaces or a parenthesis, so
        // fields are counted from the last one. A process that ended meanwhile leaves the line
        // empty and is skipped.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state;
        long ppid, skip, utime, stime, rss;
        rest >> state >> ppid;
        if (pid != master && ppid != master) continue;
        // Parent is field 4 of the stat line; nine skipped fields lead to user and system time at
        // 14 and 15, eight more to the resident pages at 24.
        for (int i = 0; i < 9; ++i) rest >> skip;
        rest >> utime >> stime;
        for (int i = 0; i < 8; ++i) rest >> skip;
        rest >> rss;
        u.cpu += static_cast<double>(utime + stime) / static_cast<double>(ticks);
        // Pages to kB: with 4096-byte pages each counts 4.
        u.rssKb += rss * (sysconf(_SC_PAGESIZE) / 1024);
    }
    closedir(proc);
    return u;
}

// Owns both ends of a room. The drivers borrow raw pointers from it, so the rooms must outlive the
// threads.
struct Room {
    std::unique_ptr<net::RelaySocket> host, guest;
};

}  // namespace

int main(int argc, char** argv) {
    const int rooms = argc > 1 ? std::atoi(argv[1]) : 500;
    const double duration = argc > 2 ? std::atof(argv[2]) : 60;
    // Two sockets a room, each with a thread of its own.
    rlimit files{};
    // Raises the soft limit on open files to the hard one, which needs no privileges.
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    RelayProcess relay;
    if (!relay.started()) {
        std::printf("skipped: %s\n", relay.why().c_str());
        return 0;
    }
    const auto address = *net::parseRelayAddress(relay.url());
    std::vector<Room> all(static_cast<std::size_t>(rooms));
    std::string error;
    for (Room& r : all) {
        const std::string code = *net::makeRoomCode();
        r.host = net::openRelaySocket(address, "/room/" + code + "/host", 10, error);
        r.guest = net::openRelaySocket(address, "/room/" + code + "/guest", 10, error);
        if (!r.host || !r.guest) {
            // The index of the room that failed equals the number opened before it.
            std::printf("could open only %zu rooms: %s\n", static_cast<std::size_t>(&r - all.data()), error.c_str());
            return 1;
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Sampled after the rooms are open, so the cost of connecting is not charged to the run.
    const Usage before = usageOf(relay.nginxPid());

    // A few drivers share the rooms: each sends its rooms' messages on time
    // and takes what arrived.
    const int drivers = 8;
    std::atomic<bool> stop{false};
    std::vector<std::vector<double>> latencies(drivers);
    std::vector<std::uint64_t> sent(drivers), received(drivers);
    std::vector<std::thread> threads;
    const double start = seconds();
    for (int d = 0; d < drivers; ++d) {
        // The driver's number is captured by value because the loop goes on changing it; the rest
        // is by reference and stays alive until the join.
        threads.emplace_back([&, d] {
            double nextFrame = start, nextKey = start;
            while (!stop) {
                const double now = seconds();
                const bool frame = now >= nextFrame, key = now >= nextKey;
                // Deals the rooms out in strides: driver 0 takes 0, 8, 16 and so on. Of 500 rooms,
                // drivers 0 to 3 get 63 each and the others 62.
                for (std::size_t i = static_cast<std::size_t>(d); i < all.size(); i += drivers) {
                    Room& r = all[i];
                    if (frame) r.host->send(stamped(400)), ++sent[d];
                    if (key) r.guest->send(stamped(24)), ++sent[d];
                    for (net::RelaySocket* s : {r.host.get(), r.guest.get()})
                        while (auto m = s->receive()) {
                            // Includes the time a message waited for its driver to come round,
                            // with the 2 ms sleep between passes.
                            latencies[d].push_back((seconds() - stampOf(*m)) * 1000);
                            ++received[d];
                        }
                }
                // Advances from the due time, not from now, so a late pass does not lower the
                // rate: a driver 100 ms behind sends one picture per pass until it has caught up.
                if (frame) nextFrame += 0.03125;
                if (key) nextKey += 0.2;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(duration));
    stop = true;
    for (auto& t : threads) t.join();
    const double elapsed = seconds() - start;
    // Taken before the extra second below, so that CPU time and elapsed cover the same span.
    const Usage after = usageOf(relay.nginxPid());
    // What was under way when the senders stopped counts as delivered (its
    // latency is not known any more: it waited for this).
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // The drivers have been joined, so main may touch their sockets and counts.
    for (int d = 0; d < drivers; ++d)
        for (std::size_t i = static_cast<std::size_t>(d); i < all.size(); i += drivers)
            for (net::RelaySocket* sock : {all[i].host.get(), all[i].guest.get()})
                while (sock->receive()) ++received[d];

    std::vector<double> all_ms;
    std::uint64_t s = 0, got = 0;
    for (int d = 0; d < drivers; ++d) {
        all_ms.insert(all_ms.end(), latencies[d].begin(), latencies[d].end());
        s += sent[d];
        got += received[d];
    }
    std::sort(all_ms.begin(), all_ms.end());
    // Rounds the rank down: of 1000 values, the 99th percentile is the one at index 989.
    const auto at = [&](double q) { return all_ms.empty() ? 0 : all_ms[static_cast<std::size_t>(q * static_cast<double>(all_ms.size() - 1))]; };
    std::printf("%d rooms for %.0f s: %llu messages sent, %llu delivered (%.2f %%), %.0f a second\n", rooms, elapsed,
                static_cast<unsigned long long>(s), static_cast<unsigned long long>(got),
                s ? 100.0 * static_cast<double>(got) / static_cast<double>(s) : 0.0, static_cast<double>(got) / elapsed);
    std::printf("delivery latency: median %.1f ms, 90th %.1f ms, 99th %.1f ms, largest %.1f ms\n", at(0.5), at(0.9),
                at(0.99), all_ms.empty() ? 0 : all_ms.back());
    // Thirty CPU seconds in a run of 60 s show as 50 %; several busy processes together can pass
    // 100 %. The memory is that of the second sample, not a peak.
    std::printf("relay: %.1f %% of one core, %ld kB resident (master and worker)\n",
                100.0 * (after.cpu - before.cpu) / elapsed, after.rssKb);
    return 0;
}
