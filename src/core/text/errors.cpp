// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/errors.h"

#include "text/Utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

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

// A message that begins with a head and a quoted text: "HEAD 'text'TAIL".
std::string headed(std::string_view head, std::string_view text, std::string_view tail = "") {
    return std::string(head).append(quoted(text, tail));
}

constexpr std::string_view kInOutHead = "I/O error ";
constexpr std::string_view kInOutInProgramLanguageHead = "ERRO DE ENTRADA E SAIDA ";

std::string numbered(std::string_view head, int code, std::string_view reason) {
    return std::string(head).append(std::to_string(code)).append(": ").append(reason);
}
} // namespace

std::string badNumber(std::string_view text) {
    return quoted(text, " is not a valid floating point value");
}
std::string badInteger(std::string_view text) {
    return quoted(text, " is not a valid integer value");
}
std::string inOut(int code, std::string_view reason) {
    return numbered(kInOutHead, code, reason);
}
std::string inOutInProgramLanguage(int code, std::string_view reason) {
    return numbered(kInOutInProgramLanguageHead, code, reason);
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

constexpr std::string_view kInvalidNumberHead = "NUMERO INVALIDO ";
constexpr std::string_view kUnknownUnitHead = "UNIDADE DESCONHECIDA ";
constexpr std::string_view kUnknownSystemHead = "SISTEMA DE UNIDADES DESCONHECIDO ";
constexpr std::string_view kUnknownQuantityHead = "GRANDEZA DESCONHECIDA ";
constexpr std::string_view kUnknownFieldHead = "CAMPO DESCONHECIDO ";
constexpr std::string_view kAbove = " ACIMA DA MAXIMA ADMITIDA, ";
constexpr std::string_view kBelow = " ABAIXO DA MINIMA ADMITIDA, ";
constexpr std::string_view kRangeHead = "FAIXA ";
constexpr std::string_view kNoRangeHead = "FAIXA INVALIDA ";
constexpr std::string_view kNoRangeTail = " (INICIO:FIM:PASSO OU a,b,c)";
constexpr std::string_view kTooManyHead = " COM MAIS DE ";
constexpr std::string_view kTooManyTail = " VALORES";
constexpr std::string_view kNotAssignmentHead = "DADO ";
constexpr std::string_view kNotAssignmentTail = " FORA DA FORMA NOME=VALOR";
constexpr std::string_view kTwoQuantitiesHead = "INFORME DUAS GRANDEZAS DE UM DOS PARES ";
constexpr std::string_view kNoPair = " NAO FORMAM UM PAR (OS PARES SAO ";
} // namespace

std::string invalidNumber(std::string_view text) {
    return headed(kInvalidNumberHead, text);
}

std::string unknownUnit(std::string_view unit, std::string_view key, std::string_view dimension,
                        std::string_view known) {
    std::string out = headed(kUnknownUnitHead, unit, " PARA ");
    out.append(key).append(" (UNIDADES DE ").append(dimension).append(": ").append(known);
    return out + ")";
}

std::string unknownUnitOfNumber(std::string_view unit, std::string_view key) {
    return headed(kUnknownUnitHead, unit, " PARA ").append(key).append(" (UM NUMERO SEM UNIDADE)");
}

std::string unknownUnitSystem(std::string_view name, std::string_view systems) {
    return headed(kUnknownSystemHead, name, " (OS SISTEMAS SAO ").append(systems).append(")");
}

std::string unknownQuantity(std::string_view name, std::string_view known) {
    return headed(kUnknownQuantityHead, name, " (AS GRANDEZAS SAO ").append(known).append(")");
}

std::string unknownField(std::string_view key, std::string_view known) {
    return headed(kUnknownFieldHead, key, " (OS CAMPOS SAO ").append(known).append(")");
}

std::string outOfRangeInUnit(std::string_view quantity, double value, std::string_view unit,
                             bool above, double bound, double windowBound,
                             std::string_view windowUnit) {
    std::string out(quantity);
    if (std::isfinite(value)) out.append(" ").append(shortestText(value)).append(" ").append(unit);
    out.append(above ? kAbove : kBelow);
    out.append(digits(bound, 5)).append(" ").append(unit);
    out.append(" (").append(digits(windowBound, 6)).append(" ").append(windowUnit).append(")");
    return out;
}

std::string noSolution(std::string_view given) {
    return std::string(kNoSolution).append(" (").append(given).append(")");
}

std::string noRange(std::string_view text) {
    return headed(kNoRangeHead, text, kNoRangeTail);
}

std::string tooManyValues(std::string_view text, long most) {
    return headed(kRangeHead, text, kTooManyHead).append(std::to_string(most)).append(kTooManyTail);
}

std::string notAssignment(std::string_view text) {
    return headed(kNotAssignmentHead, text, kNotAssignmentTail);
}

std::string twoQuantities(std::string_view pairs) {
    return std::string(kTwoQuantitiesHead).append(pairs);
}

std::string noPair(std::string_view a, std::string_view b, std::string_view pairs) {
    return std::string(a).append(" E ").append(b).append(kNoPair).append(pairs).append(")");
}

namespace {
constexpr std::string_view kTableFileHead = "TABELA DE ESTADOS, LINHA ";
constexpr std::string_view kUnknownInputHead = "ENTRADA DESCONHECIDA ";
} // namespace

std::string tableFile(std::size_t line, std::string_view what) {
    std::string out(kTableFileHead);
    out.append(std::to_string(line)).append(": ").append(what);
    return out;
}

std::string tableUnknownInput(std::string_view name) {
    return quoted(name, "").insert(0, kUnknownInputHead);
}

namespace {
constexpr std::string_view kTableLockedHead = "TABELA ABERTA EM OUTRA JANELA DO AQUALIS (PROCESSO ";
constexpr std::string_view kTableLockedTail = "): SOMENTE LEITURA";
constexpr std::string_view kTableTooLargeHead = "TABELA MAIOR QUE OS ";
constexpr std::string_view kTableTooLargeTail = " BYTES ADMITIDOS NO ARQUIVO";
constexpr std::string_view kFileTooLargeHead = "ARQUIVO DE ";
constexpr std::string_view kFileTooLargeMiddle = " BYTES, MAIOR QUE OS ";
constexpr std::string_view kFileTooLargeTail = " ADMITIDOS";
} // namespace

std::string tableLocked(long long pid, std::string_view host) {
    std::string out(kTableLockedHead);
    out.append(std::to_string(pid)).append(" EM ").append(host).append(kTableLockedTail);
    return out;
}

std::string tableTooLarge(unsigned long long most) {
    return std::string(kTableTooLargeHead).append(std::to_string(most)).append(kTableTooLargeTail);
}

std::string fileTooLarge(unsigned long long size, unsigned long long most) {
    std::string out(kFileTooLargeHead);
    out.append(std::to_string(size)).append(kFileTooLargeMiddle);
    return out.append(std::to_string(most)).append(kFileTooLargeTail);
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
constexpr std::string_view kOptionHead = "OPCAO ";
constexpr std::string_view kOutletHead = "SAIDA ";
constexpr std::string_view kNotTakenMiddle = " NAO ADMITIDA NO PROCESSO ";
constexpr std::string_view kRepeatedMiddle = " REPETIDA NO PROCESSO ";
constexpr std::string_view kSecondOutletMiddle = " ALEM DE OUTRA NO PROCESSO ";
constexpr std::string_view kNoOutletHead = "FALTA A SAIDA DO PROCESSO ";
} // namespace

std::string optionNotTaken(std::string_view key, std::string_view process, std::string_view known) {
    return headed(kOptionHead, key, kNotTakenMiddle)
        .append(process)
        .append(" (AS OPCOES SAO ")
        .append(known)
        .append(")");
}

std::string outletNotTaken(std::string_view key, std::string_view process, std::string_view known) {
    return headed(kOutletHead, key, kNotTakenMiddle)
        .append(process)
        .append(" (AS SAIDAS SAO ")
        .append(known)
        .append(")");
}

std::string optionRepeated(std::string_view key, std::string_view process) {
    return headed(kOptionHead, key, kRepeatedMiddle).append(process);
}

std::string secondOutlet(std::string_view key, std::string_view process) {
    return headed(kOutletHead, key, kSecondOutletMiddle).append(process);
}

std::string noOutlet(std::string_view process, std::string_view known) {
    return std::string(kNoOutletHead).append(process).append(" (AS SAIDAS SAO ").append(known) +
           ")";
}

namespace {
constexpr std::string_view kStateHead = "O ESTADO ";
constexpr std::string_view kNoSuchStateTail = " NAO EXISTE";
constexpr std::string_view kReferenceLoopTail = " DEPENDERIA DE SI MESMO";
constexpr std::string_view kDependentsKeptHead = "OS ESTADOS ";
constexpr std::string_view kDependentsKeptTail = " SAO FEITOS A PARTIR DOS ESTADOS A EXCLUIR";
constexpr std::string_view kDependentFailsMiddle = " FICARIA SEM ESTADO: ";
} // namespace

std::string noSuchState(std::size_t state) {
    return std::string(kStateHead).append(std::to_string(state)).append(kNoSuchStateTail);
}

std::string referenceLoop(std::size_t state) {
    return std::string(kStateHead).append(std::to_string(state)).append(kReferenceLoopTail);
}

std::string dependentsKept(const std::vector<std::size_t>& states) {
    std::string list;
    for (std::size_t s : states) {
        if (!list.empty()) list += ", ";
        list += std::to_string(s);
    }
    if (states.size() == 1)
        return std::string(kStateHead)
            .append(list)
            .append(" E FEITO A PARTIR DOS ESTADOS A EXCLUIR");
    return std::string(kDependentsKeptHead).append(list).append(kDependentsKeptTail);
}

std::string dependentFails(std::size_t state, std::string_view why) {
    return std::string(kStateHead)
        .append(std::to_string(state))
        .append(kDependentFailsMiddle)
        .append(why);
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

namespace {
// The system's reason for an error number, in the language of its messages.
std::string systemReason(int code) {
    char buffer[256];
    return strerror_r(code, buffer, sizeof buffer);
}
} // namespace

InOutError::InOutError(int code) : InOutError(code, systemReason(code), systemReason(code)) {}

InOutError::InOutError(int code, std::string_view reason, std::string_view programReason)
    : Error(ErrorKind::InOut, messages::inOut(code, reason),
            messages::inOutInProgramLanguage(code, programReason)),
      code_(code) {}

InOutError InOutError::outputNotOpen() {
    constexpr int kFileNotOpen = 105;
    return {kFileNotOpen, messages::kOutputNotOpen, messages::kOutputNotOpenInProgramLanguage};
}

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
    case ErrorKind::FileRefused:
        return messages::kNotRegularFile;
    case ErrorKind::LabelTooLong:
        return messages::kLabelTooLong;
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
    case ErrorKind::PressureRangeInUnit:
    case ErrorKind::TemperatureRangeInUnit:
    case ErrorKind::TableFile:
    case ErrorKind::BadRange:
    case ErrorKind::TableReadOnly:
    case ErrorKind::BadRequest:
    case ErrorKind::LineTooLong:
    case ErrorKind::CycleInlet:
    case ErrorKind::StateReference:
    case ErrorKind::StateDependents:
    case ErrorKind::ProcessOption:
        break; // these carry a message built from their circumstances
    }
    return "internal error: message missing";
}

bool startsWith(std::string_view message, std::string_view head) {
    return message.substr(0, head.size()) == head;
}

bool endsWith(std::string_view message, std::string_view tail) {
    return message.size() >= tail.size() && message.substr(message.size() - tail.size()) == tail;
}

bool quotes(std::string_view message, std::string_view tail) {
    return message.size() >= tail.size() + 2 && message.front() == '\'' &&
           endsWith(message, tail) && message[message.size() - tail.size() - 1] == '\'';
}

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "HEAD 'TEXT'... N TAIL": "FAIXA '0:1e9:1e-3' COM MAIS DE 100001 VALORES"
bool isTooMany(std::string_view message) {
    const std::size_t head = message.rfind(messages::kTooManyHead);
    if (!startsWith(message, std::string(messages::kRangeHead) + "'") ||
        head == std::string_view::npos || message[head - 1] != '\'' ||
        !endsWith(message, messages::kTooManyTail))
        return false;
    const std::string_view count = message.substr(
        head + messages::kTooManyHead.size(),
        message.size() - head - messages::kTooManyHead.size() - messages::kTooManyTail.size());
    return allDigits(count);
}

// "HEAD N: REASON"
bool isNumbered(std::string_view message, std::string_view head) {
    if (!startsWith(message, head)) return false;
    std::string_view rest = message.substr(head.size());
    const std::size_t colon = rest.find(": ");
    if (colon == std::string_view::npos || colon + 2 == rest.size()) return false;
    std::string_view number = rest.substr(0, colon);
    if (!number.empty() && number.front() == '-') number.remove_prefix(1);
    return allDigits(number);
}

// A pressure or temperature outside the range in the user's unit.
bool isOutOfRangeInUnit(std::string_view message) {
    for (std::string_view q : {"PRESSAO ", "TEMPERATURA "})
        if (startsWith(message, q) && (message.find(messages::kAbove) != message.npos ||
                                       message.find(messages::kBelow) != message.npos))
            return true;
    return false;
}

bool isBetween(std::string_view message, std::string_view head, std::string_view tail) {
    return message.size() >= head.size() + tail.size() && startsWith(message, head) &&
           endsWith(message, tail);
}

// HEAD, a number, TAIL.
bool isNumberBetween(std::string_view message, std::string_view head, std::string_view tail) {
    return isBetween(message, head, tail) &&
           allDigits(message.substr(head.size(), message.size() - head.size() - tail.size()));
}

bool isFileTooLarge(std::string_view message) {
    using namespace messages;
    const std::size_t middle = message.find(kFileTooLargeMiddle);
    return middle != std::string_view::npos &&
           isNumberBetween(message.substr(0, middle), kFileTooLargeHead, "") &&
           isNumberBetween(message.substr(middle), kFileTooLargeMiddle, kFileTooLargeTail);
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

// The refusals about the states a row is made from: "O ESTADO N NAO
// EXISTE", "O ESTADO N DEPENDERIA DE SI MESMO", "OS ESTADOS N, M SAO
// FEITOS ..." and "O ESTADO N FICARIA SEM ESTADO: " with a message of the
// program's.
bool isStateMessage(std::string_view message) {
    using namespace messages;
    if (isNumberBetween(message, kStateHead, kNoSuchStateTail) ||
        isNumberBetween(message, kStateHead, kReferenceLoopTail) ||
        isNumberBetween(message, kStateHead, " E FEITO A PARTIR DOS ESTADOS A EXCLUIR"))
        return true;
    if (isBetween(message, kDependentsKeptHead, kDependentsKeptTail)) {
        std::string_view list =
            message.substr(kDependentsKeptHead.size(), message.size() - kDependentsKeptHead.size() -
                                                           kDependentsKeptTail.size());
        return !list.empty() && list.find_first_not_of("0123456789, ") == std::string_view::npos;
    }
    const std::size_t middle = message.find(kDependentFailsMiddle);
    return middle != std::string_view::npos &&
           isNumberBetween(message.substr(0, middle), kStateHead, "") &&
           isSystemMessage(message.substr(middle + kDependentFailsMiddle.size()));
}

// The refusals of a process's parts: "OPCAO 'K' ... PROCESSO P...", "SAIDA
// 'K' ... PROCESSO P...", and "ENTRADA DESCONHECIDA 'TEXT'".
bool isProcessPart(std::string_view message) {
    using namespace messages;
    if (isBetween(message, std::string(kUnknownInputHead) + "'", "'")) return true;
    for (std::string_view head : {kOptionHead, kOutletHead}) {
        if (!startsWith(message, std::string(head) + "'")) continue;
        for (std::string_view middle : {kNotTakenMiddle, kRepeatedMiddle, kSecondOutletMiddle})
            if (message.find(std::string("'").append(middle)) != std::string_view::npos)
                return true;
    }
    return false;
}

// "LINHA COM MAIS DE N BYTES"
bool isLineTooLong(std::string_view message) {
    return isNumberBetween(message, messages::kLineTooLongHead, messages::kLineTooLongTail);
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
        messages::kLabelTooLong,
        messages::kFieldTooLong,
        messages::kTableLoading,
        messages::kTableImporting,
        messages::kTableLockFailed,
        messages::kNotRegularFile,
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
        messages::kTableNotSavedSwitch,
        messages::kTableFileTaken,
        messages::kTableOpening,
        messages::kLastTableMissing,
    };
    for (std::string_view m : fixed)
        if (message == m) return true;
    if (message == std::string(messages::kSatLimitPrefix) + "20") return true;
    // The messages that begin with their own words and go on with the
    // circumstances: a temperature, a quoted text, the given values.
    static constexpr std::array heads = {
        messages::kTwoStatesHead,     messages::kTableFileHead,       messages::kUnknownUnitHead,
        messages::kUnknownSystemHead, messages::kUnknownQuantityHead, messages::kTwoQuantitiesHead,
        messages::kUnknownFieldHead,  messages::kNoOutletHead,
    };
    for (std::string_view head : heads)
        if (startsWith(message, head)) return true;
    if (startsWith(message, std::string(messages::kNoSolution) + " (") && endsWith(message, ")"))
        return true;
    if (isBetween(message, messages::kTableLockedHead, messages::kTableLockedTail) ||
        isNumberBetween(message, messages::kTableTooLargeHead, messages::kTableTooLargeTail) ||
        isFileTooLarge(message))
        return true;
    if (startsWith(message, std::string(messages::kInvalidNumberHead) + "'") &&
        endsWith(message, "'"))
        return true;
    if (startsWith(message, std::string(messages::kNoRangeHead) + "'") &&
        endsWith(message, messages::kNoRangeTail))
        return true;
    if (startsWith(message, std::string(messages::kNotAssignmentHead) + "'") &&
        endsWith(message, messages::kNotAssignmentTail))
        return true;
    if (message.find(messages::kNoPair) != message.npos && endsWith(message, ")")) return true;
    if (isTooMany(message) || isOutOfRangeInUnit(message)) return true;
    if (isNumbered(message, messages::kInOutHead) ||
        isNumbered(message, messages::kInOutInProgramLanguageHead))
        return true;
    if (isCycleInlet(message) || isLineTooLong(message) || isStateMessage(message)) return true;
    if (isProcessPart(message)) return true;
    return quotes(message, " is not a valid floating point value") ||
           quotes(message, " is not a valid integer value");
}

} // namespace aqualis
