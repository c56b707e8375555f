// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include "platform/descriptors.h"
#include "text/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace aqualis::platform {

namespace {

[[noreturn]] void fail(int code) {
    throw InOutError(code);
}

// Closes the descriptor when it leaves scope, unless released.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closed now, with the system's answer: a write may be refused only here.
    void close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) fail(errno);
    }

  private:
    int fd_;
};

std::string directoryOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

void makeDirectory(const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) fail(error.value());
}

// The rename reaches the disk only when the directory is flushed too.
void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return; // some file systems refuse to open a directory: the rename stands
    ::fsync(fd);
    ::close(fd);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

void WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = WriteSome(fd, text.data(), text.size());
        if (n <= 0) fail(n < 0 ? errno : EIO);
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        fail(errno);
    }
    Descriptor file(fd);
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

void ReplaceFile(const std::string& path, std::string_view text) {
    const std::string directory = directoryOf(path);
    makeDirectory(directory);
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) fail(errno);
    Descriptor file(fd);
    try {
        // The old file's permissions where there is one, else the user's.
        struct stat st;
        if (::stat(path.c_str(), &st) == 0)
            ::fchmod(fd, st.st_mode & 07777);
        else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd, 0666 & ~mask);
        }
        WriteAll(fd, text);
        if (::fsync(fd) != 0) fail(errno);
        file.close();
        if (::rename(temporary.c_str(), path.c_str()) != 0) fail(errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    syncDirectory(directory);
}

std::string SetFileAside(const std::string& path, std::string_view tag) {
    const std::string base = path + "." + std::string(tag);
    for (int n = 1;; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        // Never over a file set aside before.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EEXIST) continue;
        if (errno != EINVAL) fail(errno);
        // A file system without that kind of rename.
        if (exists(target)) continue;
        if (::rename(path.c_str(), target.c_str()) != 0) fail(errno);
        return target;
    }
}

} // namespace aqualis::platform
