// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled part of the Python package aqualis: a state and arrays of
// states from the calculation library, the window's property request, and
// the quantity table that gives the keys, units and order. The package's
// Python part (aqualis/__init__.py) wraps these in its classes.
//
// Numbers cross in the user's units of the quantity table (bar, degC,
// kJ/kg, kJ/(kg K), m3/kg, ...). The solvers' diagnostic lines are handed
// back with each result; the Python part turns them into warnings.
#include "Version.h"
#include "platform/diag.h"
#include "platform/fpu.h"
#include "state/InputPairs.h"
#include "state/OrderedPool.h"
#include "state/PropRequest.h"
#include "state/Quantities.h"
#include "state/Record.h"
#include "state/Units.h"
#include "state/WaterState.h"
#include "text/errors.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace py = pybind11;
using namespace aqualis;

namespace {

// The lines the solvers write while a result is found.
class Collect : public diag::Sink {
  public:
    void writeLine(std::string_view text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

// --- The numeric columns of a state, flat --------------------------------------------

enum class From { State, SatT, SatHfg, Liquid, Vapour };

struct Column {
    std::string key;
    From from;
    Quantity quantity;
};

// The quantities of the table, then sat.T, sat.hfg and the quantities of
// each saturated phase: the keys of the arrays states() returns.
const std::vector<Column>& columns() {
    static const std::vector<Column> all = [] {
        std::vector<Column> c;
        for (const QuantityInfo& i : quantities::kTable)
            c.push_back({std::string(i.key), From::State, i.id});
        c.push_back({"sat.T", From::SatT, Quantity::T});
        c.push_back({"sat.hfg", From::SatHfg, Quantity::h});
        for (const RecordField& f : FieldsOf(Part::Liquid))
            c.push_back({FieldKey(f), From::Liquid, f.quantity});
        for (const RecordField& f : FieldsOf(Part::Vapour))
            c.push_back({FieldKey(f), From::Vapour, f.quantity});
        return c;
    }();
    return all;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double valueOf(const WaterState& w, const Column& c, const Units& units) {
    switch (c.from) {
    case From::State: {
        const auto v = w.value(c.quantity);
        return v ? units.fromCalculation(c.quantity, *v) : kNaN;
    }
    case From::SatT:
        return units.fromCalculation(Quantity::T, w.sat.T);
    case From::SatHfg:
        return units.fromCalculation(Quantity::h, w.sat.hfg);
    case From::Liquid:
        return units.fromCalculation(c.quantity, w.sat.liquid.value(c.quantity));
    case From::Vapour:
        return units.fromCalculation(c.quantity, w.sat.vapour.value(c.quantity));
    }
    return kNaN;
}

// The units a call asks for: a system and overrides of single quantities.
// Raises the program's Error for a name it does not know.
Units unitsOf(const std::string& system, const std::map<std::string, std::string>& overrides) {
    auto units = Units::System(system);
    if (!units) {
        std::string names;
        for (std::string_view n : Units::SystemNames())
            names += (names.empty() ? "" : ", ") + std::string(n);
        raise(ErrorKind::UnknownUnit,
              "unknown unit system '" + system + "' (the systems are " + names + ")");
    }
    for (const auto& [key, name] : overrides) {
        const auto q = quantityWithKey(key);
        if (!q) raise(ErrorKind::UnknownUnit, "no quantity '" + key + "' to give a unit to");
        SetUnit(*units, *q, name);
    }
    return *units;
}

py::dict unitNames(const Units& units) {
    py::dict d;
    for (const QuantityInfo& i : quantities::kTable)
        d[py::str(std::string(i.key))] = std::string(units.of(i.id).name);
    return d;
}

py::object number(const std::optional<double>& v) {
    // None where a two-phase mixture has no such property.
    return v ? py::object(py::float_(*v)) : py::object(py::none());
}

py::dict phaseDict(const SaturatedPhase& phase, const Units& units) {
    py::dict d;
    for (const RecordField& f : FieldsOf(Part::Liquid))
        d[py::str(std::string(f.name))] = units.fromCalculation(f.quantity, phase.value(f.quantity));
    return d;
}

// A state as a dict in the order of the command-line tool's JSON.
py::dict stateDict(const WaterState& w, const Units& units) {
    py::dict d;
    for (const QuantityInfo& i : quantities::kTable) {
        const auto v = w.value(i.id);
        d[py::str(std::string(i.key))] =
            number(v ? std::optional<double>(units.fromCalculation(i.id, *v)) : std::nullopt);
        if (i.id == Quantity::x) {
            d["region"] = w.region;
            d["region_name"] = RegionName(w.region);
        }
    }
    py::dict sat;
    sat["T"] = units.fromCalculation(Quantity::T, w.sat.T);
    sat["hfg"] = units.fromCalculation(Quantity::h, w.sat.hfg);
    sat["liquid"] = phaseDict(w.sat.liquid, units);
    sat["vapour"] = phaseDict(w.sat.vapour, units);
    d["sat"] = sat;
    d["units"] = unitNames(units);
    return d;
}

// A given value: a number in the call's unit of its quantity, or a text
// with its unit after it ("14.7psia").
GivenValue givenOf(Quantity q, const py::handle& value, const Units& units) {
    if (py::isinstance<py::str>(value)) {
        const NumberWithUnit n = ReadNumberWithUnit(value.cast<std::string>());
        return {n.value, &UnitForGiven(q, n.unit, units)};
    }
    return {value.cast<double>(), &units.of(q)};
}

InputPair pairAt(int index) {
    if (index < 0 || index >= static_cast<int>(kInputPairs.size()))
        throw py::value_error("no input pair " + std::to_string(index));
    return kInputPairs[index].pair;
}

// --- One state ------------------------------------------------------------------------

// The state of a pair (the two values in the pair's order, each a number in
// the call's unit or a text with its unit): the state as a dict, or None and
// the program's message; and the lines its solves wrote, in order.
py::tuple state(int pair, const py::object& first, const py::object& second,
                const std::string& system, const std::map<std::string, std::string>& overrides) {
    fp::initialise();
    Collect lines;
    std::optional<WaterState> w;
    std::string message;
    std::optional<Units> units;
    {
        diag::ThreadSink into(lines);
        try {
            units = unitsOf(system, overrides);
            const PairInfo& i = pairInfo(pairAt(pair));
            w = SolveStateInUnits(i.pair, givenOf(i.first, first, *units),
                                  givenOf(i.second, second, *units));
        } catch (const Error& e) {
            message = e.message();
        }
    }
    if (!w) return py::make_tuple(py::none(), message, lines.lines);
    return py::make_tuple(stateDict(*w, *units), py::none(), lines.lines);
}

// --- Arrays of states -------------------------------------------------------------------

// What a thread found for one run of elements.
struct Run {
    std::size_t begin, end;
};

struct RunResult {
    std::vector<std::pair<std::size_t, std::string>> lines;  // element, line
    std::vector<std::pair<std::size_t, std::string>> errors; // element, message
};

// Arrays of states: the numeric columns (NaN where undefined or failed),
// the region codes (0 where failed), whether each was found, the messages
// of those that failed (element, message), and the lines the solves wrote.
// With raiseFirst the elements after the first failure are not solved and
// only the first failure and the lines before it come back. The loop runs
// without the interpreter's lock, on `workers` threads.
py::tuple states(int pairIndex,
                 py::array_t<double, py::array::c_style | py::array::forcecast> first,
                 py::array_t<double, py::array::c_style | py::array::forcecast> second,
                 bool raiseFirst, unsigned workers, const std::string& system,
                 const std::map<std::string, std::string>& overrides) {
    const InputPair pair = pairAt(pairIndex);
    const PairInfo& pairI = pairInfo(pair);
    fp::initialise();
    Units units;
    try {
        units = unitsOf(system, overrides);
    } catch (const Error& e) {
        // No arrays: the call's units are no units.
        py::list failures;
        failures.append(py::make_tuple(-1, e.message()));
        return py::make_tuple(py::none(), py::none(), py::none(), failures, py::list(), py::none());
    }
    const Unit& firstUnit = units.of(pairI.first);
    const Unit& secondUnit = units.of(pairI.second);
    const std::size_t n = static_cast<std::size_t>(first.size());
    if (static_cast<std::size_t>(second.size()) != n)
        throw py::value_error("the two arrays differ in size");
    const std::vector<Column>& cols = columns();

    std::vector<py::array_t<double>> out;
    std::vector<double*> into;
    for (std::size_t c = 0; c < cols.size(); ++c) {
        out.emplace_back(static_cast<py::ssize_t>(n));
        into.push_back(out.back().mutable_data());
    }
    py::array_t<std::int8_t> region(static_cast<py::ssize_t>(n));
    py::array_t<bool> ok(static_cast<py::ssize_t>(n));
    std::int8_t* regionAt = region.mutable_data();
    bool* okAt = ok.mutable_data();
    const double* a = first.data();
    const double* b = second.data();

    // Once an element fails under raiseFirst, later ones need not be solved.
    std::atomic<std::size_t> firstFailure{n};
    const auto solveRun = [&](const Run& run) {
        RunResult r;
        Collect lines;
        diag::ThreadSink collecting(lines);
        for (std::size_t i = run.begin; i < run.end; ++i) {
            if (raiseFirst && firstFailure.load(std::memory_order_relaxed) < i) break;
            lines.lines.clear();
            try {
                const WaterState w =
                    SolveStateInUnits(pair, {a[i], &firstUnit}, {b[i], &secondUnit});
                for (std::size_t c = 0; c < cols.size(); ++c)
                    into[c][i] = valueOf(w, cols[c], units);
                regionAt[i] = static_cast<std::int8_t>(w.region);
                okAt[i] = true;
            } catch (const Error& e) {
                for (std::size_t c = 0; c < cols.size(); ++c)
                    into[c][i] = kNaN;
                regionAt[i] = 0;
                okAt[i] = false;
                r.errors.emplace_back(i, e.message());
                std::size_t seen = firstFailure.load();
                while (i < seen && !firstFailure.compare_exchange_weak(seen, i)) {
                }
            }
            for (std::string& line : lines.lines)
                r.lines.emplace_back(i, std::move(line));
        }
        return r;
    };

    std::vector<RunResult> results;
    {
        py::gil_scoped_release unlocked;
        // Runs of elements, a few for each thread, handed back in order.
        const unsigned threads = workers > 1 ? workers : 0;
        const std::size_t runLength =
            std::max<std::size_t>(64, n / (std::max(1u, workers) * 8) + 1);
        OrderedPool<Run, RunResult> pool(threads, solveRun, fp::initialise);
        fp::initialise();
        for (std::size_t begin = 0; begin < n; begin += runLength)
            pool.submit({begin, std::min(n, begin + runLength)});
        while (auto next = pool.next())
            results.push_back(std::move(next->second));
    }

    const std::size_t last = raiseFirst ? firstFailure.load() : n;
    py::list lines, errors;
    for (RunResult& r : results) {
        for (auto& [i, line] : r.lines)
            if (i <= last) lines.append(line);
        for (auto& [i, message] : r.errors)
            if (!raiseFirst || i == last) errors.append(py::make_tuple(i, message));
    }
    py::dict columnsOut;
    for (std::size_t c = 0; c < cols.size(); ++c)
        columnsOut[py::str(cols[c].key)] = out[c];
    return py::make_tuple(columnsOut, region, ok, errors, lines, unitNames(units));
}

// --- The window's property request ---------------------------------------------------

// The window's eight box texts for its six, in writing order, and the
// region code; or None and the program's message. And the lines.
py::tuple request(const std::string& opcao, const std::string& ep, const std::string& et,
                  const std::string& eh, const std::string& es, const std::string& etit,
                  char separator) {
    fp::initialise();
    Collect lines;
    std::optional<RequestResult> r;
    std::string message;
    {
        diag::ThreadSink into(lines);
        try {
            r = RunPropertyRequest({opcao, ep, et, eh, es, etit}, separator);
        } catch (const Error& e) {
            message = e.message();
        }
    }
    if (!r) return py::make_tuple(py::none(), 0, message, lines.lines);
    py::list texts;
    for (const std::string* t : r->texts.inOrder())
        texts.append(*t);
    return py::make_tuple(py::tuple(texts), r->region, py::none(), lines.lines);
}

// --- The tables the Python part reads ----------------------------------------------

py::list quantityTable() {
    py::list out;
    for (const QuantityInfo& i : quantities::kTable)
        out.append(py::make_tuple(std::string(i.key), std::string(i.unit), std::string(i.label),
                                  std::string(i.description)));
    return out;
}

py::list pairTable() {
    py::list out;
    for (const PairInfo& p : kInputPairs)
        out.append(py::make_tuple(std::string(p.name), std::string(info(p.first).key),
                                  std::string(info(p.second).key)));
    return out;
}

} // namespace

PYBIND11_MODULE(_aqualis, m) {
    m.doc() = "The compiled calculation of the aqualis package (use the package itself).";
    fp::initialise();
    m.attr("__version__") = aqualis::kVersion;
    m.def("state", &state, py::arg("pair"), py::arg("first"), py::arg("second"), py::arg("system"),
          py::arg("overrides"));
    m.def("states", &states, py::arg("pair"), py::arg("first"), py::arg("second"),
          py::arg("raise_first"), py::arg("workers"), py::arg("system"), py::arg("overrides"));
    m.def("unit_systems", [] {
        py::list out;
        for (std::string_view n : Units::SystemNames())
            out.append(std::string(n));
        return out;
    });
    m.def("request", &request, py::arg("opcao"), py::arg("ep"), py::arg("et"), py::arg("eh"),
          py::arg("es"), py::arg("etit"), py::arg("separator"));
    m.def("quantity_table", &quantityTable);
    m.def("phase_keys", [] {
        py::list out;
        for (const RecordField& f : FieldsOf(Part::Liquid))
            out.append(std::string(f.name));
        return out;
    });
    m.def("pair_table", &pairTable);
    m.def("column_keys", [] {
        py::list out;
        for (const Column& c : columns())
            out.append(c.key);
        return out;
    });
    m.def("online_cores", [] { return std::max(1u, std::thread::hardware_concurrency()); });
}
