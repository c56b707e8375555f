// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a built program with arguments and standard input, and collects its
// exit status, standard output and standard error.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace aqualis::testing {

struct ProgramRun {
    int status = -1; // exit status, or 128 + signal
    std::string out, err;
};

// Where a program's standard input or output goes instead of a pipe to the
// test: a file ("/dev/full", a folder), or nowhere (the descriptor closed).
struct Redirect {
    enum Kind { Pipe, File, Closed } kind = Pipe;
    std::string path;
};

// What the child does before the program starts in it: system calls only
// (a descriptor made non-blocking, a resource limit), which are safe
// between fork and exec.
using InChild = std::function<void()>;

// How a program is run: where its standard input and output go, what its
// child does first, and how long the test waits before it reads the
// program's output (a slow reader, whose pipes fill).
struct ProgramSetup {
    Redirect in, out;
    InChild inChild;
    int readAfterMs = 0;
};

namespace detail {
inline void redirectInChild(int fd, const Redirect& r, int flags) {
    if (r.kind == Redirect::Closed) close(fd);
    if (r.kind == Redirect::File) {
        const int f = open(r.path.c_str(), flags);
        if (f < 0) _exit(126);
        dup2(f, fd);
        close(f);
    }
}

// In the child: the program in place of the test, or status 127. It starts
// as from a shell, with SIGPIPE as the system has it (the test ignores it).
[[noreturn]] inline void execInChild(const std::string& program,
                                     const std::vector<std::string>& args) {
    std::signal(SIGPIPE, SIG_DFL);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}
} // namespace detail

// Runs the program with `input` on its standard input, or with its standard
// input or output redirected; what a redirected stream would carry is not
// collected.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& input, const ProgramSetup& setup);

inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& input = "") {
    return runProgram(program, args, input, ProgramSetup{});
}

inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& input, const Redirect& in, const Redirect& out) {
    return runProgram(program, args, input, ProgramSetup{in, out, {}, 0});
}

inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& input, const ProgramSetup& setup) {
    std::signal(SIGPIPE, SIG_IGN); // a program that stops reading must not end the test
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        detail::redirectInChild(0, setup.in, O_RDONLY);
        detail::redirectInChild(1, setup.out, O_WRONLY);
        if (setup.inChild) setup.inChild();
        detail::execInChild(program, args);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (setup.readAfterMs > 0) usleep(static_cast<useconds_t>(setup.readAfterMs) * 1000);
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    ProgramRun run;
    int reading[2] = {out[0], err[0]};
    std::string* into[2] = {&run.out, &run.err};
    int writing = in[1];
    std::size_t written = 0;
    if (input.empty()) {
        close(writing);
        writing = -1;
    }
    while (reading[0] >= 0 || reading[1] >= 0 || writing >= 0) {
        pollfd fds[3] = {{reading[0], POLLIN, 0}, {reading[1], POLLIN, 0}, {writing, POLLOUT, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int k = 0; k < 2; ++k) {
            if (reading[k] < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[65536];
            const ssize_t n = read(reading[k], buf, sizeof buf);
            if (n > 0) {
                into[k]->append(buf, static_cast<std::size_t>(n));
            } else {
                close(reading[k]);
                reading[k] = -1;
            }
        }
        if (writing >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(writing, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            if (n < 0 || written == input.size()) {
                close(writing);
                writing = -1;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// A program running with pipes to its standard input and output (its
// standard error goes nowhere), for a test that talks to it as a partner
// would: writing a request, waiting for the answer, going away.
class Partner {
  public:
    Partner(const std::string& program, const std::vector<std::string>& args,
            const InChild& inChild = {}) {
        std::signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (pipe(in) || pipe(out)) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            for (int fd : {in[0], in[1], out[0], out[1], null})
                close(fd);
            if (inChild) inChild();
            detail::execInChild(program, args);
        }
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~Partner() {
        closeInput();
        closeOutput();
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Partner(const Partner&) = delete;
    Partner& operator=(const Partner&) = delete;

    // False once the program no longer reads.
    bool write(const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(toChild_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    // The next line of its output, or "" with ok false when none comes
    // within the time.
    bool readLine(std::string& line, int timeoutMs) {
        line.clear();
        for (;;) {
            const auto nl = pending_.find('\n');
            if (nl != std::string::npos) {
                line = pending_.substr(0, nl);
                pending_.erase(0, nl + 1);
                return true;
            }
            pollfd p{fromChild_, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) return false;
            char buf[4096];
            const ssize_t n = read(fromChild_, buf, sizeof buf);
            if (n <= 0) return false;
            pending_.append(buf, static_cast<std::size_t>(n));
        }
    }
    void closeInput() {
        if (toChild_ >= 0) close(toChild_);
        toChild_ = -1;
    }
    void closeOutput() {
        if (fromChild_ >= 0) close(fromChild_);
        fromChild_ = -1;
    }
    // The exit status (128 + signal), or -1 when it still runs after the
    // time.
    int waitFor(int timeoutMs) {
        for (int waited = 0; waited <= timeoutMs; waited += 10) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(10000);
        }
        return -1;
    }

  private:
    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    bool exited_ = false;
    std::string pending_;
};

} // namespace aqualis::testing
