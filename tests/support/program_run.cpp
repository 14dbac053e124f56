#include "support/program_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <regex>

#include "support/online_host.h"

extern char** environ;

ProgramRun::ProgramRun(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    // Made before the fork: the child only calls what is safe there.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& setting : environment) {
        const std::string name = setting.substr(0, setting.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        env.push_back(setting);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (auto& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    int out[2];
    if (argv.empty() || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    if (pid_ < 0) {
        close(out[0]);
        return;
    }
    reader_ = std::thread([this, fd = out[0]] {
        char buffer[256];
        std::string partial;
        for (;;) {
            // Children of the program (wine's server) may keep the pipe open
            // after it ended: the reader stops once told to.
            pollfd ready{fd, POLLIN, 0};
            // Once the program has ended, all it wrote is in the pipe: a
            // wait begun after that which finds nothing has read it all.
            const bool endedBefore = ended_;
            if (poll(&ready, 1, 100) == 0) {
                if (endedBefore) markDrained();
                if (stop_) break;
                continue;
            }
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            partial.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end; (end = partial.find('\n')) != std::string::npos;) {
                // A Windows program ends its lines with CR LF.
                std::string line = partial.substr(0, end);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                partial.erase(0, end + 1);
                std::lock_guard lock(mutex_);
                lines_.push_back(std::move(line));
                cv_.notify_all();
            }
        }
        close(fd);
        markDrained();
    });
}

void ProgramRun::markDrained() {
    {
        std::lock_guard lock(mutex_);
        drained_ = true;
    }
    cv_.notify_all();
}

ProgramRun::~ProgramRun() {
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    stop_ = true;
    if (reader_.joinable()) reader_.join();
}

std::string ProgramRun::waitFor(const std::string& pattern, double seconds) {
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

std::vector<std::string> ProgramRun::lines() {
    std::lock_guard lock(mutex_);
    return lines_;
}

int ProgramRun::exitStatus(double seconds) {
    if (pid_ <= 0) return status_;
    for (double until = realSeconds() + seconds; status_ < 0 && realSeconds() < until;) {
        int s = 0;
        if (waitpid(pid_, &s, WNOHANG) == pid_) status_ = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
        else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (status_ >= 0 && !ended_) {
        // What it printed is read to the end before its status is told, so
        // that lines() then holds every line.
        ended_ = true;
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(30), [&] { return drained_; });
    }
    return status_;
}

void ProgramRun::signal(int sig) {
    if (pid_ > 0 && status_ < 0) kill(pid_, sig);
}
