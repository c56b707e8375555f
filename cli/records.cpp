// SPDX-License-Identifier: GPL-3.0-or-later
#include "records.h"

#include "concat.h"
#include "text/Csv.h"
#include "text/Utf8.h"
#include "text/numtext.h"

#include <charconv>
#include <cstdio>

namespace aqualis::cli {

namespace {

using quantities::kPhase;
using quantities::kWindowRows;

std::string significant17(double value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 17);
    return std::string(buf, r.ptr);
}

// The window's "%15.5e" text without its padding.
std::string trimmedE(long double value) {
    return text::formatSignificant(value, 5, '.');
}

// A quantity of the state in the style's unit and format. In the window's
// unit the "%15.5e" text is formed from the extended value, as the window
// forms it.
std::string userText(Quantity q, double calculated, const Style& style) {
    if (style.format == Format::Text && style.units.isWindow(q))
        return trimmedE(toUserUnit(q, calculated));
    return numberText(style.units.fromCalculation(q, calculated), style.format);
}

std::string optionalText(Quantity q, const std::optional<double>& calculated, const Style& style) {
    return calculated ? userText(q, *calculated, style) : std::string();
}

// A quantity's label: the window's own in its unit, else its name with the
// unit it is in.
std::string labelOf(Quantity q, const Units& units) {
    if (units.isWindow(q) || info(q).dimension == Dimension::None)
        return std::string(info(q).label);
    return concat({info(q).name, " (", units.of(q).symbol, ")"});
}

// Quantities of the state itself in the order of the table; the region
// follows x.
std::vector<Quantity> stateQuantities(bool all) {
    std::vector<Quantity> out;
    for (const QuantityInfo& i : quantities::kTable)
        if (all || i.element >= 0) out.push_back(i.id);
    return out;
}

// Characters, not bytes, for lining up UTF-8 labels.
std::size_t displayWidth(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::string padded(std::string_view label, std::size_t width) {
    std::string out(label);
    out.append(width - displayWidth(label), ' ');
    return out;
}

// JSON members appended in place: a record has some fifty numbers, and one
// string for all of them is the cheapest way to write them.
void appendShortest(std::string& out, double value) {
    char buf[32];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

void appendKey(std::string& out, std::string_view key, std::string_view suffix = "") {
    out += '"';
    out.append(key);
    out.append(suffix);
    out += "\": ";
}

void appendMembers(std::string& out, const std::vector<AxisValue>& given) {
    for (const AxisValue& g : given) {
        appendKey(out, info(g.quantity).key, "_in");
        appendShortest(out, g.value);
        out += ", ";
    }
}

void appendPhase(std::string& out, const SaturatedPhase& phase, const Units& units) {
    out += '{';
    for (Quantity q : kPhase) {
        if (q != kPhase.front()) out += ", ";
        appendKey(out, info(q).key);
        appendShortest(out, units.fromCalculation(q, phase.value(q)));
    }
    out += '}';
}

void appendUnits(std::string& out, const Units& units) {
    out += '{';
    for (const QuantityInfo& i : quantities::kTable) {
        if (i.id != quantities::kTable.front().id) out += ", ";
        appendKey(out, i.key);
        out += jsonString(units.of(i.id).name);
    }
    out += '}';
}

const char* const kSatTemperatureLabel = "Temperatura de saturação (°C)";
const char* const kEvaporationLabel = "Entalpia de vaporização (kJ/kg)";
const char* const kUndefined = "-";

} // namespace

std::string numberText(double value, Format format) {
    switch (format) {
    case Format::Text:
        return trimmedE(value);
    case Format::Full:
        return significant17(value);
    case Format::Json:
    case Format::Csv:
        break;
    }
    return text::shortest(value, '.');
}

std::string escapedControls(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (char ch : message) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else if (c >= 0x80) {
            const std::size_t n = Utf8SequenceLength(text, i);
            if (n == 0) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
                ++i;
                continue;
            }
            out.append(text.substr(i, n));
            i += n;
            continue;
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out + "\"";
}

namespace {} // namespace

std::string jsonRecord(const WaterState& w, const Style& style,
                       const std::vector<AxisValue>& given) {
    const Units& units = style.units;
    std::string out;
    out.reserve(2048);
    out += '{';
    appendMembers(out, given);
    for (const QuantityInfo& i : quantities::kTable) {
        if (i.id != quantities::kTable.front().id) out += ", ";
        appendKey(out, i.key);
        if (const auto v = w.value(i.id))
            appendShortest(out, units.fromCalculation(i.id, *v));
        else
            out += "null";
        if (i.id == Quantity::x) {
            out += ", ";
            appendKey(out, "region");
            out += std::to_string(w.region);
            out += ", ";
            appendKey(out, "region_name");
            out += jsonString(RegionName(w.region));
        }
    }
    out += ", \"sat\": {\"T\": ";
    appendShortest(out, units.fromCalculation(Quantity::T, w.sat.T));
    out += ", \"hfg\": ";
    appendShortest(out, units.fromCalculation(Quantity::h, w.sat.hfg));
    out += ", \"liquid\": ";
    appendPhase(out, w.sat.liquid, units);
    out += ", \"vapour\": ";
    appendPhase(out, w.sat.vapour, units);
    out += "}, \"units\": ";
    appendUnits(out, units);
    out += '}';
    return out;
}

std::string jsonError(const std::string& message, const std::vector<AxisValue>& given) {
    std::string out = "{";
    appendMembers(out, given);
    return out + "\"error\": " + jsonString(message) + "}";
}

namespace {

std::vector<std::string> csvColumns(const Style& style) {
    const Units& units = style.units;
    std::vector<std::string> columns;
    for (Quantity q : stateQuantities(style.all)) {
        columns.push_back(ColumnName(info(q).key, units.of(q)));
        if (q == Quantity::x) {
            columns.emplace_back("region");
            if (style.all) columns.emplace_back("region_name");
        }
    }
    if (style.all) {
        columns.push_back(ColumnName("sat.T", units.of(Quantity::T)));
        columns.push_back(ColumnName("sat.hfg", units.of(Quantity::h)));
        for (const char* phase : {"sat.liquid.", "sat.vapour."})
            for (Quantity q : kPhase)
                columns.push_back(ColumnName(phase + std::string(info(q).key), units.of(q)));
    }
    return columns;
}

std::string joined(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        out += fields[i];
    }
    return out;
}

std::vector<std::string> givenFields(const std::vector<AxisValue>& given) {
    std::vector<std::string> out;
    for (const AxisValue& g : given)
        out.push_back(numberText(g.value, Format::Csv));
    return out;
}

} // namespace

std::string csvHeader(const std::vector<Quantity>& given, const Style& style, bool errorColumn) {
    std::vector<std::string> fields;
    for (Quantity q : given)
        fields.push_back(ColumnName(std::string(info(q).key) + "_in", style.units.of(q)));
    for (const std::string& c : csvColumns(style))
        fields.push_back(c);
    if (errorColumn) fields.emplace_back("error");
    return joined(fields);
}

std::string csvRow(const WaterState& w, const Style& style, const std::vector<AxisValue>& given,
                   bool errorColumn) {
    std::vector<std::string> fields = givenFields(given);
    for (Quantity q : stateQuantities(style.all)) {
        fields.push_back(optionalText(q, w.value(q), style));
        if (q == Quantity::x) {
            fields.push_back(std::to_string(w.region));
            if (style.all) fields.push_back(CsvField(RegionName(w.region)));
        }
    }
    if (style.all) {
        fields.push_back(userText(Quantity::T, w.sat.T, style));
        fields.push_back(userText(Quantity::h, w.sat.hfg, style));
        for (const SaturatedPhase* phase : {&w.sat.liquid, &w.sat.vapour})
            for (Quantity q : kPhase)
                fields.push_back(userText(q, phase->value(q), style));
    }
    if (errorColumn) fields.emplace_back();
    return joined(fields);
}

std::string csvErrorRow(const std::string& message, const Style& style,
                        const std::vector<AxisValue>& given) {
    std::vector<std::string> fields = givenFields(given);
    fields.resize(fields.size() + csvColumns(style).size());
    fields.push_back(CsvQuoted(escapedControls(message)));
    return joined(fields);
}

std::string textRecord(const WaterState& w, const Style& style) {
    struct Line {
        std::string label, first, second;
    };
    const Units& units = style.units;
    std::vector<Line> lines;
    for (Quantity q : kWindowRows)
        lines.push_back({labelOf(q, units), userText(q, *w.value(q), style), ""});
    lines.push_back({"Region", RegionName(w.region), ""});
    if (style.all) {
        for (Quantity q : quantities::kDerived) {
            const auto v = w.value(q);
            lines.push_back(
                {labelOf(q, units), v ? userText(q, *v, style) : std::string(kUndefined), ""});
        }
        lines.push_back({"Saturação à pressão do estado", "líquido", "vapor"});
        const std::string satT =
            units.isWindow(Quantity::T)
                ? kSatTemperatureLabel
                : concat({"Temperatura de saturação (", units.of(Quantity::T).symbol, ")"});
        const std::string hfg =
            units.isWindow(Quantity::h)
                ? kEvaporationLabel
                : concat({"Entalpia de vaporização (", units.of(Quantity::h).symbol, ")"});
        lines.push_back({satT, userText(Quantity::T, w.sat.T, style), ""});
        lines.push_back({hfg, userText(Quantity::h, w.sat.hfg, style), ""});
        for (Quantity q : kPhase)
            lines.push_back({labelOf(q, units), userText(q, w.sat.liquid.value(q), style),
                             userText(q, w.sat.vapour.value(q), style)});
    }
    std::size_t width = 26, firstWidth = 0;
    for (const Line& l : lines) {
        width = std::max(width, displayWidth(l.label) + 1);
        if (!l.second.empty()) firstWidth = std::max(firstWidth, displayWidth(l.first));
    }
    std::string out;
    for (const Line& l : lines) {
        out += padded(l.label, width) + ' ' + l.first;
        if (!l.second.empty())
            out += std::string(firstWidth - displayWidth(l.first) + 3, ' ') + l.second;
        out += '\n';
    }
    return out;
}

std::string batchAnswer(const RequestResult& r, Format numbers) {
    std::string out = "ok\t" + std::to_string(r.region);
    if (numbers == Format::Full) {
        for (long double v : DisplayValues(r.state))
            out += '\t' + significant17(static_cast<double>(v));
    } else {
        for (const std::string* s : r.texts.inOrder())
            out += '\t' + *s;
    }
    return out;
}

std::string batchError(const std::string& message) {
    return "error\t" + escapedControls(message);
}

} // namespace aqualis::cli
