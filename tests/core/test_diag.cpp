// SPDX-License-Identifier: GPL-3.0-or-later
// The diagnostic output on a real standard output: a pipe, a file, a
// terminal, a closed descriptor and a closed pipe, each in a child process
// so that the process-wide standard output and its end can be observed.
#include "platform/diag.h"
#include "text/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace aqualis {
namespace {

// Runs `body` in a child process and returns its exit status. The child
// ends with exit(), so that the program end flushes the output.
int inChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) std::exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string readAll(int fd) {
    std::string s;
    char buf[512];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        s.append(buf, n);
    return s;
}

// What is readable right now, without waiting.
std::string readAvailable(int fd) {
    std::string s;
    pollfd pfd{fd, POLLIN, 0};
    while (poll(&pfd, 1, 100) == 1 && (pfd.revents & POLLIN)) {
        char buf[512];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        s.append(buf, n);
        pfd.revents = 0;
        if (poll(&pfd, 1, 0) != 1) break;
    }
    return s;
}

void notify(int fd) {
    ASSERT_EQ(write(fd, "x", 1), 1);
}
void await(int fd) {
    char c;
    ASSERT_EQ(read(fd, &c, 1), 1);
}

const std::string kLine = "SISTEMA INFORMA: NUMERO MAXIMO DE ITERACOES EXCEDIDO"; // 52 bytes

TEST(DiagnosticOutput, PipeIsBufferedInBlocksOf128AndFlushedAtProgramEnd) {
    int data[2], toParent[2], toChild[2];
    ASSERT_EQ(pipe(data), 0);
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(data[1], STDOUT_FILENO);
        close(data[0]);
        close(data[1]);
        diag::writeLine(kLine); // 54 bytes: stays in the buffer
        notify(toParent[1]);
        await(toChild[0]);
        diag::writeLine(kLine); // 108
        diag::writeLine(kLine); // 162: the first 128 go out
        notify(toParent[1]);
        await(toChild[0]);
        std::exit(0); // the rest at program end
    }
    close(data[1]);
    const std::string crlf = kLine + "\r\n";
    await(toParent[0]);
    EXPECT_EQ(readAvailable(data[0]), "");
    notify(toChild[1]);
    await(toParent[0]);
    const std::string all = crlf + crlf + crlf;
    EXPECT_EQ(readAvailable(data[0]), all.substr(0, 128));
    notify(toChild[1]);
    EXPECT_EQ(readAll(data[0]), all.substr(128));
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(DiagnosticOutput, FileGetsTheExactBytes) {
    char path[] = "/tmp/aqualis-diag-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const int status = inChild([&] {
        dup2(fd, STDOUT_FILENO);
        diag::writeLine("GAUSS INFORMA: COEFICIENTES MUITO PEQUENOS");
        diag::writeLine("ATINGIDO O MAXIMO DE ITERACOES = 20");
        return 0;
    });
    EXPECT_EQ(status, 0);
    lseek(fd, 0, SEEK_SET);
    EXPECT_EQ(readAll(fd), "GAUSS INFORMA: COEFICIENTES MUITO PEQUENOS\r\n"
                           "ATINGIDO O MAXIMO DE ITERACOES = 20\r\n");
    close(fd);
    unlink(path);
}

TEST(DiagnosticOutput, TerminalGetsEachLineWhenItEnds) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        GTEST_SKIP() << "no pseudo-terminal here";
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(slave, STDOUT_FILENO);
        diag::writeLine("GAUSS INFORMA: COEFICIENTES MUITO PEQUENOS");
        notify(toParent[1]);
        await(toChild[0]);
        std::exit(0);
    }
    await(toParent[0]);
    EXPECT_EQ(readAvailable(master), "GAUSS INFORMA: COEFICIENTES MUITO PEQUENOS\r\n");
    notify(toChild[1]);
    waitpid(pid, nullptr, 0);
    close(slave);
    close(master);
}

// With no standard output every line fails with I/O error 105 (no output
// open) and the next
// one tries again.
TEST(DiagnosticOutput, ClosedDescriptorRaisesIOError105EveryTime) {
    const int status = inChild([] {
        close(STDOUT_FILENO);
        int failures = 0;
        for (int i = 0; i < 3; ++i) {
            try {
                diag::writeLine(kLine);
            } catch (const InOutError& e) {
                if (e.code() == 105 && e.message() == "I/O error 105: no output open" &&
                    e.programMessage() == "ERRO DE ENTRADA E SAIDA 105: SAIDA NAO ABERTA")
                    ++failures;
            }
        }
        return failures;
    });
    EXPECT_EQ(status, 3);
}

// A reader that went away gives an error (EPIPE), not the end of the process.
TEST(DiagnosticOutput, ClosedPipeIsAnErrorNotTheEnd) {
    int data[2];
    ASSERT_EQ(pipe(data), 0);
    close(data[0]); // the reader is gone before anything is written
    const int status = inChild([&] {
        dup2(data[1], STDOUT_FILENO);
        close(data[1]);
        try {
            for (int i = 0; i < 10; ++i)
                diag::writeLine(kLine);
        } catch (const InOutError& e) {
            // The system's reason beside its number.
            const std::string number = std::to_string(EPIPE) + ": " + std::strerror(EPIPE);
            return e.code() == EPIPE && e.message() == "I/O error " + number &&
                           e.programMessage() == "ERRO DE ENTRADA E SAIDA " + number &&
                           errorCode(e.kind()) == "io_error"
                       ? 0
                       : 1;
        }
        return 2;
    });
    close(data[1]);
    EXPECT_EQ(status, 0);
}

// A program linking the library can send the lines elsewhere.
TEST(DiagnosticOutput, DestinationIsReplaceable) {
    int data[2];
    ASSERT_EQ(pipe(data), 0);
    {
        diag::DescriptorSink other(data[1]);
        diag::setSink(&other);
        diag::writeLine("GAUSS INFORMA: COEFICIENTES MUITO PEQUENOS");
        diag::setSink(nullptr);
    } // flushed when it ends
    close(data[1]);
    EXPECT_EQ(readAll(data[0]), "GAUSS INFORMA: COEFICIENTES MUITO PEQUENOS\r\n");
    close(data[0]);
}

} // namespace
} // namespace aqualis
