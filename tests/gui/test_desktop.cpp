// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a desktop: Xvfb with the openbox window manager, the
// window program as its main() starts it (tests/desktop_probe.cpp), what
// only a desktop shows: the frame, the display connection, the command
// line.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool onPath(const char* program) {
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::istringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// A child process; killed at the end if it still runs.
struct Child {
    pid_t pid = -1;
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    // The exit status, or -1 when it still runs after `ms`.
    int waitFor(int ms) {
        for (int waited = 0; waited <= ms; waited += 20) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
};

// Starts `argv` with `env` added; its standard error to `errFile`, its
// standard output closed or to /dev/null.
void spawn(Child& c, const std::vector<std::string>& argv,
           const std::map<std::string, std::string>& env, const std::string& errFile,
           bool closeOutput) {
    c.pid = fork();
    if (c.pid != 0) return;
    for (const auto& [k, v] : env)
        setenv(k.c_str(), v.c_str(), 1);
    const int null = open("/dev/null", O_RDWR);
    const int err =
        errFile.empty() ? null : open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    if (err != null) close(err);
    close(null);
    if (closeOutput) close(1); // last, so that nothing above takes its number
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "name a b c d" lines of the probe's report.
std::map<std::string, std::vector<int>> numbers(const std::string& report) {
    std::map<std::string, std::vector<int>> out;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        for (int n; words >> n;)
            out[name].push_back(n);
    }
    return out;
}

class Desktop : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!onPath("Xvfb") || !onPath("openbox")) GTEST_SKIP() << "no Xvfb and openbox here";
        char scratch[] = "/tmp/aqualis-desktop-XXXXXX";
        dir = mkdtemp(scratch);
        // Xvfb writes its display number on a pipe when it is ready.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        xvfb.pid = fork();
        if (xvfb.pid == 0) {
            close(ready[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", std::to_string(ready[1]).c_str(), "-screen", "0",
                   "1024x768x24", "-dpi", "96", "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // The number and its line end come in two writes: the pipe stays
        // open until both are read, or Xvfb's second write fails and it
        // ends.
        std::string number;
        while (number.find('\n') == std::string::npos) {
            pollfd p{ready[0], POLLIN, 0};
            ASSERT_GT(poll(&p, 1, 20000), 0) << "Xvfb did not start";
            char buf[16];
            const ssize_t n = read(ready[0], buf, sizeof buf);
            ASSERT_GT(n, 0) << "Xvfb did not start";
            number.append(buf, static_cast<std::size_t>(n));
        }
        close(ready[0]);
        display = ":" + number.substr(0, number.find('\n'));
        // openbox runs its startup command once it manages the screen.
        const std::string flag = dir + "/wm-ready";
        spawn(wm, {"openbox", "--startup", "touch " + flag}, {{"DISPLAY", display}},
              dir + "/wm.txt", false);
        for (int i = 0; i < 500 && access(flag.c_str(), F_OK) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(access(flag.c_str(), F_OK), 0)
            << "openbox did not start on " << display << " (status " << wm.waitFor(0) << "):\n"
            << fileText(dir + "/wm.txt");
    }

    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    // Runs the window program with a probe script; its report and status.
    std::string run(const std::string& mode, const std::vector<std::string>& extra, int& status,
                    bool closeOutput = false, int timeoutMs = 30000) {
        Child probe;
        const std::string report = dir + "/" + mode + ".txt";
        std::vector<std::string> argv = {AQUALIS_PROBE};
        argv.insert(argv.end(), extra.begin(), extra.end());
        spawn(probe, argv,
              {{"DISPLAY", display},
               {"QT_QPA_PLATFORM", "xcb"},
               {"AQUALIS_PROBE", mode},
               {"XDG_CONFIG_HOME", dir + "/config"}, // a first run: nothing remembered
               {"XDG_DATA_HOME", dir + "/data"},
               {"HOME", dir}},
              report, closeOutput);
        status = probe.waitFor(timeoutMs);
        return fileText(report);
    }

    std::string dir, display;
    Child xvfb, wm;
};

// Opens at 343 x 276 and the menu bar, frame included, centred on the
// screen, its scroll area what the window without a menu bar showed.
TEST_F(Desktop, TheOuterFrameIs343By276AndTheMenuBarCentred) {
    int status = 0;
    const std::string report = run("geometry", {}, status);
    ASSERT_EQ(status, 0) << report;
    auto n = numbers(report);
    ASSERT_EQ(n["frame"].size(), 4u) << report;
    const int menu = n["menubar"].at(0);
    EXPECT_EQ(n["frame"][2], 343) << report;
    EXPECT_EQ(n["frame"][3], 276 + menu) << report;
    const int frameW = n["frame"][2] - n["client"][2], frameH = n["frame"][3] - n["client"][3];
    EXPECT_GT(frameH, 0) << "the window manager drew no frame:\n" << report;
    EXPECT_EQ(n["viewport"][0], 343 - frameW) << report;
    EXPECT_EQ(n["viewport"][1], 276 - frameH) << report;
    const auto& s = n["screen"];
    const double dx = (n["frame"][0] + n["frame"][2] / 2.0) - (s[0] + s[2] / 2.0);
    const double dy = (n["frame"][1] + n["frame"][3] / 2.0) - (s[1] + s[3] / 2.0);
    EXPECT_LE(std::abs(dx), 1) << report;
    EXPECT_LE(std::abs(dy), 1) << report;
}

// Started without a standard output: the display connection does not take
// descriptor 1, the diagnostic line fails as the program's own output
// error, and the program ends at once when its window closes.
TEST_F(Desktop, WithoutStandardOutputADiagnosticLineIsAnErrorBox) {
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    const std::string report = run("diagnostic", {}, status, true, 30000);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_NE(report.find("box I/O error 105: no output open."), std::string::npos) << report;
    EXPECT_NE(report.find("closing"), std::string::npos) << report;
    EXPECT_EQ(status, 0) << report;
    EXPECT_LT(seconds, 10) << report;
}

// Qt's own options on the command line change nothing.
TEST_F(Desktop, QtsOwnOptionsChangeNothing) {
    int plainStatus = 0, optionsStatus = 0;
    const std::string plain = run("options", {}, plainStatus);
    const std::string withOptions =
        run("options", {"-reverse", "-qwindowtitle", "Other", "-style", "windows"}, optionsStatus);
    EXPECT_EQ(plainStatus, 0);
    EXPECT_EQ(optionsStatus, 0);
    EXPECT_NE(plain.find("direction ltr"), std::string::npos) << plain;
    EXPECT_EQ(withOptions, plain);
}

// F5 shows the diagram at once, while its curves are still computing (here
// held back until the test has looked); the classic window answers
// meanwhile, and the curves come from another thread than the window's.
TEST_F(Desktop, F5ShowsTheDiagramAtOnceAndTheWindowAnswersMeanwhile) {
    int status = 0;
    const std::string report = run("diagram", {}, status, false, 60000);
    EXPECT_EQ(status, 0) << report;
    const std::size_t shown = report.find("diagram shown 1");
    const std::size_t waiting = report.find("curves drawn 0");
    const std::size_t answered = report.find("answered 4.0338E-002");
    const std::size_t drawn = report.find("curves drawn 1");
    EXPECT_NE(shown, std::string::npos) << report;
    EXPECT_NE(report.find("status Calculando as curvas"), std::string::npos) << report;
    ASSERT_NE(waiting, std::string::npos) << report;
    ASSERT_NE(answered, std::string::npos) << report;
    ASSERT_NE(drawn, std::string::npos) << report;
    EXPECT_LT(waiting, answered);
    EXPECT_LT(answered, drawn); // answered before the curves were let go
    EXPECT_NE(report.find("rows 1"), std::string::npos) << report;
    EXPECT_NE(report.find("off the window's thread 1"), std::string::npos) << report;
    EXPECT_NE(report.find("points 1"), std::string::npos) << report;
}

// Killed (SIGKILL) right after a change to the table, the program has the
// change at its next start: every change is saved before it returns.
TEST(KilledProgram, TheNextStartHasTheLastChange) {
    char scratch[] = "/tmp/aqualis-killed-XXXXXX";
    const std::string dir = mkdtemp(scratch);
    const std::map<std::string, std::string> env = {{"QT_QPA_PLATFORM", "offscreen"},
                                                    {"XDG_CONFIG_HOME", dir + "/config"},
                                                    {"XDG_DATA_HOME", dir + "/data"},
                                                    {"HOME", dir}};
    const auto runProbe = [&](const std::string& mode, Child& child) {
        auto withMode = env;
        withMode["AQUALIS_PROBE"] = mode;
        spawn(child, {AQUALIS_PROBE}, withMode, dir + "/" + mode + ".txt", false);
    };
    {
        Child changing;
        runProbe("change", changing);
        for (int i = 0;
             i < 1500 && fileText(dir + "/change.txt").find("changed") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_NE(fileText(dir + "/change.txt").find("changed 1"), std::string::npos)
            << fileText(dir + "/change.txt");
        kill(changing.pid, SIGKILL);
        EXPECT_EQ(changing.waitFor(10000), 128 + SIGKILL);
    }
    Child reading;
    runProbe("rows", reading);
    EXPECT_EQ(reading.waitFor(30000), 0);
    const std::string report = fileText(dir + "/rows.txt");
    EXPECT_NE(report.find("rows 1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("label antes do fim"), std::string::npos) << report;
    std::filesystem::remove_all(dir);
}

} // namespace
