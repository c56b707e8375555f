// SPDX-License-Identifier: GPL-3.0-or-later
// The diagnostic output of the solvers.
//
// The solvers report trouble by writing one line of text ("GAUSS INFORMA:
// ...", "SISTEMA INFORMA: ...", "ATINGIDO O MAXIMO DE ITERACOES = N"), each
// ended by CR LF. By default the lines go to the process's standard output,
// opened at the first write with a 128-byte buffer: on a terminal each line
// goes out when it ends, to a file or a pipe when the buffer fills and at
// program end (diag::flush, also run at exit). Where the process has no
// standard output (descriptor 1 closed) the write raises "I/O error 105: no
// output open" and the next line tries again; a write the system refuses
// raises "I/O error N: REASON" with the system's error number and reason.
// SIGPIPE is ignored once the output is opened, so a closed pipe is such an
// error and does not end the process.
//
// A program that links the library can send the lines elsewhere with
// setSink (the command-line tool sends them to its standard error).
#pragma once

#include <string_view>

namespace aqualis::diag {

class Sink {
  public:
    virtual ~Sink() = default;
    // Write `text` and a line end; raise an aqualis::InOutError on failure.
    virtual void writeLine(std::string_view text) = 0;
    // Write out anything buffered; raise an aqualis::InOutError on failure.
    virtual void flush() {}
};

// A text file on a descriptor with the behaviour described above.
class DescriptorSink : public Sink {
  public:
    explicit DescriptorSink(int fd) : fd_(fd) {}
    ~DescriptorSink() override;
    void writeLine(std::string_view text) override;
    void flush() override;

  private:
    void open();
    void put(std::string_view bytes);

    static constexpr int kBufferSize = 128;
    int fd_;
    bool opened_ = false;
    bool terminal_ = false;
    char buffer_[kBufferSize];
    int used_ = 0;
};

// Where diagnostic lines go; the standard output unless replaced. The sink
// is not owned: it must outlive its use. Passing nullptr restores the
// standard output. A thread's own sink (ThreadSink) comes first.
void setSink(Sink* sink);
Sink& sink();

// Write one diagnostic line to the current sink.
void writeLine(std::string_view text);

// While one is alive, the lines its thread writes go to `sink` instead of
// the process-wide one: a worker thread collects each request's lines, and
// the thread that writes the answers writes them in the requests' order.
class ThreadSink {
  public:
    explicit ThreadSink(Sink& sink);
    ~ThreadSink();
    ThreadSink(const ThreadSink&) = delete;
    ThreadSink& operator=(const ThreadSink&) = delete;

  private:
    Sink* previous_;
};

// How many lines this thread has asked to write, silenced ones included: a
// result that wrote one is not to be reused, so that reusing it never
// leaves a line out.
long linesAsked();

// While one is alive on a thread, the lines that thread writes go nowhere:
// for trial solves whose failure is expected and handled by the caller (a
// search that probes the edge of the range), whose lines would only mislead.
class Silence {
  public:
    Silence();
    ~Silence();
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;
};

// Write out what the standard output holds (program end).
void flush();

} // namespace aqualis::diag
