// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/Record.h"

#include <algorithm>
#include <stdexcept>

namespace aqualis {

namespace record {

FieldValue ofState(const WaterState& w, Quantity q) {
    if (const auto v = w.value(q)) return *v;
    return {};
}

FieldValue ofLiquid(const WaterState& w, Quantity q) {
    return w.sat.liquid.value(q);
}

FieldValue ofVapour(const WaterState& w, Quantity q) {
    return w.sat.vapour.value(q);
}

FieldValue lineTemperature(const WaterState& w, Quantity) {
    return w.sat.T;
}

FieldValue lineEvaporation(const WaterState& w, Quantity) {
    return w.sat.hfg;
}

FieldValue regionCode(const WaterState& w, Quantity) {
    return w.region;
}

FieldValue regionName(const WaterState& w, Quantity) {
    return std::string_view(RegionName(w.region));
}

} // namespace record

namespace {

// Where a part's fields begin and end in kRecordFields; constexpr, so that
// a part whose fields were not contiguous would not compile.
constexpr std::pair<std::size_t, std::size_t> rangeOf(Part p) {
    std::size_t begin = kRecordFields.size(), end = 0;
    for (std::size_t i = 0; i < kRecordFields.size(); ++i)
        if (kRecordFields[i].part == p) {
            begin = std::min(begin, i);
            end = i + 1;
        }
    return {begin, std::max(begin, end)};
}

constexpr bool contiguous(Part p) {
    const auto [begin, end] = rangeOf(p);
    for (std::size_t i = begin; i < end; ++i)
        if (kRecordFields[i].part != p) return false;
    return true;
}

constexpr bool partsContiguous() {
    for (const PartInfo& p : kParts)
        if (!contiguous(p.id)) return false;
    // And the parts inside each part follow one another.
    for (const PartInfo& outer : kParts) {
        bool seen = false, ended = false;
        for (const PartInfo& p : kParts) {
            const bool inside = p.parent == outer.id && p.id != outer.id;
            if (inside && ended) return false;
            if (seen && !inside) ended = true;
            seen = seen || inside;
        }
    }
    return true;
}
static_assert(partsContiguous());

// The saturated phases carry the same fields, so that one class of them
// serves both.
constexpr bool phasesAlike() {
    const auto [l0, l1] = rangeOf(Part::Liquid);
    const auto [v0, v1] = rangeOf(Part::Vapour);
    if (l1 - l0 != v1 - v0) return false;
    for (std::size_t i = 0; i < l1 - l0; ++i)
        if (kRecordFields[l0 + i].name != kRecordFields[v0 + i].name ||
            kRecordFields[l0 + i].nullable != kRecordFields[v0 + i].nullable)
            return false;
    return true;
}
static_assert(phasesAlike());

} // namespace

std::span<const RecordField> FieldsOf(Part p) {
    const auto [begin, end] = rangeOf(p);
    return std::span(kRecordFields).subspan(begin, end - begin);
}

std::span<const PartInfo> PartsIn(Part p) {
    std::size_t begin = kParts.size(), end = 0;
    for (std::size_t i = 0; i < kParts.size(); ++i)
        if (kParts[i].parent == p && kParts[i].id != p) {
            begin = std::min(begin, i);
            end = i + 1;
        }
    return std::span(kParts).subspan(std::min(begin, end), end > begin ? end - begin : 0);
}

const RecordField& FieldOf(Part p, Quantity q) {
    for (const RecordField& f : FieldsOf(p))
        if (f.kind == FieldKind::Number && f.quantity == q && f.name == info(q).key) return f;
    throw std::logic_error(std::string("the record's ") + std::string(info(p).key) + " has no " +
                           std::string(info(q).key));
}

std::string FieldKey(const RecordField& f) {
    std::string key(f.name);
    for (Part p = f.part; p != Part::State; p = info(p).parent)
        key = std::string(info(p).key) + "." + key;
    return key;
}

std::string_view DescriptionOf(const RecordField& f) {
    return f.description.empty() ? info(f.quantity).description : f.description;
}

std::string_view LabelOf(const RecordField& f) {
    return f.label.empty() ? info(f.quantity).name : f.label;
}

} // namespace aqualis
