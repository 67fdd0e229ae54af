// A child process with its standard input and output on pipes, for end-to-end tests of the
// fivefold executable.
#pragma once

#include <string>
#include <vector>

namespace fftest {

// Runs that render through the system's OpenGL driver: the software driver keeps a few
// allocations past exit that the leak checker of sanitizer builds would report as ours.
inline const std::vector<std::string> kRendersOffscreen = {"ASAN_OPTIONS=detect_leaks=0"};

class Process {
public:
    // env: extra NAME=value entries for the child's environment.
    explicit Process(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    void writeLine(const std::string& line);
    // One line of standard output; empty at end of output or after timeoutMs.
    std::string readLine(int timeoutMs = 30000);
    void closeInput();
    // Waits for the exit and returns the status (128 + signal when killed).
    int wait();
    void kill(int signal);
    int pid() const { return pid_; }

private:
    int pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    int status_ = -1;
};

// Runs a command to completion and returns its exit status and standard error.
struct Finished {
    int status;
    std::string stderrText;
};
Finished runToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

}  // namespace fftest
