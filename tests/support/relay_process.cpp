/*
 * Starts a real relay for the tests by running a shell script that launches nginx on a free
 * loopback port, and takes it down again. The constructor makes a temporary folder, a certificate
 * if TLS is wanted, and then tries ports until start succeeds or gives up. A failure does not
 * throw: port_ stays 0 and why_ holds the reason. The folder holds the logs, keys and nginx's
 * state, and outlives the processes that use it.
 */
#include "support/relay_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// The loopback address of `loopback` with `port`, for bind and connect.
struct LoopbackAddress {
    // Large enough and suitably aligned for both address families; length tells the system calls
    // how much of it counts.
    sockaddr_storage storage{};
    socklen_t length = 0;
    sockaddr* get() { return reinterpret_cast<sockaddr*>(&storage); }
};

LoopbackAddress loopbackAddress(Loopback loopback, int port) {
    LoopbackAddress a;
    if (loopback == Loopback::Ipv6) {
        auto* six = reinterpret_cast<sockaddr_in6*>(&a.storage);
        six->sin6_family = AF_INET6;
        // Ports are stored in network byte order, hence htons here and ntohs when one is read
        // back.
        six->sin6_port = htons(static_cast<std::uint16_t>(port));
        six->sin6_addr = in6addr_loopback;
        a.length = sizeof *six;
    } else {
        auto* four = reinterpret_cast<sockaddr_in*>(&a.storage);
        four->sin_family = AF_INET;
        four->sin_port = htons(static_cast<std::uint16_t>(port));
        four->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.length = sizeof *four;
    }
    return a;
}

int loopbackSocket(Loopback loopback) { return socket(loopback == Loopback::Ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0); }

// Tries a real connection and drops it at once. It tells only that some process accepts on the
// port, not which one.
bool listening(Loopback loopback, int port) {
    const int fd = loopbackSocket(loopback);
    if (fd < 0) return false;
    LoopbackAddress a = loopbackAddress(loopback, port);
    const bool ok = connect(fd, a.get(), a.length) == 0;
    close(fd);
    return ok;
}

}  // namespace

// Binding to port 0 lets the system choose, and getsockname tells which port it chose. The socket
// is closed before returning, so the port is not reserved for the caller. Returns 0 on failure.
int freeLoopbackPort(Loopback loopback) {
    const int fd = loopbackSocket(loopback);
    if (fd < 0) return 0;
    LoopbackAddress a = loopbackAddress(loopback, 0);
    int port = 0;
    if (bind(fd, a.get(), a.length) == 0 && getsockname(fd, a.get(), &a.length) == 0)
        port = ntohs(loopback == Loopback::Ipv6 ? reinterpret_cast<sockaddr_in6*>(&a.storage)->sin6_port
                                                : reinterpret_cast<sockaddr_in*>(&a.storage)->sin_port);
    close(fd);
    return port;
}

RelayProcess::RelayProcess(Tls tls, Loopback loopback) : loopback_(loopback) {
    // A writable array, because mkdtemp replaces the X's in place with the name it made.
    char folder[] = "/tmp/tolmark-relay-test.XXXXXX";
    if (!mkdtemp(folder)) {
        why_ = "no temporary folder";
        return;
    }
    state_ = folder;
    chmod(folder, 0711);  // nginx's worker (nobody, when run as root) goes through it
    if (tls == Tls::Yes) {
        certificate_ = state_ + "/relay-cert.pem";
        key_ = state_ + "/relay-key.pem";
        // -nodes leaves the key without a passphrase, so nothing stops to ask for one. The paths
        // are in single quotes for the shell that std::system runs.
        const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                                 " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                 key_ + "' -out '" + certificate_ + "' >'" + state_ + "/openssl.log' 2>&1";
        if (std::system(make.c_str()) != 0) {
            why_ = "openssl made no certificate (see " + state_ + "/openssl.log)";
            return;
        }
    }
    // A free port may be taken by another test's relay between asking and
    // binding: then nginx ends at once, and another port is tried.
    for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
        const int port = freeLoopbackPort(loopback_);
        if (port == 0) {
            why_ = loopback_ == Loopback::Ipv6 ? "no port on ::1 (no IPv6 here?)" : "no port on 127.0.0.1";
            return;
        }
        // True alone does not mean success: it also asks for another attempt, and the loop tells
        // the two apart by port_. False ends the attempts with why_ already set.
        if (!start(port)) return;
    }
    if (port_ == 0 && why_.empty()) why_ = "the relay found no free port";
}

bool RelayProcess::start(int port) {
    const std::string script = std::string(TOLMARK_SOURCE_DIR) + "/tools/run-relay.sh";
    const std::string listen = host() + ":" + std::to_string(port);
    const std::string log = state_ + "/relay.log";
    const std::string nginxState = state_ + "/nginx";
    // A pid file left by an earlier attempt would make the new nginx look ready too soon.
    std::filesystem::remove_all(nginxState);
    std::vector<std::string> args{"bash", script, "--listen", listen, "--state", nginxState};
    if (!certificate_.empty()) args.insert(args.end(), {"--tls-cert", certificate_, "--tls-key", key_});
    // These pointers lead into the strings of args, so args must not change from here until the
    // spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The order matters: stdout is opened on the log first, then stderr is made a copy of it.
    // Appending keeps the output of earlier attempts.
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 gives the script a process group numbered like its own pid, so stop can signal the
    // script and its children together. The flag below is what puts the setting into effect.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    const int spawned = posix_spawn(&pid_, "/bin/bash", &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        // After a failed spawn pid_ has no defined value; -1 keeps stop from signalling a process
        // that is not ours.
        pid_ = -1;
        why_ = "cannot start tools/run-relay.sh";
        return false;
    }
    // nginx writes its pid file only once it holds its port. It takes well
    // under a second here; a loaded machine gets much longer.
    for (int i = 0; i < 600; ++i) {
        int status;
        // WNOHANG returns at once while the script runs. Once it has ended, this call also reaps
        // it, so its pid must be forgotten.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            why_ = "the relay ended at once (see " + log + ")";
            return true;  // try another port
        }
        // Both are needed: the pid file shows that this nginx got the port, not some other
        // process, and the connection shows that it answers.
        if (std::filesystem::exists(nginxState + "/nginx.pid") && listening(loopback_, port)) {
            port_ = port;
            // An earlier attempt may have left its reason here.
            why_.clear();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    why_ = "the relay did not listen within 30 s";
    stop();
    return false;
}

RelayProcess::~RelayProcess() {
    // The processes go first, since they may still be writing into the folder. Setting
    // TOLMARK_KEEP_RELAY keeps the folder and its logs for a look afterwards.
    stop();
    if (!state_.empty()) {
        std::error_code ignored;
        if (!std::getenv("TOLMARK_KEEP_RELAY")) std::filesystem::remove_all(state_, ignored);
    }
}

// Reads the file anew on each call; 0 when it is absent or holds no number.
pid_t RelayProcess::nginxPid() const {
    std::ifstream in(state_ + "/nginx/nginx.pid");
    pid_t pid = 0;
    in >> pid;
    return pid;
}

// The brackets keep the colons of an IPv6 address apart from the one before the port.
std::string RelayProcess::host() const { return loopback_ == Loopback::Ipv6 ? "[::1]" : "127.0.0.1"; }

std::string RelayProcess::url() const {
    return (certificate_.empty() ? "ws://" : "wss://") + host() + ":" + std::to_string(port_);
}

// Asks the whole group to end, allows 5 seconds (200 times 25 ms), then kills it. Does nothing
// when no script is running, so a second call is harmless.
void RelayProcess::stop() {
    if (pid_ <= 0) return;
    // A negative pid addresses the process group made in start.
    kill(-pid_, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (pid_ > 0) {
        kill(-pid_, SIGKILL);
        // This wait may block, as SIGKILL cannot be ignored; it also reaps the script.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // nginx's master may outlive the script by a moment; wait for the port.
    for (int i = 0; i < 200 && port_ != 0 && listening(loopback_, port_); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
}

// Sets a variable, or removes it when value is null, until the end of the scope. Nested changes to
// the same name are undone in reverse order.
ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
        had_ = true;
        // Copied into a string, because setenv or unsetenv may invalidate the pointer from getenv.
        old_ = old;
    }
    if (value) setenv(name, value, 1);
    else unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment() {
    // had_ tells a variable that was set but empty from one that was not set at all.
    if (had_) setenv(name_.c_str(), old_.c_str(), 1);
    else unsetenv(name_.c_str());
}
