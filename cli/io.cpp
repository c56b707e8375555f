// SPDX-License-Identifier: GPL-3.0-or-later
#include "io.h"

#include "platform/descriptors.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <poll.h>
#include <unistd.h>

namespace aqualis::cli {

namespace {

// The reader of our output has gone: end as its partners end, by SIGPIPE
// (status 141 in a shell), without a word.
[[noreturn]] void endByBrokenPipe() {
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
    _exit(128 + SIGPIPE); // where the signal is blocked
}

std::string describe(const char* what, int code) {
    return std::string(what) + ": " + std::strerror(code);
}

} // namespace

void Output::write(std::string_view text) {
    if (buffer_.size() + text.size() > kBufferSize) {
        flush();
        if (text.size() > kBufferSize) {
            writeOut(text.data(), text.size());
            return;
        }
    }
    buffer_.append(text);
}

void Output::flush() {
    if (buffer_.empty()) return;
    writeOut(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void Output::writeOut(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = platform::WriteSome(fd_, data, size);
        if (n <= 0 && failures_ == Failures::Ignore) return;
        if (n < 0 && errno == EPIPE) endByBrokenPipe();
        if (n <= 0) {
            const int code = n < 0 ? errno : EIO;
            buffer_.clear();
            throw StreamError(describe("cannot write the results", code), code);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void Output::close() {
    flush();
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR && failures_ == Failures::Raise) {
        const int code = errno;
        if (code == EPIPE) endByBrokenPipe();
        throw StreamError(describe("cannot write the results", code), code);
    }
}

std::size_t DescriptorSource::read(char* into, std::size_t size) {
    const ssize_t n = platform::ReadSome(fd_, into, size);
    if (n < 0) {
        const int code = errno;
        throw StreamError(describe("cannot read the requests", code), code);
    }
    return static_cast<std::size_t>(n);
}

bool DescriptorSource::wouldWait() {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) == 0;
}

// Reads into the block from `at` on; false at the end of the input.
bool LineReader::readAt(std::size_t at) {
    // Nothing waiting: answer what has been asked before waiting for more.
    if (beforeWaiting_ && in_.wouldWait()) beforeWaiting_();
    const std::size_t n = in_.read(block_ + at, sizeof block_ - at);
    end_ = at + n;
    return n > 0;
}

bool LineReader::fill() {
    at_ = 0;
    return readAt(0);
}

void LineReader::skipByteOrderMark() {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    // A start of the mark may be the whole of a read: read on until the
    // block holds the mark or shows that it is none.
    while (end_ < kMark.size() && std::string_view(block_, end_) == kMark.substr(0, end_))
        if (!readAt(end_)) {
            ended_ = true;
            break;
        }
    if (std::string_view(block_, end_).substr(0, kMark.size()) == kMark) at_ = kMark.size();
}

bool LineReader::next(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    bool any = false; // a character or a line end seen
    for (;;) {
        if (at_ == end_) {
            if (ended_ || !fill()) {
                ended_ = true;
                return any;
            }
            if (!started_) {
                started_ = true;
                skipByteOrderMark();
            }
            continue;
        }
        // The LF of a CR LF whose CR ended the line before.
        if (afterCR_) {
            afterCR_ = false;
            if (block_[at_] == '\n') {
                ++at_;
                continue;
            }
        }
        const char* start = block_ + at_;
        const std::size_t left = end_ - at_;
        const char* stop = start;
        while (stop < start + left && *stop != '\n' && *stop != '\r')
            ++stop;
        const std::size_t n = static_cast<std::size_t>(stop - start);
        any = true;
        if (!tooLong) {
            if (line.size() + n > kLongestLine) {
                tooLong = true;
                std::string().swap(line); // its memory too
            } else {
                line.append(start, n);
            }
        }
        at_ += n;
        if (at_ < end_) { // a line end
            afterCR_ = block_[at_] == '\r';
            ++at_;
            return true;
        }
    }
}

} // namespace aqualis::cli
