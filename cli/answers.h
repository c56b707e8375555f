// SPDX-License-Identifier: GPL-3.0-or-later
// Answering requests on every core, in the requests' order.
//
// Each request is solved on a thread of the pool, its diagnostic lines
// collected; the owner (the thread that reads and writes) then writes the
// lines through the tool's diagnostic output and the answer, request after
// request. Where writing a line fails, the request's answer is the failure,
// as it is when the request itself writes the line: so the output, the
// diagnostics and the exit status are those of one thread, byte for byte.
#pragma once

#include "io.h"
#include "platform/diag.h"
#include "platform/fpu.h"
#include "platform/OrderedPool.h"
#include "text/errors.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace aqualis::cli {

// What one request gives: its output, a message for standard error, and
// the diagnostic lines it wrote.
struct Answer {
    std::string out;
    std::string err;
    bool failed = false;
    std::vector<std::string> lines;
};

// The number of online cores, at least 1.
unsigned onlineCores();

template <class Item> class Answers {
  public:
    using Solve = std::function<Answer(const Item&)>;
    // The answer of a request whose diagnostic line could not be written.
    using Refuse = std::function<Answer(const Item&, const Error& failure)>;

    // `jobs` threads (1: the owner solves each request itself).
    Answers(unsigned jobs, Solve solve, Refuse refuse, Output& out, Output& err)
        : refuse_(std::move(refuse)), out_(out), err_(err), chunkSize_(jobs > 1 ? kChunk : 1),
          pool_(jobs > 1 ? jobs : 0, collecting(std::move(solve)), fp::initialise) {}

    // Adds a request, writes the answers that are ready, and waits for the
    // oldest while too many are in flight.
    void add(Item item, std::size_t size = 0) {
        chunk_.push_back(Entry{std::move(item), size});
        chunkBytes_ += size;
        if (chunk_.size() < chunkSize_) return;
        submitChunk();
        while (pool_.oldestReady())
            writeOldest();
        while (pool_.inFlight() * chunkSize_ >= kMostInFlight || bytes_ > kMostBytes)
            writeOldest();
    }

    // Writes every answer still in flight.
    void finish() {
        submitChunk();
        while (pool_.inFlight() > 0)
            writeOldest();
    }

    long failures() const { return failures_; }

  private:
    struct Entry {
        Item item;
        std::size_t size;
    };
    // Requests go to the threads some at a time, so that handing them over
    // costs little beside solving them.
    using Chunk = std::vector<Entry>;

    class Collect : public diag::Sink {
      public:
        void writeLine(std::string_view text) override { lines.emplace_back(text); }
        std::vector<std::string> lines;
    };

    static std::function<std::vector<Answer>(const Chunk&)> collecting(Solve solve) {
        return [solve = std::move(solve)](const Chunk& chunk) {
            std::vector<Answer> answers;
            answers.reserve(chunk.size());
            for (const Entry& e : chunk) {
                Collect lines;
                Answer a;
                {
                    diag::ThreadSink into(lines);
                    a = solve(e.item);
                }
                a.lines = std::move(lines.lines);
                answers.push_back(std::move(a));
            }
            return answers;
        };
    }

    void submitChunk() {
        if (chunk_.empty()) return;
        bytes_ += chunkBytes_;
        pool_.submit(std::move(chunk_));
        chunk_ = Chunk{};
        chunk_.reserve(chunkSize_);
        chunkBytes_ = 0;
    }

    void writeOldest() {
        auto next = pool_.next();
        if (!next) return;
        auto& [chunk, answers] = *next;
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            bytes_ -= chunk[i].size;
            write(chunk[i].item, answers[i]);
        }
    }

    void write(const Item& item, Answer& answer) {
        for (const std::string& line : answer.lines) {
            try {
                diag::writeLine(line);
            } catch (const Error& e) {
                answer = refuse_(item, e);
                break;
            }
        }
        if (!answer.err.empty()) err_.write(answer.err);
        out_.write(answer.out);
        failures_ += answer.failed;
    }

    // Enough in flight to keep every thread busy, few enough to keep
    // memory small whatever the input holds.
    static constexpr std::size_t kChunk = 32;
    static constexpr std::size_t kMostInFlight = 1024;
    static constexpr std::size_t kMostBytes = 8 << 20;

    Refuse refuse_;
    Output& out_;
    Output& err_;
    std::size_t chunkSize_;
    OrderedPool<Chunk, std::vector<Answer>> pool_;
    Chunk chunk_;
    std::size_t chunkBytes_ = 0, bytes_ = 0;
    long failures_ = 0;
};

} // namespace aqualis::cli
