// SPDX-License-Identifier: GPL-3.0-or-later
// Every error the program raises, with its message text, in one place.
//
// An error is a C++ exception of type aqualis::Error. The calculation never
// catches one; the window shows it in an error box and the command-line tool
// prints it. The message texts are the program's own and must not change:
// users, scripts and tests compare them literally.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace aqualis {

enum class ErrorKind {
    InvalidOperation, // floating point: invalid operation (ln of a negative, inf - inf)
    DivisionByZero,   // floating point: division by zero
    Overflow,         // floating point: a result beyond the double range
    BadNumber,        // a text that is no valid floating point value
    BadInteger,       // a text that is no valid integer value
    InOut,            // a diagnostic line that could not be written
    PressureRange,    // requested pressure outside the admitted range
    InvalidOption,    // option number other than 1 to 4
    Redundant,        // singular (redundant) linear system in the Gauss elimination
    SaturatedState,   // option 1 exactly at the saturation temperature
    QualityRange,     // option 4 with a quality outside 0 to 1
    NoConvergence,    // a solve of the request used up its iteration limit
    // States given by other pairs than the window's four options:
    TemperatureRange,           // a temperature above 1300 degC
    TemperatureRangeTriple,     // a temperature outside 0.01 to 1300 degC
    SaturationTemperatureRange, // a saturation temperature outside 0.01 to 373.98 degC
    VolumeRange,                // a specific volume that is not positive
    NotFinite,                  // a value that is no finite number
    NoStateInRange,             // no state in the admitted range has the given values
    TwoStates,                  // two states in the admitted range have the given values
    NoSolution,                 // the solve found no state that answers the request
    UnknownUnit,                // a unit the program does not know, or not of its quantity
    OutOfRangeInUnit,           // a given value outside the range, said in the user's unit
    TableFile,                  // a text that is no table of states, or a row of it that fails
    BadRange,                   // a table's axis that is no range or list, or one too long
    ToolPressureRange,          // a pressure outside the tool's own range, 0.006109 to 1000 bar
    SaturationPressureRange,    // a saturation pressure outside 0.006109 to 220.47 bar
    // Processes from one state to another, and cycles of them:
    EfficiencyRange,     // an isentropic efficiency not above 0 and up to 1
    ExpansionPressure,   // an expansion to a pressure above the inlet's
    CompressionPressure, // a compression to a pressure below the inlet's
    ThrottlingPressure,  // a throttling to a pressure above the inlet's
    HeatingDirection,    // a heating to an enthalpy below the inlet's
    CoolingDirection,    // a cooling to an enthalpy above the inlet's
    BoundaryTemperature, // a boundary temperature not above 0 K
    BoundarySide,        // a boundary colder than the water it heats, or warmer than it cools
    CycleStates,         // a cycle of fewer than two states
    CycleInlet,          // a process in a cycle that does not start from the state before it
    MassFlowRange,       // a cycle's mass flow that is not positive
};

class Error : public std::runtime_error {
  public:
    Error(ErrorKind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind), message_(message) {}
    ErrorKind kind() const noexcept { return kind_; }
    // The whole message; what() ends at the first NUL byte that a quoted
    // text may hold.
    const std::string& message() const noexcept { return message_; }

  private:
    ErrorKind kind_;
    std::string message_;
};

// An output error also carries the system's error number.
class InOutError : public Error {
  public:
    explicit InOutError(int code);
    int code() const noexcept { return code_; }

  private:
    int code_;
};

namespace messages {
inline constexpr std::string_view kInvalidOperation = "Invalid floating point operation";
inline constexpr std::string_view kDivisionByZero = "Floating point division by zero";
inline constexpr std::string_view kOverflow = "Floating point overflow";
inline constexpr std::string_view kPressureRange =
    "PRESSAO FORA DA FAIXA ADMITIDA (0.006109 A 190 BAR)";
inline constexpr std::string_view kInvalidOption = "OPCAO INVALIDA (USE 1, 2, 3 OU 4)";
inline constexpr std::string_view kRedundant = "SISTEMA DE EQUACOES APRESENTA REDUNDANCIA";
inline constexpr std::string_view kSaturatedState = "ESTADO SATURADO: INFORME O TITULO (OPCAO 4)";
inline constexpr std::string_view kQualityRange = "TITULO FORA DA FAIXA DE 0 A 1";
inline constexpr std::string_view kTemperatureRange =
    "TEMPERATURA FORA DA FAIXA ADMITIDA (ATE 1300 C)";
inline constexpr std::string_view kTemperatureRangeTriple =
    "TEMPERATURA FORA DA FAIXA ADMITIDA (0.01 A 1300 C)";
inline constexpr std::string_view kSaturationTemperatureRange =
    "TEMPERATURA FORA DA FAIXA DE SATURACAO (0.01 A 373.98 C)";
inline constexpr std::string_view kVolumeRange =
    "VOLUME ESPECIFICO FORA DA FAIXA ADMITIDA (MAIOR QUE ZERO)";
inline constexpr std::string_view kNotFinite = "VALOR NAO FINITO NOS DADOS";
inline constexpr std::string_view kNoStateInRange =
    "NENHUM ESTADO NA FAIXA ADMITIDA (0.006109 A 1000 BAR, 0.01 A 1300 C) TEM ESTES DADOS";
inline constexpr std::string_view kNoSolution = "SOLUCAO NAO ENCONTRADA PARA OS DADOS INFORMADOS";
// The range of the command-line tool's own modes, the Python package and
// the table of states (the window and --batch keep kPressureRange).
inline constexpr std::string_view kToolPressureRange =
    "PRESSAO FORA DA FAIXA ADMITIDA (0.006109 A 1000 BAR)";
inline constexpr std::string_view kSaturationPressureRange =
    "PRESSAO FORA DA FAIXA DE SATURACAO (0.006109 A 220.47 BAR)";

// Diagnostic lines of the solvers (written to the diagnostic output, and two
// of them also serve as the message of a NoConvergence error).
inline constexpr std::string_view kGaussSmall = "GAUSS INFORMA: COEFICIENTES MUITO PEQUENOS";
inline constexpr std::string_view kGaussRedundant =
    "GAUSS INFORMA: SISTEMA DE EQUACOES APRESENTA REDUNDANCIA > HALT";
inline constexpr std::string_view kNewtonLimit =
    "SISTEMA INFORMA: NUMERO MAXIMO DE ITERACOES EXCEDIDO";
inline constexpr std::string_view kSatLimitPrefix = "ATINGIDO O MAXIMO DE ITERACOES = ";

std::string badNumber(std::string_view text);  // "'%s' is not a valid floating point value"
std::string badInteger(std::string_view text); // "'%s' is not a valid integer value"
std::string inOut(int code);                   // "I/O error %d"
// "DOIS ESTADOS NA FAIXA ADMITIDA TEM ESTES DADOS (T = %s E %s C)"
std::string twoStates(double t1, double t2);
// "unknown unit 'psix' of pressure: the units of pressure are Pa, kPa, ..."
std::string unknownUnit(std::string_view unit, std::string_view quantity, std::string_view known);
// "pressure 20000 psia is above the admitted 14504 psia (1000 bar)"
std::string outOfRangeInUnit(std::string_view quantity, double value, std::string_view unit,
                             bool above, double bound, double windowBound,
                             std::string_view windowUnit);
// "'1:2' is no range (START:STOP:STEP or a,b,c)"
std::string noRange(std::string_view text);
// "'0:1e9:1e-3' has more than 100001 values"
std::string tooManyValues(std::string_view text, long most);
// "TABELA DE ESTADOS, LINHA 3: ENTRADA DESCONHECIDA 'p-q'"
std::string tableFile(std::size_t line, std::string_view what);
inline constexpr std::string_view kTableHeader = "CABECALHO DIFERENTE DO DE UMA TABELA DE ESTADOS";
inline constexpr std::string_view kTableEmpty = "ARQUIVO VAZIO";
inline constexpr std::string_view kTableQuote = "ASPAS NAO FECHADAS";
inline constexpr std::string_view kTableFields = "NUMERO DE CAMPOS DIFERENTE DO CABECALHO";
inline constexpr std::string_view kTableEncoding = "TEXTO QUE NAO E UTF-8";
std::string tableUnknownInput(std::string_view name); // "ENTRADA DESCONHECIDA 'p-q'"

inline constexpr std::string_view kEfficiencyRange =
    "RENDIMENTO ISENTROPICO FORA DA FAIXA (MAIOR QUE 0 E ATE 1)";
inline constexpr std::string_view kExpansionPressure =
    "PRESSAO DE SAIDA MAIOR QUE A DE ENTRADA NA EXPANSAO";
inline constexpr std::string_view kCompressionPressure =
    "PRESSAO DE SAIDA MENOR QUE A DE ENTRADA NA COMPRESSAO";
inline constexpr std::string_view kThrottlingPressure =
    "PRESSAO DE SAIDA MAIOR QUE A DE ENTRADA NO ESTRANGULAMENTO";
inline constexpr std::string_view kHeatingDirection =
    "AQUECIMENTO ATE UMA ENTALPIA MENOR QUE A DE ENTRADA";
inline constexpr std::string_view kCoolingDirection =
    "RESFRIAMENTO ATE UMA ENTALPIA MAIOR QUE A DE ENTRADA";
inline constexpr std::string_view kBoundaryTemperature =
    "TEMPERATURA DE FRONTEIRA FORA DA FAIXA (ACIMA DE 0 K)";
inline constexpr std::string_view kBoundarySide =
    "TEMPERATURA DE FRONTEIRA INCOMPATIVEL COM O SENTIDO DO CALOR";
inline constexpr std::string_view kCycleStates = "UM CICLO PRECISA DE PELO MENOS DOIS ESTADOS";
inline constexpr std::string_view kMassFlowRange = "VAZAO MASSICA FORA DA FAIXA (MAIOR QUE ZERO)";
// "O PROCESSO QUE LEVA AO ESTADO 3 NAO PARTE DO ESTADO 2"
std::string cycleInlet(std::size_t state, std::size_t before);

// "LINHA COM MAIS DE 65536 BYTES": a request line too long to be read.
std::string lineTooLong(std::size_t most);

// The message with the text it quotes (what the user typed, between its
// first and its last apostrophe: no fixed part of a message holds one) cut
// after `most` characters and "…", so that a message stays short whatever
// was typed. A character is a UTF-8 sequence or any other single byte; a
// message that quotes nothing, or a text no longer than that, is returned
// whole.
std::string withShortQuote(std::string_view message, std::size_t most);
} // namespace messages

[[noreturn]] void raise(ErrorKind kind);
[[noreturn]] void raise(ErrorKind kind, const std::string& message);

// True when `message` is one of the texts above (for any quoted text or
// error number); used by the fuzz targets and the tests to prove that
// nothing but the program's own messages ever reaches the user.
bool isSystemMessage(std::string_view message);

} // namespace aqualis
