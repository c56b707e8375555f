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
    if (!w.sat) return {};
    return w.sat->liquid.value(q);
}

FieldValue ofVapour(const WaterState& w, Quantity q) {
    if (!w.sat) return {};
    return w.sat->vapour.value(q);
}

FieldValue lineTemperature(const WaterState& w, Quantity) {
    if (!w.sat) return {};
    return w.sat->T;
}

FieldValue lineEvaporation(const WaterState& w, Quantity) {
    if (!w.sat) return {};
    return w.sat->hfg;
}

FieldValue regionCode(const WaterState& w, Quantity) {
    return w.region;
}

FieldValue regionName(const WaterState& w, Quantity) {
    return std::string_view(RegionName(w.region));
}

} // namespace record

bool HasPart(const WaterState& w, Part p) {
    return p == Part::State || w.sat.has_value();
}

namespace {

using Range = std::pair<std::size_t, std::size_t>;

// Where the elements that `in` takes begin and end in `all` ({0, 0} for
// none), and whether every element between them is one of them.
template <typename All, typename In> constexpr Range rangeOf(const All& all, In in) {
    std::size_t begin = all.size(), end = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (in(all[i])) {
            begin = std::min(begin, i);
            end = i + 1;
        }
    return end == 0 ? Range{0, 0} : Range{begin, end};
}

template <typename All, typename In> constexpr bool contiguous(const All& all, In in) {
    const auto [begin, end] = rangeOf(all, in);
    for (std::size_t i = begin; i < end; ++i)
        if (!in(all[i])) return false;
    return true;
}

constexpr auto fieldsOf(Part p) {
    return [p](const RecordField& f) { return f.part == p; };
}

constexpr auto partsInside(Part p) {
    return [p](const PartInfo& inner) { return inner.parent == p && inner.id != p; };
}

// A part's fields follow one another, and so do the parts inside a part:
// FieldsOf and PartsIn are ranges.
constexpr bool partsContiguous() {
    for (const PartInfo& p : kParts)
        if (!contiguous(kRecordFields, fieldsOf(p.id)) || !contiguous(kParts, partsInside(p.id)))
            return false;
    return true;
}
static_assert(partsContiguous());

// Both ranges for every part, once: the writers ask for them at every
// record.
constexpr auto rangesOfEachPart(bool fields) {
    std::array<Range, kParts.size()> out{};
    for (std::size_t i = 0; i < kParts.size(); ++i)
        out[i] = fields ? rangeOf(kRecordFields, fieldsOf(kParts[i].id))
                        : rangeOf(kParts, partsInside(kParts[i].id));
    return out;
}
constexpr auto kFieldRanges = rangesOfEachPart(true);
constexpr auto kInnerParts = rangesOfEachPart(false);

// The saturated phases carry the same fields, so that one class of them
// serves both.
constexpr bool phasesAlike() {
    const auto [l0, l1] = kFieldRanges[static_cast<std::size_t>(Part::Liquid)];
    const auto [v0, v1] = kFieldRanges[static_cast<std::size_t>(Part::Vapour)];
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
    const auto [begin, end] = kFieldRanges[static_cast<std::size_t>(p)];
    return std::span(kRecordFields).subspan(begin, end - begin);
}

std::span<const PartInfo> PartsIn(Part p) {
    const auto [begin, end] = kInnerParts[static_cast<std::size_t>(p)];
    return std::span(kParts).subspan(begin, end - begin);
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
