#include "cli.h"

#include "platform/errors.h"
#include "platform/numtext.h"
#include "tvpglob.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace aqualis::cli {

std::optional<Given2nd> quantityNamed(std::string_view name) {
    if (name == "T") return Given2nd{'T', kOptionTemperature};
    if (name == "h") return Given2nd{'h', kOptionEnthalpy};
    if (name == "s") return Given2nd{'s', kOptionEntropy};
    if (name == "x") return Given2nd{'x', kOptionQuality};
    return std::nullopt;
}

RequestTexts requestFor(const std::string& p, Given2nd q, const std::string& value) {
    RequestTexts t{std::to_string(q.option), p, "0", "0", "0", "0"};
    switch (q.name) {
    case 'T':
        t.ET = value;
        break;
    case 'h':
        t.Eh = value;
        break;
    case 's':
        t.Es = value;
        break;
    default:
        t.ETit = value;
    }
    return t;
}

namespace {

std::optional<long double> number(std::string_view text) {
    try {
        return text::readNumber(text, '.');
    } catch (const Error&) {
        return std::nullopt;
    }
}

// Range values as short decimal texts: 15 significant digits hide the
// binary noise of start + k * step (0.30000000000000004 is 0.3).
std::string rangeValue(long double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v),
                                 std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

std::vector<std::string_view> split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(by, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

} // namespace

std::optional<std::vector<std::string>> expandRange(std::string_view text) {
    std::vector<std::string> values;
    const auto colon = split(text, ':');
    if (colon.size() == 3) {
        const auto start = number(colon[0]), stop = number(colon[1]), step = number(colon[2]);
        if (!start || !stop || !step || *step == 0 || (*stop - *start) / *step < 0)
            return std::nullopt;
        const long double count = std::floor((*stop - *start) / *step + 1e-9L);
        if (count > 100000) return std::nullopt; // a typing error, not a table
        for (long k = 0; k <= static_cast<long>(count); ++k)
            values.push_back(rangeValue(*start + k * *step));
        return values;
    }
    if (colon.size() != 1) return std::nullopt;
    for (std::string_view item : split(text, ',')) {
        if (!number(item)) return std::nullopt;
        values.emplace_back(item);
    }
    return values;
}

std::vector<double> displayValues(const RequestResult& r) {
    std::vector<double> out;
    for (long double v : DisplayValues(r.state))
        out.push_back(static_cast<double>(v));
    return out;
}

std::string significant17(double value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 17);
    return std::string(buf, r.ptr);
}

std::string shortest(double value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

const char* regionName(std::int32_t region) {
    switch (region) {
    case kRegionLiquid:
        return "compressed liquid";
    case kRegionTwoPhase:
        return "two-phase mixture";
    case kRegionSuperheated:
        return "superheated vapour";
    case kRegionSupercritical:
        return "above the critical temperature";
    default:
        return "unknown";
    }
}

std::string batchLine(std::string_view line, Format format) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1); // a CR LF file
    const auto fields = split(line, '\t');
    if (fields.size() != 6)
        return "error\texpected 6 tab-separated fields (Opcao, Ep, ET, Eh, Es, ETit), found " +
               std::to_string(line.empty() ? 0 : fields.size());
    const RequestTexts in{std::string(fields[0]), std::string(fields[1]), std::string(fields[2]),
                          std::string(fields[3]), std::string(fields[4]), std::string(fields[5])};
    RequestResult r;
    try {
        r = RunPropertyRequest(in, '.');
    } catch (const Error& e) {
        return "error\t" + e.message();
    }
    std::string out = "ok\t" + std::to_string(r.region);
    if (format == Format::Full) {
        for (double v : displayValues(r))
            out += '\t' + significant17(v);
    } else {
        for (const std::string* s : r.texts.inOrder())
            out += '\t' + *s;
    }
    return out;
}

long runBatch(std::FILE* in, std::FILE* out, Format format) {
    // Lines longer than this are refused and skipped, so memory stays
    // bounded whatever the input holds.
    constexpr std::size_t kLongestLine = 1 << 20;
    static char outBuffer[1 << 16];
    std::setvbuf(out, outBuffer, _IOFBF, sizeof outBuffer);

    long failures = 0;
    std::string line;
    bool tooLong = false, pending = false;
    char chunk[1 << 16];
    auto answer = [&] {
        std::string reply = tooLong ? "error\tline longer than 1 MiB" : batchLine(line, format);
        if (reply.compare(0, 5, "error") == 0) ++failures;
        reply += '\n';
        std::fwrite(reply.data(), 1, reply.size(), out);
        line.clear();
        tooLong = pending = false;
    };
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
        const char* p = chunk;
        const char* end = chunk + n;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
            const char* stop = nl ? nl : end;
            if (!tooLong) {
                if (line.size() + (stop - p) > kLongestLine)
                    tooLong = true;
                else
                    line.append(p, stop);
            }
            pending = true;
            if (!nl) break;
            answer();
            p = nl + 1;
        }
    }
    if (pending) answer(); // a last line without a line end
    std::fflush(out);
    return failures;
}

} // namespace aqualis::cli
