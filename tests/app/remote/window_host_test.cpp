// The real window as the host of a match over a relay started by the test:
// a headless guest joins with the printed invite, sees the host's pictures,
// types a key that the host's game takes, leaves and comes back, and hears
// of the host's leaving. The host's own keyboard (xdotool) cannot open red's
// key menu, and its F1 ends the match for both. An unreachable relay ends
// the host with one line; over TLS the invite is https:// and a certificate
// not trusted is refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "net/guest_session.h"
#include "net/websocket/relay_socket.h"
#include "support/online_host.h"
#include "support/relay_process.h"

extern char** environ;

namespace {

std::string program() {
    const char* p = std::getenv("TOLMARK_WINDOW_PROGRAM");
    return p ? p : "";
}

// The program with its stdout and stderr read line by line on a thread.
class Host {
public:
    // `environment`: NAME=VALUE settings over this process's own (VALUE empty: unset).
    explicit Host(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        for (const std::string& setting : environment) {
            const std::string name = setting.substr(0, setting.find('=') + 1);
            std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
            if (setting.size() > name.size()) env.push_back(setting);
        }
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            dup2(out[1], 2);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            std::string name = program();
            argv.push_back(name.data());
            std::vector<std::string> copy = args;
            for (auto& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            execve(name.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        reader_ = std::thread([this, fd = out[0]] {
            char buffer[256];
            std::string partial;
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
                partial.append(buffer, static_cast<std::size_t>(n));
                for (std::size_t end; (end = partial.find('\n')) != std::string::npos;) {
                    std::lock_guard lock(mutex_);
                    lines_.push_back(partial.substr(0, end));
                    partial.erase(0, end + 1);
                    cv_.notify_all();
                }
            }
            close(fd);
        });
    }
    ~Host() {
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable()) reader_.join();
    }
    // The first line matching `pattern`, waited for up to `seconds`.
    std::string waitFor(const std::string& pattern, double seconds) {
        const std::regex re(pattern);
        std::unique_lock lock(mutex_);
        std::string found;
        cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
            for (const auto& l : lines_)
                if (std::regex_search(l, re)) {
                    found = l;
                    return true;
                }
            return false;
        });
        return found;
    }
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // The exit status, waited for up to `seconds` (-1: still running).
    int exitStatus(double seconds) {
        for (double until = realSeconds() + seconds; status_ < 0 && realSeconds() < until;) {
            int s = 0;
            if (waitpid(pid_, &s, WNOHANG) == pid_) status_ = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
            else std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status_;
    }
    void signal(int sig) { kill(pid_, sig); }

private:
    pid_t pid_ = -1;
    int status_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::string> lines_;
};

// A headless guest on the test's thread.
struct Guest {
    Guest(const net::RelayAddress& relay, const std::string& room, net::PeerId id) : session(id) {
        std::string error;
        socket = net::openRelaySocket(relay, "/room/" + room + "/guest", 10, error);
        EXPECT_TRUE(socket) << error;
        if (!socket) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // nchan takes the subscription
        net::GuestOut out;
        session.start(realSeconds(), out);
        send(out);
    }
    void send(net::GuestOut& out) {
        for (auto& m : out.publish) socket->send(std::move(m));
        out.publish.clear();
        status.insert(status.end(), out.status.begin(), out.status.end());
        out.status.clear();
    }
    // Takes messages until `done` or `seconds` pass.
    template <class Done>
    bool until(Done done, double seconds) {
        for (double end = realSeconds() + seconds; realSeconds() < end;) {
            if (done()) return true;
            socket->waitForMessage(0.02);
            net::GuestOut out;
            while (auto m = socket->receive()) session.received(*m, realSeconds(), out);
            session.tick(realSeconds(), out);
            send(out);
        }
        return done();
    }
    void key(const std::string& k) {
        net::GuestOut out;
        session.key(k, out);
        send(out);
    }
    void leave() {
        net::GuestOut out;
        session.leave(out);
        send(out);
        socket->close(2);
    }
    net::GuestSession session;
    std::unique_ptr<net::RelaySocket> socket;
    std::vector<std::string> status;
};

}  // namespace

TEST(WindowHost, UnreachableRelayEndsWithOneLine) {
    const int port = freeLoopbackPort();
    Host host({"--window", "--host", "--relay", "ws://127.0.0.1:" + std::to_string(port)});
    ASSERT_EQ(host.exitStatus(30), 1);
    const auto lines = host.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("tolmark: cannot reach the relay", 0), 0u) << lines[0];
}

TEST(WindowHost, GuestJoinsTypesLeavesComesBackAndHearsTheHostLeave) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    RelayProcess relay;
    if (!relay.started()) GTEST_SKIP() << relay.why();
    Host host({"--window", "--host", "--relay", relay.url()});
    const std::string invite = host.waitFor("guest\\.html#room=", 30);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(invite, m, std::regex("^Invite red with this link: http://127\\.0\\.0\\.1:" +
                                                        std::to_string(relay.port()) +
                                                        "/guest\\.html#room=([A-Za-z0-9_-]{22})$")))
        << invite;
    const std::string room = m[1];
    EXPECT_NE(host.waitFor("^or, in the window: tolmark --join " + room + " --relay " + relay.url() + "$", 5), "");

    const auto address = *net::parseRelayAddress(relay.url());
    const net::PeerId id = 0x5eed;
    {
        Guest red(address, room, id);
        ASSERT_TRUE(red.socket);
        ASSERT_TRUE(red.until([&] { return red.session.welcomed() && red.session.screen().id != 0; }, 30));
        EXPECT_EQ(red.session.role(), net::Role::Red);
        EXPECT_NE(host.waitFor("^red has joined$", 10), "");

        // The title takes red's key as well: the host's picture moves on.
        const auto before = red.session.screen().pixels;
        red.key(" ");
        EXPECT_TRUE(red.until([&] { return red.session.screen().pixels != before; }, 20));
        red.leave();
    }
    EXPECT_NE(host.waitFor("^red has left$", 10), "");
    {
        Guest red(address, room, id);
        ASSERT_TRUE(red.socket);
        EXPECT_NE(host.waitFor("^red is back$", 10), "");
        ASSERT_TRUE(red.until([&] { return red.session.screen().id != 0; }, 20));
        EXPECT_EQ(red.session.role(), net::Role::Red);

        // The window closed (as by the window manager): the guests are told.
        host.signal(SIGTERM);
        EXPECT_TRUE(red.until([&] { return red.session.hostGone(); }, 20));
        EXPECT_NE(std::find(red.status.begin(), red.status.end(), "the host has left"), red.status.end());
    }
    EXPECT_EQ(host.exitStatus(20), 0);
}

TEST(WindowHost, TheHostsKeyboardCannotOpenRedsMenu) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    RelayProcess relay;
    if (!relay.started()) GTEST_SKIP() << relay.why();
    Host host({"--window", "--host", "--relay", relay.url()});
    const std::string invite = host.waitFor("guest\\.html#room=([A-Za-z0-9_-]{22})$", 30);
    ASSERT_NE(invite, "");
    const std::string room = invite.substr(invite.size() - 22);
    Guest red(*net::parseRelayAddress(relay.url()), room, 0x5eed);
    ASSERT_TRUE(red.socket);
    ASSERT_TRUE(red.until([&] { return red.session.screen().mode == TitleScreen; }, 30));
    EXPECT_NE(host.waitFor("^red has joined$", 10), "");
    // F12 from the host's keyboard would open red's key menu on the text
    // screen at once; refused, the title stays until a key that passes
    // (Enter) ends it.
    const std::string keys = "xdotool search --sync --name Tolmark windowfocus --sync key --delay 100 ";
    ASSERT_EQ(std::system((keys + "F12").c_str()), 0);
    EXPECT_FALSE(red.until([&] { return red.session.screen().mode != TitleScreen; }, 3));
    ASSERT_EQ(std::system((keys + "Return").c_str()), 0);
    EXPECT_TRUE(red.until([&] { return red.session.screen().mode == TextScreen; }, 20));
    // F1 on the host's keyboard ends the match for both (the window has the
    // focus already, and is gone before xdotool could look for it again).
    ASSERT_EQ(std::system("xdotool key F1"), 0);
    EXPECT_TRUE(red.until([&] { return red.session.hostGone(); }, 20));
    EXPECT_NE(std::find(red.status.begin(), red.status.end(), "the host has left"), red.status.end());
    EXPECT_EQ(host.exitStatus(20), 0);
}

TEST(WindowGuest, UnreachableRelayEndsWithOneLine) {
    const int port = freeLoopbackPort();
    Host guest({"--window", "--join", "http://127.0.0.1:" + std::to_string(port) + "/guest.html#room=abcdefghijklmnopqrstuv"});
    ASSERT_EQ(guest.exitStatus(30), 1);
    const auto lines = guest.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("tolmark: cannot reach the relay", 0), 0u) << lines[0];
}

TEST(WindowGuest, JoinsWithTheInviteLinkAndHearsTheHostLeave) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    RelayProcess relay;
    if (!relay.started()) GTEST_SKIP() << relay.why();
    Host host({"--window", "--host", "--relay", relay.url()});
    const std::string invite = host.waitFor("guest\\.html#room=", 30);
    ASSERT_NE(invite, "");
    const std::string link = invite.substr(invite.find("http://"));
    // The relay comes from the link itself.
    Host guest({"--window", "--join", link});
    EXPECT_NE(host.waitFor("^red has joined$", 30), "");
    host.signal(SIGTERM);
    EXPECT_EQ(host.exitStatus(20), 0);
    EXPECT_NE(guest.waitFor("^the host has left$", 20), "");
    guest.signal(SIGTERM);
    EXPECT_EQ(guest.exitStatus(20), 0);
}

#ifdef TOLMARK_TLS
// A relay behind TLS whose certificate no authority of the system's vouches
// for: one line naming the certificate, status 1, no window.
TEST(WindowHost, AnUntrustedRelayEndsWithOneLine) {
    RelayProcess relay(RelayProcess::Tls::Yes);
    if (!relay.started()) GTEST_SKIP() << relay.why();
    Host host({"--window", "--host", "--relay", relay.url()}, {"SSL_CERT_FILE=/nonexistent"});
    ASSERT_EQ(host.exitStatus(30), 1);
    const auto lines = host.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("tolmark: cannot reach the relay: certificate not trusted: ", 0), 0u) << lines[0];
}

// Over wss:// the invite is an https:// link, and the window joins with it.
TEST(WindowGuest, JoinsOverTlsWithTheHttpsInvite) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    RelayProcess relay(RelayProcess::Tls::Yes);
    if (!relay.started()) GTEST_SKIP() << relay.why();
    const std::vector<std::string> trusted = {"SSL_CERT_FILE=" + relay.certificate()};
    Host host({"--window", "--host", "--relay", relay.url()}, trusted);
    const std::string invite = host.waitFor("guest\\.html#room=", 30);
    ASSERT_TRUE(std::regex_search(invite, std::regex("^Invite red with this link: https://127\\.0\\.0\\.1:" +
                                                     std::to_string(relay.port()) +
                                                     "/guest\\.html#room=[A-Za-z0-9_-]{22}$")))
        << invite;
    Host guest({"--window", "--join", invite.substr(invite.find("https://"))}, trusted);
    EXPECT_NE(host.waitFor("^red has joined$", 30), "");
    host.signal(SIGTERM);
    EXPECT_EQ(host.exitStatus(20), 0);
    EXPECT_NE(guest.waitFor("^the host has left$", 20), "");
    guest.signal(SIGTERM);
    EXPECT_EQ(guest.exitStatus(20), 0);
}
#endif
