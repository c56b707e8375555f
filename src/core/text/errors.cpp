// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/errors.h"

#include "text/Utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace aqualis {

namespace messages {
namespace {
std::string quoted(std::string_view text, std::string_view tail) {
    std::string message;
    message.reserve(text.size() + tail.size() + 2);
    message.push_back('\'');
    message.append(text);
    message.push_back('\'');
    message.append(tail);
    return message;
}
} // namespace

std::string badNumber(std::string_view text) {
    return quoted(text, " is not a valid floating point value");
}
std::string badInteger(std::string_view text) {
    return quoted(text, " is not a valid integer value");
}
std::string inOut(int code) {
    return "I/O error " + std::to_string(code);
}

namespace {
constexpr std::string_view kTwoStatesHead = "DOIS ESTADOS NA FAIXA ADMITIDA TEM ESTES DADOS (T = ";

std::string celsius(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", t);
    return buf;
}
} // namespace

std::string twoStates(double t1, double t2) {
    return std::string(kTwoStatesHead) + celsius(t1) + " E " + celsius(t2) + " C)";
}

namespace {
std::string shortestText(double x) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, x).ptr);
}
std::string digits(double x, int significant) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*g", significant, x);
    return buf;
}
constexpr std::string_view kUnknownUnitHead = "unknown unit '";
constexpr std::string_view kAdmitted = " the admitted ";
} // namespace

std::string unknownUnit(std::string_view unit, std::string_view quantity, std::string_view known) {
    std::string out(kUnknownUnitHead);
    out.append(unit).append("' of ").append(quantity).append(": the units of ");
    out.append(quantity).append(" are ").append(known);
    return out;
}

std::string outOfRangeInUnit(std::string_view quantity, double value, std::string_view unit,
                             bool above, double bound, double windowBound,
                             std::string_view windowUnit) {
    std::string out(quantity);
    out.append(" ").append(shortestText(value)).append(" ").append(unit);
    out.append(above ? " is above" : " is below").append(kAdmitted);
    out.append(digits(bound, 5)).append(" ").append(unit);
    out.append(" (").append(digits(windowBound, 6)).append(" ").append(windowUnit).append(")");
    return out;
}
namespace {
constexpr std::string_view kNoRangeTail = " is no range (START:STOP:STEP or a,b,c)";
constexpr std::string_view kTooManyHead = " has more than ";
constexpr std::string_view kTooManyTail = " values";
} // namespace

std::string noRange(std::string_view text) {
    return quoted(text, kNoRangeTail);
}

std::string tooManyValues(std::string_view text, long most) {
    return quoted(text,
                  std::string(kTooManyHead).append(std::to_string(most)).append(kTooManyTail));
}

namespace {
constexpr std::string_view kTableFileHead = "TABELA DE ESTADOS, LINHA ";
}

std::string tableFile(std::size_t line, std::string_view what) {
    std::string out(kTableFileHead);
    out.append(std::to_string(line)).append(": ").append(what);
    return out;
}

std::string tableUnknownInput(std::string_view name) {
    return quoted(name, "").insert(0, "ENTRADA DESCONHECIDA ");
}

namespace {
constexpr std::string_view kCycleInletHead = "O PROCESSO QUE LEVA AO ESTADO ";
constexpr std::string_view kCycleInletMiddle = " NAO PARTE DO ESTADO ";
} // namespace

std::string cycleInlet(std::size_t state, std::size_t before) {
    std::string out(kCycleInletHead);
    out.append(std::to_string(state)).append(kCycleInletMiddle).append(std::to_string(before));
    return out;
}

namespace {
constexpr std::string_view kLineTooLongHead = "LINHA COM MAIS DE ";
constexpr std::string_view kLineTooLongTail = " BYTES";
constexpr std::string_view kEllipsis = "\u2026";

// Where the text from `at` on holds `most` characters, or npos where it
// holds fewer.
std::size_t afterCharacters(std::string_view text, std::size_t at, std::size_t most) {
    for (std::size_t n = 0; n < most; ++n) {
        if (at >= text.size()) return std::string_view::npos;
        at += std::max<std::size_t>(1, Utf8SequenceLength(text, at));
    }
    return at;
}
} // namespace

std::string lineTooLong(std::size_t most) {
    std::string out(kLineTooLongHead);
    out.append(std::to_string(most)).append(kLineTooLongTail);
    return out;
}

std::string withShortQuote(std::string_view message, std::size_t most) {
    const std::size_t open = message.find('\'');
    const std::size_t close = message.rfind('\'');
    if (open == close) return std::string(message);
    const std::string_view text = message.substr(0, close);
    const std::size_t cut = afterCharacters(text, open + 1, most);
    if (cut == std::string_view::npos || cut >= close) return std::string(message);
    std::string out(message.substr(0, cut));
    out.append(kEllipsis).append(message.substr(close));
    return out;
}
} // namespace messages

InOutError::InOutError(int code) : Error(ErrorKind::InOut, messages::inOut(code)), code_(code) {}

namespace {
std::string_view fixedMessage(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::InvalidOperation:
        return messages::kInvalidOperation;
    case ErrorKind::DivisionByZero:
        return messages::kDivisionByZero;
    case ErrorKind::Overflow:
        return messages::kOverflow;
    case ErrorKind::PressureRange:
        return messages::kPressureRange;
    case ErrorKind::InvalidOption:
        return messages::kInvalidOption;
    case ErrorKind::Redundant:
        return messages::kRedundant;
    case ErrorKind::SaturatedState:
        return messages::kSaturatedState;
    case ErrorKind::QualityRange:
        return messages::kQualityRange;
    case ErrorKind::TemperatureRange:
        return messages::kTemperatureRange;
    case ErrorKind::TemperatureRangeTriple:
        return messages::kTemperatureRangeTriple;
    case ErrorKind::SaturationTemperatureRange:
        return messages::kSaturationTemperatureRange;
    case ErrorKind::VolumeRange:
        return messages::kVolumeRange;
    case ErrorKind::NotFinite:
        return messages::kNotFinite;
    case ErrorKind::NoStateInRange:
        return messages::kNoStateInRange;
    case ErrorKind::NoSolution:
        return messages::kNoSolution;
    case ErrorKind::ToolPressureRange:
        return messages::kToolPressureRange;
    case ErrorKind::SaturationPressureRange:
        return messages::kSaturationPressureRange;
    case ErrorKind::EfficiencyRange:
        return messages::kEfficiencyRange;
    case ErrorKind::ExpansionPressure:
        return messages::kExpansionPressure;
    case ErrorKind::CompressionPressure:
        return messages::kCompressionPressure;
    case ErrorKind::ThrottlingPressure:
        return messages::kThrottlingPressure;
    case ErrorKind::HeatingDirection:
        return messages::kHeatingDirection;
    case ErrorKind::CoolingDirection:
        return messages::kCoolingDirection;
    case ErrorKind::BoundaryTemperature:
        return messages::kBoundaryTemperature;
    case ErrorKind::BoundarySide:
        return messages::kBoundarySide;
    case ErrorKind::CycleStates:
        return messages::kCycleStates;
    case ErrorKind::MassFlowRange:
        return messages::kMassFlowRange;
    case ErrorKind::BadNumber:
    case ErrorKind::BadInteger:
    case ErrorKind::InOut:
    case ErrorKind::NoConvergence:
    case ErrorKind::TwoStates:
    case ErrorKind::UnknownUnit:
    case ErrorKind::OutOfRangeInUnit:
    case ErrorKind::TableFile:
    case ErrorKind::BadRange:
    case ErrorKind::CycleInlet:
        break; // these carry a message built from their circumstances
    }
    return "internal error: message missing";
}

bool quotes(std::string_view message, std::string_view tail) {
    return message.size() >= tail.size() + 2 && message.front() == '\'' &&
           message.substr(message.size() - tail.size()) == tail &&
           message[message.size() - tail.size() - 1] == '\'';
}

// "'TEXT' has more than N values"
bool isTooMany(std::string_view message) {
    const std::size_t head = message.rfind(messages::kTooManyHead);
    if (head == std::string_view::npos || head < 2 || message.front() != '\'' ||
        message[head - 1] != '\'')
        return false;
    const std::string_view tail = message.substr(head + messages::kTooManyHead.size());
    const std::size_t digits = tail.find_first_not_of("0123456789");
    return digits > 0 && digits != std::string_view::npos &&
           tail.substr(digits) == messages::kTooManyTail;
}

// "O PROCESSO QUE LEVA AO ESTADO N NAO PARTE DO ESTADO M"
bool isCycleInlet(std::string_view message) {
    const auto number = [](std::string_view& rest) {
        const std::size_t digits = rest.find_first_not_of("0123456789");
        if (digits == 0) return false;
        rest.remove_prefix(digits == std::string_view::npos ? rest.size() : digits);
        return true;
    };
    if (message.substr(0, messages::kCycleInletHead.size()) != messages::kCycleInletHead)
        return false;
    std::string_view rest = message.substr(messages::kCycleInletHead.size());
    if (!number(rest) ||
        rest.substr(0, messages::kCycleInletMiddle.size()) != messages::kCycleInletMiddle)
        return false;
    rest.remove_prefix(messages::kCycleInletMiddle.size());
    return number(rest) && rest.empty();
}

// "LINHA COM MAIS DE N BYTES"
bool isLineTooLong(std::string_view message) {
    const std::string_view head = messages::kLineTooLongHead, tail = messages::kLineTooLongTail;
    if (message.size() <= head.size() + tail.size() || message.substr(0, head.size()) != head ||
        message.substr(message.size() - tail.size()) != tail)
        return false;
    const std::string_view digits =
        message.substr(head.size(), message.size() - head.size() - tail.size());
    return digits.find_first_not_of("0123456789") == std::string_view::npos;
}

bool isInOut(std::string_view message) {
    constexpr std::string_view prefix = "I/O error ";
    if (message.substr(0, prefix.size()) != prefix || message.size() == prefix.size()) return false;
    std::string_view digits = message.substr(prefix.size());
    if (digits.front() == '-') digits.remove_prefix(1);
    if (digits.empty()) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    return true;
}
} // namespace

void raise(ErrorKind kind) {
    throw Error(kind, std::string(fixedMessage(kind)));
}

void raise(ErrorKind kind, const std::string& message) {
    throw Error(kind, message);
}

bool isSystemMessage(std::string_view message) {
    static constexpr std::array fixed = {
        messages::kInvalidOperation,
        messages::kDivisionByZero,
        messages::kOverflow,
        messages::kPressureRange,
        messages::kInvalidOption,
        messages::kRedundant,
        messages::kSaturatedState,
        messages::kQualityRange,
        messages::kNewtonLimit,
        messages::kTemperatureRange,
        messages::kTemperatureRangeTriple,
        messages::kSaturationTemperatureRange,
        messages::kVolumeRange,
        messages::kNotFinite,
        messages::kNoStateInRange,
        messages::kNoSolution,
        messages::kToolPressureRange,
        messages::kSaturationPressureRange,
        messages::kEfficiencyRange,
        messages::kExpansionPressure,
        messages::kCompressionPressure,
        messages::kThrottlingPressure,
        messages::kHeatingDirection,
        messages::kCoolingDirection,
        messages::kBoundaryTemperature,
        messages::kBoundarySide,
        messages::kCycleStates,
        messages::kMassFlowRange,
    };
    for (std::string_view m : fixed)
        if (message == m) return true;
    if (message == std::string(messages::kSatLimitPrefix) + "20") return true;
    if (message.substr(0, messages::kTwoStatesHead.size()) == messages::kTwoStatesHead) return true;
    if (message.substr(0, messages::kUnknownUnitHead.size()) == messages::kUnknownUnitHead)
        return true;
    if (message.substr(0, messages::kTableFileHead.size()) == messages::kTableFileHead) return true;
    for (std::string_view q : {"pressure ", "temperature "})
        if (message.substr(0, q.size()) == q && message.find(messages::kAdmitted) != message.npos)
            return true;
    if (quotes(message, messages::kNoRangeTail) || isTooMany(message)) return true;
    if (isCycleInlet(message)) return true;
    if (isLineTooLong(message)) return true;
    return quotes(message, " is not a valid floating point value") ||
           quotes(message, " is not a valid integer value") || isInOut(message);
}

} // namespace aqualis
