// SPDX-License-Identifier: GPL-3.0-or-later
// The request lines as the reader cuts them, whatever pieces the input
// arrives in: a pipe may hand over a byte-order mark, a CR LF or a long
// line in several reads, and a block of the reader may end anywhere.
#include "io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace aqualis::cli {
namespace {

// The input in chosen pieces: each read hands over at most the rest of one
// piece, and a read would wait before every piece but the first (not at
// the end, which a read finds at once).
class Pieces : public ByteSource {
  public:
    explicit Pieces(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}

    std::size_t read(char* into, std::size_t size) override {
        if (next_ == pieces_.size()) return 0;
        const std::string& piece = pieces_[next_];
        const std::size_t n = std::min(size, piece.size() - offset_);
        std::memcpy(into, piece.data() + offset_, n);
        offset_ += n;
        if (offset_ == piece.size()) {
            ++next_;
            offset_ = 0;
        }
        return n;
    }
    bool wouldWait() override { return next_ > 0 && next_ < pieces_.size() && offset_ == 0; }

  private:
    std::vector<std::string> pieces_;
    std::size_t next_ = 0, offset_ = 0;
};

constexpr const char* kTooLongMark = "<too long>";

std::vector<std::string> linesOf(std::vector<std::string> pieces) {
    Pieces in(std::move(pieces));
    LineReader reader(in, {});
    std::vector<std::string> lines;
    std::string line;
    bool tooLong = false;
    while (reader.next(line, tooLong))
        lines.push_back(tooLong ? kTooLongMark : line);
    return lines;
}

using Lines = std::vector<std::string>;
const std::string kMark = "\xEF\xBB\xBF";

TEST(LineReader, AByteOrderMarkIsSkippedHoweverTheReadsCutIt) {
    const struct {
        std::vector<std::string> pieces;
        Lines lines;
    } cases[] = {
        {{kMark + "1\t80\n"}, {"1\t80"}},
        {{"\xEF", "\xBB",
          "\xBF"
          "1\t80\n"},
         {"1\t80"}},
        {{"\xEF\xBB", "\xBF", "1\t80\n"}, {"1\t80"}},
        {{"\xEF",
          "\xBB\xBF"
          "a\n",
          "b\n"},
         {"a", "b"}},
        {{kMark}, {}},
        // The start of a mark and then something else is text, kept whole.
        {{"\xEF", "x\n"}, {"\xEFx"}},
        {{"\xEF\xBB"}, {"\xEF\xBB"}},
        {{"\xEF\xBB", "\n"}, {"\xEF\xBB"}},
        // Only the first bytes of the input can be a mark.
        {{"a\n", kMark + "b\n"}, {"a", kMark + "b"}},
        {{kMark, kMark + "b\n"}, {kMark + "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linesOf(c.pieces), c.lines) << ::testing::PrintToString(c.pieces);
}

TEST(LineReader, ACrLfIsOneLineEndWhereverTheReadsCutIt) {
    const std::string block(LineReader::kBlockSize - 1, 'x'); // its CR ends a block
    const struct {
        std::vector<std::string> pieces;
        Lines lines;
    } cases[] = {
        {{"a\r", "\nb\n"}, {"a", "b"}},
        {{"a\r", "\n", "b\r", "\n"}, {"a", "b"}},
        {{"a\r", "b\r"}, {"a", "b"}}, // lone CRs
        {{"a\r", "\r\n"}, {"a", ""}},
        {{"\r", "\n", "\r", "\n"}, {"", ""}},
        {{"a\r"}, {"a"}},
        {{"a\nb"}, {"a", "b"}}, // the last line without its end
        {{}, {}},
        {{block + "\r\nnext\n"}, {block, "next"}},
        {{block + "\r", "\n"}, {block}},
        {{block + "\rnext"}, {block, "next"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linesOf(c.pieces), c.lines) << ::testing::PrintToString(c.pieces);
}

// The whole of a longest line over many blocks; one byte more, and it is
// refused without being kept, and the next line is read as ever.
TEST(LineReader, ALineOfTheLongestLengthIsKeptAndOneLongerIsNot) {
    const std::size_t longest = LineReader::kLongestLine;
    const std::string full(longest, 'p'), over(longest + 1, 'q');
    EXPECT_EQ(linesOf({full + "\n", "next\n"}), (Lines{full, "next"}));
    EXPECT_EQ(linesOf({full, "\r\n"}), (Lines{full})); // the end in a read of its own
    EXPECT_EQ(linesOf({full.substr(0, longest - 1), "p\r", "\n"}), (Lines{full}));
    EXPECT_EQ(linesOf({over + "\n", "next\n"}), (Lines{kTooLongMark, "next"}));
    EXPECT_EQ(linesOf({full, "q\nnext"}), (Lines{kTooLongMark, "next"}));
    EXPECT_EQ(linesOf({kMark + full + "\n"}), (Lines{full})); // the mark is not counted
}

// Before a read that would wait, the lines handed out so far can be
// answered: the partner that waits for them gets them.
TEST(LineReader, BeforeWaitingEveryLineSoFarIsOut) {
    Pieces in({"a\nb\n", "c\n", "d"});
    std::size_t handedOut = 0;
    std::vector<std::size_t> seen;
    LineReader reader(in, [&] { seen.push_back(handedOut); });
    std::string line;
    bool tooLong = false;
    while (reader.next(line, tooLong))
        ++handedOut;
    EXPECT_EQ(handedOut, 4u);
    EXPECT_EQ(seen, (std::vector<std::size_t>{2, 3}));
}

} // namespace
} // namespace aqualis::cli
