// Child processes for end-to-end tests.
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fftest {
namespace {

// Runs child programs in two ways. Process holds pipes to the child's stdin and stdout for a
// line-by-line exchange, while runToEnd waits for the child to end and returns its exit code with
// its stderr text. Both fork, start the program through execArgs and turn the wait status into one
// number with decode.
[[noreturn]] void execArgs(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    // putenv keeps the pointer it is given, so each string gets its own copy.
    for (const std::string& e : env) putenv(strdup(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    std::perror("execv");
    // _exit skips the exit handlers and stdio buffers that fork copied from the test process.
    _exit(127);
}

int decode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Death by signal follows the shell convention: SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        // While the child held this write end itself, closeInput could not give it end of file.
        close(toChild[1]);
        close(fromChild[0]);
        execArgs(argv, env);
    }
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    // Writing to a child that has gone then fails with an error, which ends writeLine, instead of
    // killing the test process.
    signal(SIGPIPE, SIG_IGN);
}

Process::~Process() {
    closeInput();
    if (out_ >= 0) close(out_);
    if (status_ < 0 && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void Process::writeLine(const std::string& line) {
    const std::string data = line + "\n";
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(in_, data.data() + done, data.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

std::string Process::readLine(int timeoutMs) {
    for (;;) {
        // One read may bring several lines: after "a\nb\n" this call returns "a" and the next
        // takes "b" from the buffer without polling.
        if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        pollfd p{out_, POLLIN, 0};
        // The timeout applies to each wait for more bytes, not to the whole line.
        if (poll(&p, 1, timeoutMs) <= 0) return {};
        char chunk[4096];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) return {};
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

void Process::closeInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
}

int Process::wait() {
    // A child can be reaped only once, so later calls return the stored code.
    if (status_ < 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
        status_ = decode(status);
    }
    return status_;
}

void Process::kill(int signal) { ::kill(pid_, signal); }

Finished runToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    char path[] = "/tmp/fivefold-stderr-XXXXXX";
    const int fd = mkstemp(path);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fd, STDERR_FILENO);
        const int devnull = open("/dev/null", 0);
        dup2(devnull, STDIN_FILENO);
        execArgs(argv, env);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(fd);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    return Finished{decode(status), text.str()};
}

}  // namespace fftest
