// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/diag.h"

#include "platform/descriptors.h"
#include "platform/files.h"
#include "text/errors.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace aqualis::diag {

namespace {

// The error number a text file reports when its handle cannot be opened.
constexpr int kFileNotOpen = 105;

std::mutex& outputMutex() {
    static std::mutex m;
    return m;
}

} // namespace

DescriptorSink::~DescriptorSink() {
    // Program end: write out what is left. A failure here has no one left to
    // report to.
    try {
        flush();
    } catch (const Error&) {
    }
}

void DescriptorSink::open() {
    if (fcntl(fd_, F_GETFL) == -1) throw InOutError(kFileNotOpen);
    // Closed at start, and /dev/null only holds its number.
    if (fd_ == STDOUT_FILENO && platform::StandardOutputClosedAtStart())
        throw InOutError(kFileNotOpen);
    // A closed pipe must come back from write() as EPIPE, not end the
    // process.
    platform::IgnoreBrokenPipe();
    terminal_ = isatty(fd_) == 1;
    opened_ = true;
}

void DescriptorSink::writeLine(std::string_view text) {
    std::lock_guard lock(outputMutex());
    if (!opened_) open();
    put(text);
    put("\r\n");
    if (terminal_) flush();
}

void DescriptorSink::put(std::string_view bytes) {
    while (!bytes.empty()) {
        if (used_ == kBufferSize) flush();
        const std::size_t n = std::min<std::size_t>(bytes.size(), kBufferSize - used_);
        std::memcpy(buffer_ + used_, bytes.data(), n);
        used_ += static_cast<int>(n);
        bytes.remove_prefix(n);
    }
}

void DescriptorSink::flush() {
    // Emptied whether or not the write succeeds: a failed line is not
    // written again with the next.
    const std::string_view pending(buffer_, static_cast<std::size_t>(used_));
    used_ = 0;
    platform::WriteAll(fd_, pending);
}

namespace {
DescriptorSink& standardOutput() {
    static DescriptorSink out(STDOUT_FILENO);
    return out;
}
std::atomic<Sink*> current{nullptr};
thread_local Sink* threadSink = nullptr;
thread_local long asked = 0;
} // namespace

ThreadSink::ThreadSink(Sink& sink) : previous_(threadSink) {
    threadSink = &sink;
}
ThreadSink::~ThreadSink() {
    threadSink = previous_;
}

long linesAsked() {
    return asked;
}

void setSink(Sink* s) {
    current.store(s);
}

Sink& sink() {
    if (threadSink) return *threadSink;
    Sink* s = current.load();
    return s ? *s : standardOutput();
}

namespace {
thread_local int silenced = 0;
}

Silence::Silence() {
    ++silenced;
}
Silence::~Silence() {
    --silenced;
}

void writeLine(std::string_view text) {
    ++asked;
    if (silenced) return;
    sink().writeLine(text);
}

void flush() {
    std::lock_guard lock(outputMutex());
    standardOutput().flush();
}

} // namespace aqualis::diag
