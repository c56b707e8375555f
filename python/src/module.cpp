// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled part of the Python package aqualis: states of water and
// arrays of states from the calculation library, processes from a state
// and the summary of a cycle (the workbench library's), the window's
// property request, the program's errors and the solvers' warnings, and
// the tables the package shows (quantities, pairs, units). The package's
// Python part (aqualis/__init__.py) only turns keywords into a pair or a
// process.
//
// A state is an object with a read-only attribute for each field of the
// record (state/Record.h); arrays of states have an array for each.
// Numbers cross in the call's units (the window's unless it asks for
// others: bar, degC, kJ/kg, kJ/(kg K), m3/kg, ...). The solvers'
// diagnostic lines become warnings (SolverWarning) when the call ends.
#include "Cycle.h"
#include "Processes.h"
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

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

namespace py = pybind11;
using namespace aqualis;

namespace {

// --- The program's errors and the solvers' lines ----------------------------------------

// aqualis.Error and aqualis.SolverWarning, made when the module is loaded
// and kept as long as the interpreter runs.
PyObject* errorClass = nullptr;
PyObject* warningClass = nullptr;

void registerErrors(py::module_& m) {
    errorClass = PyErr_NewExceptionWithDoc(
        "aqualis.Error",
        "A request the program refuses, with the program's own message (for example\n"
        "\"PRESSAO FORA DA FAIXA ADMITIDA (0.006109 A 190 BAR)\") in `message`.",
        PyExc_ValueError, nullptr);
    warningClass = PyErr_NewExceptionWithDoc(
        "aqualis.SolverWarning",
        "A diagnostic line of the solvers (\"SISTEMA INFORMA: ...\"), as the program\n"
        "writes it where it has a standard output.",
        PyExc_RuntimeWarning, nullptr);
    if (!errorClass || !warningClass) throw py::error_already_set();
    py::handle error(errorClass);
    error.attr("message") =
        py::module_::import("builtins")
            .attr("property")(py::cpp_function([](py::handle self) {
                                  const py::tuple args = self.attr("args");
                                  return args.empty() ? py::str("") : py::str(args[0]);
                              }),
                              py::none(), py::none(), "the program's own message");
    m.attr("Error") = error;
    m.attr("SolverWarning") = py::handle(warningClass);
    // The whole message, which what() would end at a NUL byte.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const Error& e) {
            PyErr_SetObject(errorClass, py::str(e.message()).ptr());
        }
    });
}

// The lines the solvers write while a result is found.
class Collect : public diag::Sink {
  public:
    void writeLine(std::string_view text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

// Each line a SolverWarning, from where the package's function was called.
void warnLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (PyErr_WarnEx(warningClass, line.c_str(), 2) != 0) throw py::error_already_set();
}

// What `work` returns, its solvers' lines issued as warnings and then its
// Error, if any, raised.
template <typename Work> auto collecting(Work work) {
    fp::initialise();
    Collect lines;
    std::optional<decltype(work())> result;
    std::optional<Error> failure;
    {
        diag::ThreadSink into(lines);
        try {
            result.emplace(work());
        } catch (const Error& e) {
            failure = e;
        }
    }
    warnLines(lines.lines);
    if (failure) throw *failure;
    return std::move(*result);
}

// --- Units ----------------------------------------------------------------------------------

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

py::str text(std::string_view s) {
    return {s.data(), s.size()};
}

py::dict unitNames(const Units& units) {
    py::dict d;
    for (const QuantityInfo& i : quantities::kTable)
        d[text(i.key)] = text(units.of(i.id).name);
    return d;
}

// A given value: a number in the call's unit of its quantity, or a text
// with its unit after it ("14.7psia"), read as every interface reads one.
GivenValue givenOf(Quantity q, const std::variant<double, std::string>& value, const Units& units) {
    if (const auto* typed = std::get_if<std::string>(&value)) return ReadGiven(q, *typed, units);
    return {std::get<double>(value), &units.of(q)};
}

InputPair pairAt(int index) {
    if (index < 0 || index >= static_cast<int>(kInputPairs.size()))
        throw py::value_error("no input pair " + std::to_string(index));
    return kInputPairs[index].pair;
}

// --- One state --------------------------------------------------------------------------

// A state as Python sees it: the state and the units it is shown in.
struct Shown {
    WaterState state;
    Units units;
};

// A field's value in the shown units: a float, an int, a str, or None where
// the state has none.
py::object valueOf(const RecordField& f, const Shown& s) {
    return std::visit(record::Overloaded{
                          [](std::monostate) -> py::object { return py::none(); },
                          [&](double v) -> py::object {
                              return py::float_(s.units.fromCalculation(f.quantity, v));
                          },
                          [](std::int32_t code) -> py::object { return py::int_(code); },
                          [](std::string_view t) -> py::object { return text(t); },
                      },
                      f.value(s.state));
}

// A part of a shown state. Each Python class is a C++ type of its own; the
// saturated liquid and vapour are both a Phase.
struct View {
    std::shared_ptr<const Shown> shown;
    Part part;
};
struct StateView : View {};
struct SaturationView : View {};
struct PhaseView : View {};

py::object viewOf(const std::shared_ptr<const Shown>& shown, Part part) {
    if (!HasPart(shown->state, part)) return py::none();
    switch (part) {
    case Part::State:
        return py::cast(StateView{{shown, part}});
    case Part::SaturationLine:
        return py::cast(SaturationView{{shown, part}});
    case Part::Liquid:
    case Part::Vapour:
        break;
    }
    return py::cast(PhaseView{{shown, part}});
}

// A part as a dict, in the order of the command-line tool's JSON: its
// fields, the parts inside it, and for the state the units.
py::dict dictOf(const Shown& s, Part part) {
    py::dict d;
    for (const RecordField& f : FieldsOf(part))
        d[text(f.name)] = valueOf(f, s);
    for (const PartInfo& inner : PartsIn(part))
        d[text(inner.key)] =
            HasPart(s.state, inner.id) ? py::object(dictOf(s, inner.id)) : py::none();
    if (part == Part::State) d[text(kUnitsMember)] = unitNames(s.units);
    return d;
}

// "p=80 bar", "x=1.40964": a number as Python's "%.6g" writes it.
std::string shortText(const View& v, const RecordField& f, bool withUnit) {
    const py::object value = valueOf(f, *v.shown);
    if (value.is_none()) return std::string(f.name) + "=None"; // no meta-quality without a line
    std::string out =
        std::string(f.name) + "=" + py::str("{:.6g}").format(value).cast<std::string>();
    if (withUnit) out += " " + std::string(v.shown->units.of(f.quantity).name);
    return out;
}

std::string joined(const std::string& name, const std::vector<std::string>& items) {
    std::string out = name + "(";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? ", " : "") + items[i];
    return out + ")";
}

std::string stateRepr(const StateView& v) {
    std::vector<std::string> items;
    for (Quantity q : {Quantity::p, Quantity::T, Quantity::v, Quantity::h, Quantity::s})
        items.push_back(shortText(v, FieldOf(Part::State, q), true));
    items.push_back(shortText(v, FieldOf(Part::State, Quantity::x), false));
    // The speed of sound and cp where the state has derivatives.
    if (v.shown->state.value(Quantity::cp))
        for (Quantity q : {Quantity::cp, Quantity::w})
            items.push_back(shortText(v, FieldOf(Part::State, q), true));
    // The region: its code, and its name as Python writes a str.
    const auto kindOf = [](FieldKind kind) {
        const auto all = FieldsOf(Part::State);
        return *std::find_if(all.begin(), all.end(),
                             [kind](const RecordField& f) { return f.kind == kind; });
    };
    const RecordField &code = kindOf(FieldKind::Code), &name = kindOf(FieldKind::Text);
    items.push_back(std::string(code.name) + "=" +
                    py::str(valueOf(code, *v.shown)).cast<std::string>() + " " +
                    py::repr(valueOf(name, *v.shown)).cast<std::string>());
    return joined("State", items);
}

std::string saturationRepr(const SaturationView& v) {
    std::vector<std::string> items;
    for (const RecordField& f : FieldsOf(v.part))
        if (f.kind == FieldKind::Number) items.push_back(shortText(v, f, true));
    return joined("Saturation", items);
}

std::string phaseRepr(const PhaseView& v) {
    std::vector<std::string> items;
    for (Quantity q : {Quantity::v, Quantity::h, Quantity::s, Quantity::cp})
        items.push_back(shortText(v, FieldOf(v.part, q), true));
    return joined("Phase", items);
}

// --- The classes of a state, made from the record ---------------------------------------

// An attribute of a class as the type stubs write it.
struct Attribute {
    std::string name, type, doc;
};

struct ClassInfo {
    const char* name;
    Part part; // the part its attributes are the fields of (the liquid for a Phase)
    const char* doc;
};

constexpr ClassInfo kClasses[] = {
    {"State", Part::State,
     "One state of water, every quantity in the units of its `units` (by default the\n"
     "window's: bar, degC, kJ/kg, kJ/(kg K), m3/kg, kg/m3, m/s). Those a state may\n"
     "lack are None where it does:"},
    {"Saturation", Part::SaturationLine,
     "The saturation line at the state's pressure: its temperature, the enthalpy of\n"
     "evaporation hfg = hg - hf, and the saturated liquid and vapour."},
    {"Phase", Part::Liquid, "A saturated phase, liquid or vapour, at the saturation temperature."},
};

const char* classOf(Part part) {
    for (const ClassInfo& c : kClasses)
        if (c.part == part) return c.name;
    return "Phase";
}

std::string unitDoc(Quantity q) {
    return info(q).dimension == Dimension::None ? "" : ", " + std::string(info(q).unit);
}

// The attributes of a class: its part's fields, the parts inside it, and
// for the state its units.
std::vector<Attribute> attributesOf(Part part) {
    std::vector<Attribute> out;
    for (const RecordField& f : FieldsOf(part)) {
        std::string type = f.kind == FieldKind::Number ? "float"
                           : f.kind == FieldKind::Code ? "int"
                                                       : "str";
        std::string doc(DescriptionOf(f));
        if (f.kind == FieldKind::Number) doc += unitDoc(f.quantity);
        if (f.nullable) {
            type = "Optional[" + type + "]";
            doc += "; None where the state has none";
        }
        out.push_back({std::string(f.name), type, doc});
    }
    for (const PartInfo& inner : PartsIn(part)) {
        std::string type = classOf(inner.id), doc(inner.description);
        if (inner.optional) type = "Optional[" + type + "]";
        out.push_back({std::string(inner.key), type, doc});
    }
    if (part == Part::State)
        out.push_back({std::string(kUnitsMember), "Dict[str, str]",
                       "the unit of every quantity's key (\"bar\", \"degC\", ...)"});
    return out;
}

// Docstrings outlive the calls that make them.
const char* kept(std::string doc) {
    static std::deque<std::string> docs;
    return docs.emplace_back(std::move(doc)).c_str();
}

// A class's docstring, with the fields its part may lack ("cp, cv, ...").
const char* docOf(const ClassInfo& c) {
    std::string doc = c.doc, lacking;
    for (const RecordField& f : FieldsOf(c.part))
        if (f.nullable) lacking += (lacking.empty() ? " " : ", ") + std::string(f.name);
    return kept(lacking.empty() ? doc : doc + lacking + ".");
}

template <typename V>
void defineClass(py::module_& m, const ClassInfo& c, std::string (*repr)(const V&)) {
    py::class_<V> cls(m, c.name, docOf(c));
    cls.attr("__module__") = "aqualis";
    const auto attributes = attributesOf(c.part);
    const auto fields = FieldsOf(c.part);
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const char* doc = kept(attributes[i].doc);
        if (i < fields.size()) {
            // The field at the same place of the view's own part.
            cls.def_property_readonly(
                attributes[i].name.c_str(),
                [i](const V& v) { return valueOf(FieldsOf(v.part)[i], *v.shown); }, doc);
        } else if (i < fields.size() + PartsIn(c.part).size()) {
            const Part inner = PartsIn(c.part)[i - fields.size()].id;
            cls.def_property_readonly(
                attributes[i].name.c_str(), [inner](const V& v) { return viewOf(v.shown, inner); },
                doc);
        } else {
            cls.def_property_readonly(
                attributes[i].name.c_str(), [](const V& v) { return unitNames(v.shown->units); },
                doc);
        }
    }
    cls.def(
        "as_dict", [](const V& v) { return dictOf(*v.shown, v.part); },
        "Every field by its key, in the order of the command-line tool's JSON records.");
    cls.def("__eq__", [](const V& v, const py::object& other) {
        return py::isinstance<V>(other) &&
               dictOf(*v.shown, v.part)
                   .equal(dictOf(*other.cast<const V&>().shown, other.cast<const V&>().part));
    });
    cls.def("__repr__", repr);
}

// The state of a pair (the two values in the pair's order, each a number in
// the call's unit or a text with its unit).
py::object state(int pair, const std::variant<double, std::string>& first,
                 const std::variant<double, std::string>& second, const std::string& system,
                 const std::map<std::string, std::string>& overrides) {
    const PairInfo& i = pairInfo(pairAt(pair));
    auto shown = collecting([&] {
        const Units units = unitsOf(system, overrides);
        return std::make_shared<const Shown>(
            Shown{SolveStateInUnits(i.pair, givenOf(i.first, first, units),
                                    givenOf(i.second, second, units)),
                  units});
    });
    return viewOf(shown, Part::State);
}

// --- Arrays of states ---------------------------------------------------------------------

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One array of states(): a field's values for every element. Allocated and
// collected with the interpreter's lock, filled without it.
class Column {
  public:
    Column(const RecordField& f, const std::vector<py::ssize_t>& shape, std::size_t n)
        : field_(&f) {
        if (f.kind == FieldKind::Number)
            array_ = py::array_t<double>(shape);
        else if (f.kind == FieldKind::Code)
            array_ = py::array_t<std::int8_t>(shape);
        else
            texts_.resize(n);
        if (array_) data_ = array_.mutable_data();
    }

    const RecordField& field() const { return *field_; }

    void put(std::size_t i, const WaterState& w, const Units& units) {
        std::visit(record::Overloaded{
                       [&](std::monostate) { numbers()[i] = kNaN; },
                       [&](double v) { numbers()[i] = units.fromCalculation(field_->quantity, v); },
                       [&](std::int32_t code) { codes()[i] = static_cast<std::int8_t>(code); },
                       [&](std::string_view t) { texts_[i] = t; },
                   },
                   field_->value(w));
    }

    // An element that has no state: NaN, code 0, no text.
    void fail(std::size_t i) {
        if (field_->kind == FieldKind::Number)
            numbers()[i] = kNaN;
        else if (field_->kind == FieldKind::Code)
            codes()[i] = 0;
        else
            texts_[i] = "";
    }

    py::array take(const std::vector<py::ssize_t>& shape);

  private:
    double* numbers() { return static_cast<double*>(data_); }
    std::int8_t* codes() { return static_cast<std::int8_t*>(data_); }

    const RecordField* field_;
    py::array array_;
    void* data_ = nullptr;
    std::vector<std::string_view> texts_;
};

// An array of str, one object for each distinct text.
py::array textArray(const std::vector<py::ssize_t>& shape,
                    const std::vector<std::string_view>& texts) {
    py::array out(py::dtype("O"), shape);
    auto** slots = static_cast<PyObject**>(out.mutable_data());
    std::unordered_map<std::string_view, py::str> made;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto [at, added] = made.try_emplace(texts[i]);
        if (added) at->second = text(texts[i]);
        Py_XDECREF(slots[i]);
        slots[i] = at->second.inc_ref().ptr();
    }
    return out;
}

py::array Column::take(const std::vector<py::ssize_t>& shape) {
    if (field_->kind == FieldKind::Text) return textArray(shape, texts_);
    return std::move(array_);
}

// What states() fills: an array for each field and whether each element
// has a state.
struct Arrays {
    std::vector<py::ssize_t> shape;
    std::size_t size = 0;
    std::vector<Column> columns;
    py::array_t<bool> ok;
};

Arrays allocate(const std::vector<py::ssize_t>& shape) {
    Arrays a;
    a.shape = shape;
    a.size = 1;
    for (py::ssize_t extent : shape)
        a.size *= static_cast<std::size_t>(extent);
    for (const RecordField& f : kRecordFields)
        a.columns.emplace_back(f, shape, a.size);
    a.ok = py::array_t<bool>(shape);
    return a;
}

// A run of elements that one thread solves, and what it found.
struct Run {
    std::size_t begin, end;
};

struct Failure {
    std::size_t element;
    Error error;
};

struct RunResult {
    std::vector<std::pair<std::size_t, std::string>> lines; // element, line
    std::vector<Failure> failures;
};

struct Solved {
    std::vector<RunResult> runs; // in order
    std::size_t firstFailure;    // the element, or the size where none failed
};

using GivenArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Every element's state, `one(i)`, on `workers` threads, without the
// interpreter's lock. With raiseFirst the elements after the first failure
// are not solved.
template <typename One>
Solved solveEach(const Units& units, Arrays& arrays, bool raiseFirst, unsigned workers,
                 const One& one) {
    bool* ok = arrays.ok.mutable_data();
    const std::size_t n = arrays.size;
    std::atomic<std::size_t> firstFailure{n};
    const auto solveRun = [&](const Run& run) {
        RunResult r;
        Collect lines;
        diag::ThreadSink collecting(lines);
        for (std::size_t i = run.begin; i < run.end; ++i) {
            if (raiseFirst && firstFailure.load(std::memory_order_relaxed) < i) break;
            lines.lines.clear();
            try {
                const WaterState w = one(i);
                for (Column& c : arrays.columns)
                    c.put(i, w, units);
                ok[i] = true;
            } catch (const Error& e) {
                for (Column& c : arrays.columns)
                    c.fail(i);
                ok[i] = false;
                r.failures.push_back({i, e});
                std::size_t seen = firstFailure.load();
                while (i < seen && !firstFailure.compare_exchange_weak(seen, i)) {
                }
            }
            for (std::string& line : lines.lines)
                r.lines.emplace_back(i, std::move(line));
        }
        return r;
    };

    Solved out;
    py::gil_scoped_release unlocked;
    // Runs of elements, a few for each thread, handed back in order.
    const unsigned threads = workers > 1 ? workers : 0;
    const std::size_t runLength = std::max<std::size_t>(64, n / (std::max(1u, workers) * 8) + 1);
    OrderedPool<Run, RunResult> pool(threads, solveRun, fp::initialise);
    fp::initialise();
    for (std::size_t begin = 0; begin < n; begin += runLength)
        pool.submit({begin, std::min(n, begin + runLength)});
    while (auto next = pool.next())
        out.runs.push_back(std::move(next->second));
    out.firstFailure = firstFailure.load();
    return out;
}

// A dict of arrays with the units as an attribute (made when the module
// is loaded: a dict, for pandas and numpy).
PyObject* stateArraysClass = nullptr;

// The arrays by key in the record's order, "ok" and "error" (the message,
// "" where ok); the solvers' lines as warnings first. With raiseFirst the
// first failure is raised instead, after the lines that came before it.
py::object collect(Arrays& arrays, const Solved& solved, const Units& units, bool raiseFirst) {
    const std::size_t last = raiseFirst ? solved.firstFailure : arrays.size;
    std::vector<std::string> lines;
    std::vector<std::string_view> messages(arrays.size);
    const Error* first = nullptr;
    for (const RunResult& r : solved.runs) {
        for (const auto& [i, line] : r.lines)
            if (i <= last) lines.push_back(line);
        for (const Failure& f : r.failures) {
            messages[f.element] = f.error.message();
            if (f.element == solved.firstFailure) first = &f.error;
        }
    }
    warnLines(lines);
    if (raiseFirst && first) throw *first;
    py::object out = py::handle(stateArraysClass)();
    for (Column& c : arrays.columns)
        out[text(FieldKey(c.field()))] = c.take(arrays.shape);
    out["ok"] = std::move(arrays.ok);
    out["error"] = textArray(arrays.shape, messages);
    out.attr(text(kUnitsMember)) = unitNames(units);
    return out;
}

// Arrays of states for two arrays of the same shape (numpy broadcasts them
// before), in the call's units.
py::object states(int pair, const GivenArray& first, const GivenArray& second, bool raiseFirst,
                  unsigned workers, const std::string& system,
                  const std::map<std::string, std::string>& overrides) {
    const InputPair p = pairAt(pair);
    fp::initialise();
    const Units units = unitsOf(system, overrides);
    const std::vector<py::ssize_t> shape(first.shape(), first.shape() + first.ndim());
    if (!std::equal(shape.begin(), shape.end(), second.shape(), second.shape() + second.ndim()))
        throw py::value_error("the two arrays differ in shape");
    Arrays arrays = allocate(shape);
    const PairInfo& pairI = pairInfo(p);
    const Unit& firstUnit = units.of(pairI.first);
    const Unit& secondUnit = units.of(pairI.second);
    const double* a = first.data();
    const double* b = second.data();
    const Solved solved = solveEach(units, arrays, raiseFirst, workers, [&](std::size_t i) {
        return SolveStateInUnits(p, {a[i], &firstUnit}, {b[i], &secondUnit});
    });
    return collect(arrays, solved, units, raiseFirst);
}

// --- Processes and cycles -------------------------------------------------------------

// A process as Python sees it: its result, and its states shown in the
// inlet's units.
struct ProcessShown {
    ProcessResult result;
    std::shared_ptr<const Shown> inlet, outlet, isentropic; // isentropic: null where none
};
struct ProcessView {
    std::shared_ptr<const ProcessShown> shown;
};

// A cycle's summary, its states as the items it was made of show them, and
// one of its legs.
struct CycleShown {
    CycleSummary summary;
    std::vector<std::shared_ptr<const Shown>> states;
};
struct CycleView {
    std::shared_ptr<const CycleShown> shown;
};
struct LegView {
    std::shared_ptr<const CycleShown> shown;
    std::size_t index;
    const CycleLeg& leg() const { return shown->summary.legs[index]; }
};

ProcessKind processKindOf(const std::string& key) {
    const auto kind = processKindWithKey(key);
    if (!kind) throw py::value_error("no process '" + key + "'");
    return *kind;
}

// The quantity a process of `kind` runs to, refused where it runs to no
// such thing (before any thread could meet it).
Quantity targetOf(ProcessKind kind, const std::string& key) {
    const auto q = quantityWithKey(key);
    if (!q || (info(kind).adiabatic ? *q != Quantity::p : !isHeatTarget(*q)))
        throw py::value_error("a process " + std::string(info(kind).key) + " runs to no '" + key +
                              "'");
    return *q;
}

using Given = std::variant<double, std::string>;

std::optional<GivenValue> boundaryOf(const std::optional<Given>& boundary, const Units& units) {
    if (!boundary) return std::nullopt;
    return givenOf(Quantity::T, *boundary, units);
}

std::shared_ptr<const Shown> shownIn(const WaterState& w, const Units& units) {
    return std::make_shared<const Shown>(Shown{w, units});
}

// One process from a state, its values in the state's units (or texts with
// their units).
py::object process(const StateView& inlet, const std::string& kind, const std::string& quantity,
                   const Given& value, double efficiency, const std::optional<Given>& boundary) {
    const ProcessKind k = processKindOf(kind);
    const Quantity q = targetOf(k, quantity);
    auto shown = collecting([&] {
        const Units& units = inlet.shown->units;
        const ProcessInputs in{k, q, givenOf(q, value, units), efficiency,
                               boundaryOf(boundary, units)};
        auto out = std::make_shared<ProcessShown>();
        out->result = RunProcess(inlet.shown->state, ToProcess(in));
        out->inlet = inlet.shown;
        out->outlet = shownIn(out->result.outlet, units);
        if (out->result.isentropic) out->isentropic = shownIn(*out->result.isentropic, units);
        return std::shared_ptr<const ProcessShown>(std::move(out));
    });
    return py::cast(ProcessView{shown});
}

// The flat keys of a process's figures among the outlets' arrays.
std::string processKey(const BalanceFigure& f) {
    return "process." + std::string(f.key);
}

// A process from one state to every element of an array of outlet values
// (and of efficiencies of the same shape): the outlets' arrays as states()
// makes them, with the process's figures under processKey.
py::object processes(const StateView& inlet, const std::string& kind, const std::string& quantity,
                     const GivenArray& values, const GivenArray& efficiencies,
                     const std::optional<Given>& boundary, bool raiseFirst, unsigned workers) {
    const ProcessKind k = processKindOf(kind);
    const Quantity q = targetOf(k, quantity);
    fp::initialise();
    const Units& units = inlet.shown->units;
    const std::optional<GivenValue> tb = boundaryOf(boundary, units);
    const std::vector<py::ssize_t> shape(values.shape(), values.shape() + values.ndim());
    if (!std::equal(shape.begin(), shape.end(), efficiencies.shape(),
                    efficiencies.shape() + efficiencies.ndim()))
        throw py::value_error("the outlet values and the efficiencies differ in shape");
    Arrays arrays = allocate(shape);
    std::vector<py::array_t<double>> figures;
    std::vector<double*> into;
    for (std::size_t j = 0; j < kBalanceFigures.size(); ++j) {
        figures.emplace_back(shape);
        into.push_back(figures.back().mutable_data());
        std::fill(into.back(), into.back() + arrays.size, kNaN);
    }
    const WaterState& in = inlet.shown->state;
    const Unit& unit = units.of(q);
    const double* v = values.data();
    const double* e = efficiencies.data();
    const Solved solved = solveEach(units, arrays, raiseFirst, workers, [&](std::size_t i) {
        const ProcessResult r = RunProcess(in, ToProcess({k, q, {v[i], &unit}, e[i], tb}));
        for (std::size_t j = 0; j < kBalanceFigures.size(); ++j)
            into[j][i] = r.balance.*kBalanceFigures[j].member;
        return r.outlet;
    });
    py::object out = collect(arrays, solved, units, raiseFirst);
    for (std::size_t j = 0; j < kBalanceFigures.size(); ++j)
        out[text(processKey(kBalanceFigures[j]))] = figures[j];
    return out;
}

py::object cycle(const py::sequence& items, std::optional<double> massFlow) {
    std::vector<CyclePoint> points;
    std::vector<std::shared_ptr<const Shown>> states;
    for (const py::handle item : items) {
        if (py::isinstance<StateView>(item)) {
            const auto& view = item.cast<const StateView&>();
            points.push_back(PointOf(view.shown->state));
            states.push_back(view.shown);
        } else if (py::isinstance<ProcessView>(item)) {
            const auto& view = item.cast<const ProcessView&>();
            points.push_back(PointOf(view.shown->result));
            states.push_back(view.shown->outlet);
        } else {
            throw py::type_error("cycle() takes states and processes, not " +
                                 py::repr(py::type::of(item)).cast<std::string>());
        }
    }
    auto shown = collecting([&] {
        auto out = std::make_shared<CycleShown>();
        out->summary = SummariseCycle(points, massFlow);
        // A chain closed by its last process has lost its last state.
        states.resize(out->summary.states.size());
        out->states = states;
        return std::shared_ptr<const CycleShown>(std::move(out));
    });
    return py::cast(CycleView{shown});
}

// --- Their classes ----------------------------------------------------------------------

// An attribute of a result class, as its class has it and as the type
// stubs write it.
template <typename V> struct Member {
    std::string name, type, doc;
    std::function<py::object(const V&)> get;
};

py::object floatOrNone(std::optional<double> value) {
    return value ? py::object(py::float_(*value)) : py::object(py::none());
}

py::object stateOf(const std::shared_ptr<const Shown>& shown) {
    return shown ? viewOf(shown, Part::State) : py::object(py::none());
}

std::string specificDoc(std::string_view description) {
    return std::string(description) + ", kJ/kg";
}

std::vector<Member<ProcessView>> processMembers() {
    using P = ProcessView;
    std::vector<Member<P>> m = {
        {"process", "str",
         "the process by its key, \"expand\", \"compress\", \"throttle\", \"heat\" or "
         "\"cool\", as aqualis names its function",
         [](const P& p) -> py::object { return text(info(p.shown->result.process.kind).key); }},
        {"inlet", "State", "the state the process starts from",
         [](const P& p) { return stateOf(p.shown->inlet); }},
        {"outlet", "State", "the state the process ends in",
         [](const P& p) { return stateOf(p.shown->outlet); }},
        {"isentropic", "Optional[State]",
         "an expansion's or compression's isentropic outlet, at its pressure and the inlet's "
         "entropy; None for the others",
         [](const P& p) { return stateOf(p.shown->isentropic); }},
        {"efficiency", "Optional[float]",
         "the isentropic efficiency of an expansion or compression; None for the others",
         [](const P& p) {
             const Process& pr = p.shown->result.process;
             const bool has =
                 pr.kind == ProcessKind::Expansion || pr.kind == ProcessKind::Compression;
             return floatOrNone(has ? std::optional<double>(pr.efficiency) : std::nullopt);
         }},
    };
    for (const BalanceFigure& f : kBalanceFigures)
        m.push_back({std::string(f.key), "float", specificDoc(f.description),
                     [member = f.member](const P& p) -> py::object {
                         return py::float_(p.shown->result.balance.*member);
                     }});
    return m;
}

std::vector<Member<LegView>> legMembers() {
    using L = LegView;
    std::vector<Member<L>> m = {
        {"start", "int", "the number of the state the leg starts from (from 1)",
         [](const L& l) -> py::object { return py::int_(l.leg().from + 1); }},
        {"end", "int", "the number of the state it ends in",
         [](const L& l) -> py::object { return py::int_(l.leg().to + 1); }},
        {"process", "str",
         "the process that made its end (\"expand\", ...), or where none did \"adiabatic\" or "
         "\"isobaric\" as its pressures tell",
         [](const L& l) -> py::object { return text(LegKey(l.leg())); }},
        {"adiabatic", "bool", "whether it is reckoned adiabatic (work, no heat)",
         [](const L& l) -> py::object { return py::bool_(l.leg().adiabatic); }},
    };
    for (const BalanceFigure& f : kBalanceFigures)
        m.push_back({std::string(f.key), "float", specificDoc(f.description),
                     [member = f.member](const L& l) -> py::object {
                         return py::float_(l.leg().balance.*member);
                     }});
    return m;
}

std::string figureUnitDoc(std::string_view unit) {
    return unit == "1" ? std::string() : ", " + std::string(unit);
}

std::vector<Member<CycleView>> cycleMembers() {
    using C = CycleView;
    std::vector<Member<C>> m = {
        {"states", "List[State]", "the cycle's states, in order",
         [](const C& c) -> py::object {
             py::list out;
             for (const auto& s : c.shown->states)
                 out.append(stateOf(s));
             return out;
         }},
        {"legs", "List[Leg]", "the legs from each state to the next, the last back to the first",
         [](const C& c) -> py::object {
             py::list out;
             for (std::size_t i = 0; i < c.shown->summary.legs.size(); ++i)
                 out.append(py::cast(LegView{c.shown, i}));
             return out;
         }},
    };
    for (const CycleFigure& f : CycleFigures()) {
        m.push_back(
            {std::string(f.key), f.mayLack ? "Optional[float]" : "float",
             std::string(f.description) + figureUnitDoc(f.unit) +
                 (f.mayLack ? "; None where it has none" : ""),
             [value = f.value](const C& c) { return floatOrNone(value(c.shown->summary)); }});
        if (f.powerKey.empty()) continue;
        m.push_back(
            {std::string(f.powerKey), "Optional[float]",
             std::string(f.description) + ", as a power at the mass flow, kW; None without one",
             [value = f.value](const C& c) {
                 const CycleSummary& s = c.shown->summary;
                 return floatOrNone(s.power(*value(s)));
             }});
    }
    return m;
}

// An attribute's value as as_dict() gives it: states and legs as dicts.
py::object plain(const py::object& value) {
    if (py::isinstance<py::list>(value)) {
        py::list out;
        for (const py::handle item : value)
            out.append(plain(py::reinterpret_borrow<py::object>(item)));
        return out;
    }
    if (py::hasattr(value, "as_dict")) return value.attr("as_dict")();
    return value;
}

// "w=1075.68": a number as Python's "%.6g" writes it.
std::string figureText(const std::string& name, const py::object& value) {
    return name + "=" +
           (value.is_none() ? std::string("None")
                            : py::str("{:.6g}").format(value).cast<std::string>());
}

std::string processRepr(const ProcessView& p) {
    const ProcessBalance& b = p.shown->result.balance;
    return "Process('" + std::string(info(p.shown->result.process.kind).key) + "', " +
           figureText("w", py::float_(b.work)) + ", " + figureText("q", py::float_(b.heat)) + ", " +
           figureText("exergy_destroyed", py::float_(b.destroyed)) +
           " kJ/kg, outlet=" + stateRepr(StateView{{p.shown->outlet, Part::State}}) + ")";
}

std::string legRepr(const LegView& l) {
    const CycleLeg& leg = l.leg();
    return "Leg(" + std::to_string(leg.from + 1) + ", " + std::to_string(leg.to + 1) + ", '" +
           std::string(LegKey(leg)) + "', " + figureText("w", py::float_(leg.balance.work)) + ", " +
           figureText("q", py::float_(leg.balance.heat)) + ", " +
           figureText("exergy_destroyed", py::float_(leg.balance.destroyed)) + " kJ/kg)";
}

std::string cycleRepr(const CycleView& c) {
    const CycleSummary& s = c.shown->summary;
    return "Cycle(" + std::to_string(s.states.size()) + " states, " +
           figureText("net_work", py::float_(s.netWork)) + " kJ/kg, " +
           figureText("thermal_efficiency", floatOrNone(s.thermalEfficiency)) + ", " +
           figureText("second_law_efficiency", floatOrNone(s.secondLawEfficiency)) + ")";
}

struct ResultClass {
    const char* name;
    const char* doc;
};

constexpr ResultClass kProcessClass = {
    "Process", "A process from one state to another: the inlet, the outlet, and per kilogram of\n"
               "water its work w = h_in - h_out (expand, compress, throttle), its heat\n"
               "q = h_out - h_in (heat, cool), the exergy the heat carries and the exergy\n"
               "destroyed (T0 = 298.15 K), in kJ/kg; the states in the inlet's units."};
constexpr ResultClass kLegClass = {
    "Leg", "A leg of a cycle, from one of its states to the next, with its figures in kJ/kg."};
constexpr ResultClass kCycleClass = {
    "Cycle", "The summary of a cycle: its states and legs, the turbine and pump work, the net\n"
             "work, the heat added and rejected, the efficiencies, the heat and steam rates,\n"
             "the exergy account and, with a mass flow, the powers. Figures in kJ/kg, kW,\n"
             "kJ/kWh, kg/kWh, kg/s and degC (ratios as fractions), whatever the states' units."};

// The extra methods of each result class, as the stubs write them.
constexpr const char* kAsDictStub = "def as_dict(self) -> Dict[str, Any]: ...";
constexpr const char* kTextStub = "def text(self, separator: str = '.') -> str: ...";

template <typename V>
py::class_<V> defineResult(py::module_& m, const ResultClass& c,
                           const std::vector<Member<V>>& members, std::string (*repr)(const V&)) {
    py::class_<V> cls(m, c.name, c.doc);
    cls.attr("__module__") = "aqualis";
    for (const Member<V>& member : members)
        cls.def_property_readonly(member.name.c_str(), member.get, kept(member.doc));
    cls.def(
        "as_dict",
        [members](const V& v) {
            py::dict d;
            for (const Member<V>& member : members)
                d[text(member.name)] = plain(member.get(v));
            return d;
        },
        "Every attribute by its name, states and legs as dicts.");
    cls.def("__repr__", repr);
    return cls;
}

void defineProcessClasses(py::module_& m) {
    defineResult<ProcessView>(m, kProcessClass, processMembers(), &processRepr);
    defineResult<LegView>(m, kLegClass, legMembers(), &legRepr);
    defineResult<CycleView>(m, kCycleClass, cycleMembers(), &cycleRepr)
        .def(
            "text",
            [](const CycleView& c, char separator) {
                return CycleSummaryText(c.shown->summary, separator);
            },
            py::arg("separator") = '.',
            "The summary as tab-separated text (a row a figure, then the legs), numbers at\n"
            "full precision with the decimal separator: what a spreadsheet reads.");
}

template <typename V>
py::tuple resultTable(const ResultClass& c, const std::vector<Member<V>>& members,
                      const py::tuple& methods) {
    py::list attributes;
    for (const Member<V>& member : members)
        attributes.append(py::make_tuple(member.name, member.type, member.doc));
    return py::make_tuple(c.name, c.doc, attributes, methods);
}

// Every class with its attributes and methods, for the type stubs.
py::list classTable() {
    py::list out;
    for (const ClassInfo& c : kClasses) {
        py::list attributes;
        for (const Attribute& a : attributesOf(c.part))
            attributes.append(py::make_tuple(a.name, a.type, a.doc));
        out.append(py::make_tuple(c.name, docOf(c), attributes, py::make_tuple(kAsDictStub)));
    }
    out.append(resultTable(kProcessClass, processMembers(), py::make_tuple(kAsDictStub)));
    out.append(resultTable(kLegClass, legMembers(), py::make_tuple(kAsDictStub)));
    out.append(resultTable(kCycleClass, cycleMembers(), py::make_tuple(kAsDictStub, kTextStub)));
    return out;
}

// --- The window's property request ---------------------------------------------------

// The window's eight result boxes in the order it writes them, a named tuple
// made when the module is loaded.
PyObject* boxesClass = nullptr;

py::object request(const std::string& opcao, const std::string& ep, const std::string& et,
                   const std::string& eh, const std::string& es, const std::string& etit,
                   char separator) {
    const RequestResult r = collecting([&] {
        return RunPropertyRequest({opcao, ep, et, eh, es, etit}, separator);
    });
    py::list texts;
    for (const std::string* t : r.texts.inOrder())
        texts.append(*t);
    return py::handle(boxesClass)(*texts);
}

// --- The tables the package shows ----------------------------------------------------

void defineTables(py::module_& m) {
    py::dict quantities;
    for (const QuantityInfo& i : quantities::kTable)
        quantities[text(i.key)] = py::make_tuple(text(i.unit), text(i.label), text(i.description));
    m.attr("QUANTITIES") = quantities;
    // The window's unit of every number of the state and its saturation line.
    py::dict units;
    for (const RecordField& f : kRecordFields)
        if (f.kind == FieldKind::Number &&
            (f.part == Part::State || f.part == Part::SaturationLine))
            units[text(FieldKey(f))] = text(info(f.quantity).unit);
    m.attr("UNITS") = units;
    py::dict pairs;
    for (const PairInfo& p : kInputPairs)
        pairs[text(p.name)] = py::make_tuple(text(info(p.first).key), text(info(p.second).key));
    m.attr("PAIRS") = pairs;
    py::list systems;
    for (std::string_view n : Units::SystemNames())
        systems.append(text(n));
    m.attr("UNIT_SYSTEMS") = py::tuple(systems);
}

void defineResultClasses(py::module_& m) {
    py::dict members;
    members["__doc__"] =
        "The arrays of states(), by key, with the unit of every quantity's key in\n"
        "`units`.";
    members["__module__"] = "aqualis";
    py::object arrays =
        py::module_::import("builtins")
            .attr("type")("StateArrays", py::make_tuple(py::handle((PyObject*)&PyDict_Type)),
                          members);
    stateArraysClass = arrays.release().ptr();
    m.attr("StateArrays") = py::handle(stateArraysClass);

    py::list names;
    for (Quantity q : quantities::kWindowResults)
        names.append(text(info(q).box));
    py::object boxes = py::module_::import("collections")
                           .attr("namedtuple")("Boxes", names, py::arg("module") = "aqualis");
    boxes.attr("__doc__") = "The window's eight result boxes, \"%15.5e\" texts, in writing order.";
    boxesClass = boxes.release().ptr();
    m.attr("Boxes") = py::handle(boxesClass);
}

} // namespace

PYBIND11_MODULE(_aqualis, m) {
    m.doc() = "The compiled calculation of the aqualis package (use the package itself).";
    fp::initialise();
    m.attr("__version__") = aqualis::kVersion;
    registerErrors(m);
    defineClass<StateView>(m, kClasses[0], &stateRepr);
    defineClass<SaturationView>(m, kClasses[1], &saturationRepr);
    defineClass<PhaseView>(m, kClasses[2], &phaseRepr);
    defineResultClasses(m);
    defineTables(m);
    m.def("state", &state, py::arg("pair"), py::arg("first"), py::arg("second"), py::arg("system"),
          py::arg("overrides"));
    m.def("states", &states, py::arg("pair"), py::arg("first"), py::arg("second"),
          py::arg("raise_first"), py::arg("workers"), py::arg("system"), py::arg("overrides"));
    defineProcessClasses(m);
    m.def("process", &process, py::arg("inlet"), py::arg("kind"), py::arg("quantity"),
          py::arg("value"), py::arg("efficiency"), py::arg("boundary"));
    m.def("processes", &processes, py::arg("inlet"), py::arg("kind"), py::arg("quantity"),
          py::arg("values"), py::arg("efficiencies"), py::arg("boundary"), py::arg("raise_first"),
          py::arg("workers"));
    m.def("cycle", &cycle, py::arg("items"), py::arg("mass_flow"));
    m.def("request", &request, py::arg("opcao"), py::arg("ep"), py::arg("et"), py::arg("eh"),
          py::arg("es"), py::arg("etit"), py::arg("separator"));
    m.def("online_cores", [] { return std::max(1u, std::thread::hardware_concurrency()); });
    // For the type stubs (make_stub.py): each class with its attributes.
    m.def("classes", &classTable);
}
