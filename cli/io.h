// SPDX-License-Identifier: GPL-3.0-or-later
// aqualis-cli's standard input and output: large reads and writes for
// files, prompt answers for a partner that waits for each one, and every
// failure noticed.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace aqualis::cli {

// A read or write that failed, with the system's error number.
class StreamError : public std::runtime_error {
  public:
    StreamError(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
    int code() const noexcept { return code_; }

  private:
    int code_;
};

// Output to a descriptor through a buffer, waiting where the descriptor is
// non-blocking and full. Every write of the results is checked: a failure
// raises StreamError ("cannot write the results: ..."), except a closed
// pipe, which ends the process at once and quietly, by SIGPIPE, as for any
// program whose reader has gone. Messages (standard error) are written as
// well as they can be: where even they cannot be written (a full disk, a
// reader of them that has gone), there is no one to tell, and the results
// go on. So the program ignores SIGPIPE (platform::IgnoreBrokenPipe) and
// raises it itself for the results only.
class Output {
  public:
    enum class Failures { Raise, Ignore };
    explicit Output(int fd, Failures failures = Failures::Raise) : fd_(fd), failures_(failures) {}
    ~Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(std::string_view text);
    void line(std::string_view text) {
        write(text);
        write("\n");
    }
    // Writes out what the buffer holds.
    void flush();
    // Flushes and closes the descriptor: where a file system reports a
    // failure only then (a full disk over NFS), it is not lost.
    void close();

  private:
    void writeOut(const char* data, std::size_t size);

    static constexpr std::size_t kBufferSize = 1 << 16;
    int fd_;
    Failures failures_;
    std::string buffer_;
};

// Where a LineReader's bytes come from: a descriptor, or chosen pieces.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `into`: how many, 0 at the end of the input.
    // A read that fails raises StreamError ("cannot read the requests: ...").
    virtual std::size_t read(char* into, std::size_t size) = 0;
    // Whether a read now would wait (a pipe or terminal with nothing more in
    // it yet).
    virtual bool wouldWait() = 0;
};

class DescriptorSource final : public ByteSource {
  public:
    explicit DescriptorSource(int fd) : fd_(fd) {}
    std::size_t read(char* into, std::size_t size) override;
    bool wouldWait() override;

  private:
    int fd_;
};

// Lines read in large blocks. A line ends at LF, CR LF or a lone CR (a CR
// LF is one line end wherever the reads cut it); a UTF-8 byte-order mark at
// the start is skipped, even one that comes in pieces. Before a read that
// would wait, `beforeWaiting` runs: it writes out the answers so far, so
// that a partner that writes one request and waits for its answer gets it.
class LineReader {
  public:
    LineReader(ByteSource& in, std::function<void()> beforeWaiting)
        : in_(in), beforeWaiting_(std::move(beforeWaiting)) {}

    // The next line without its line end; false at the end of the input.
    // A line longer than kLongestLine comes back empty with tooLong set
    // (memory stays bounded whatever the input holds).
    bool next(std::string& line, bool& tooLong);

    // Longer than any request a person or a program writes, short enough
    // that the lines in flight on every thread stay a few megabytes.
    static constexpr std::size_t kLongestLine = 1 << 16;
    static constexpr std::size_t kBlockSize = 1 << 16;

  private:
    bool fill();
    bool readAt(std::size_t at);
    void skipByteOrderMark();

    ByteSource& in_;
    std::function<void()> beforeWaiting_;
    char block_[kBlockSize];
    std::size_t at_ = 0, end_ = 0;
    bool started_ = false, afterCR_ = false, ended_ = false;
};

} // namespace aqualis::cli
