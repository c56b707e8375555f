// SPDX-License-Identifier: GPL-3.0-or-later
// A folder for a test's data that the test can make full or read-only, as
// a user's disk becomes: a small tmpfs mounted on it, filled up, or mounted
// again read-only. Mounting needs root; the mounts are made in a mount
// namespace of the test process's own, so that none outlives it. Without
// root, a full disk is a file size limit of the process (the system's
// answer to a write beyond it is EFBIG instead of ENOSPC) and a read-only
// folder is one without write permission.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sched.h>

namespace aqualis::testing {

// Once, at the test program's start: whether it may mount (root, and a
// mount namespace of its own).
inline bool PrivateMounts() {
    static const bool allowed = [] {
        if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0) return false;
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return allowed;
}

class ScratchDisk {
  public:
    // `path`, made if need be, as a tmpfs of `kib` KiB where mounts are
    // allowed.
    ScratchDisk(std::string path, int kib) : path_(std::move(path)) {
        ::mkdir(path_.c_str(), 0755);
        mounted_ = PrivateMounts() && ::mount("tmpfs", path_.c_str(), "tmpfs", 0,
                                              ("size=" + std::to_string(kib) + "k").c_str()) == 0;
    }
    ~ScratchDisk() {
        restore();
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;

    bool mounted() const { return mounted_; }
    // The errno a write to the full disk gets.
    int fullError() const { return mounted_ ? ENOSPC : EFBIG; }
    int readOnlyError() const { return mounted_ ? EROFS : EACCES; }

    // No room left for another byte.
    void fill() {
        if (!mounted_) {
            std::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &saved_);
            rlimit none = saved_;
            none.rlim_cur = 0;
            ::setrlimit(RLIMIT_FSIZE, &none);
            limited_ = true;
            return;
        }
        const std::string filler = path_ + "/filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        static const char block[4096] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        while (::write(fd, block, 1) > 0) {
        }
        ::close(fd);
    }
    // Mounted again read-only (or, without root, its write permission
    // taken). A file system with files open for writing (the table's lock)
    // cannot be remounted read-only, so a read-only view of it is mounted
    // over it, as a read-only bind mount of a user's folder would be.
    bool makeReadOnly() {
        readOnly_ = true;
        if (!mounted_) return ::chmod(path_.c_str(), 0555) == 0;
        return ::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
               ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                       nullptr) == 0;
    }
    // Room again, and writable.
    void restore() {
        if (readOnly_) {
            if (mounted_)
                ::umount2(path_.c_str(), 0); // the read-only view
            else
                ::chmod(path_.c_str(), 0755);
            readOnly_ = false;
        }
        if (limited_) {
            ::setrlimit(RLIMIT_FSIZE, &saved_);
            limited_ = false;
        }
        ::unlink((path_ + "/filler").c_str());
    }

  private:
    std::string path_;
    bool mounted_ = false, readOnly_ = false, limited_ = false;
    rlimit saved_{};
};

} // namespace aqualis::testing
