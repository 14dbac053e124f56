// A program started by a test, its stdout and stderr read line by line on a
// thread, so that what it prints can be waited for while it runs.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ProgramRun {
public:
    // argv[0] is the program, looked up in PATH when it holds no slash.
    // `environment`: NAME=VALUE settings over this process's own.
    explicit ProgramRun(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
    // A program still running is killed.
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // The first line matching `pattern`, waited for up to `seconds`; "" when none came.
    std::string waitFor(const std::string& pattern, double seconds);
    std::vector<std::string> lines();
    // The exit status, waited for up to `seconds` (-1: still running; 128 +
    // the signal when a signal ended it). Once it is known, lines() holds all
    // the program printed.
    int exitStatus(double seconds);
    void signal(int sig);

private:
    pid_t pid_ = -1;
    int status_ = -1;
    void markDrained();

    std::atomic<bool> stop_ = false;
    std::atomic<bool> ended_ = false;  // its status is taken
    bool drained_ = false;              // and the pipe read to its end since
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::string> lines_;
};
