// SPDX-License-Identifier: GPL-3.0-or-later
#include "equation/PropRequest.h"

#include "equation/CollectState.h"
#include "equation/Constants.h"
#include "equation/tvp03.h"
#include "platform/numtext.h"

#include <stdexcept>

namespace aqualis {

namespace {

using constants::kHighestPressure;
using constants::kHighestTemperature;

double readBox(const std::string& text, char separator) {
    return text::storeDouble(text::readNumber(text, separator));
}

} // namespace

std::string& ResultTexts::of(Quantity q) {
    return const_cast<std::string&>(static_cast<const ResultTexts*>(this)->of(q));
}

const std::string& ResultTexts::of(Quantity q) const {
    switch (q) {
    case Quantity::v:
        return Ev;
    case Quantity::T:
        return ET;
    case Quantity::p:
        return Ep;
    case Quantity::u:
        return eu;
    case Quantity::h:
        return Eh;
    case Quantity::s:
        return Es;
    case Quantity::ex:
        return Eex;
    case Quantity::x:
        return ETit;
    default:
        throw std::logic_error("no box shows " + std::string(info(q).key));
    }
}

std::array<const std::string*, 8> ResultTexts::inOrder() const {
    std::array<const std::string*, 8> out{};
    for (int i = 0; i < 8; ++i)
        out[i] = &of(quantities::kWindowResults[i]);
    return out;
}

std::array<long double, 8> DisplayValues(const TStateVector& v) {
    std::array<long double, 8> out{};
    for (int i = 0; i < 8; ++i) {
        const Quantity q = quantities::kWindowResults[i];
        out[i] = toWindowUnit(q, v[info(q).element]);
    }
    return out;
}

RequestResult RunPropertyRequest(const RequestTexts& in, char separator, RequestDetail detail) {
    RequestResult out;
    const std::int32_t option = text::readInteger(in.Opcao);

    TStateVector& v = out.state; // zero-filled
    v[kPressure] =
        text::storeDouble(fromWindowUnit(Quantity::p, text::readNumber(in.Ep, separator)));
    if (v[kPressure] > kHighestPressure) v[kPressure] = kHighestPressure;
    v[kTemperature] = readBox(in.ET, separator);
    if (v[kTemperature] > kHighestTemperature) v[kTemperature] = kHighestTemperature;
    v[kEnthalpy] = readBox(in.Eh, separator);
    v[kEntropy] = readBox(in.Es, separator);
    v[kQuality] = readBox(in.ETit, separator);

    out.option = option;
    out.request = v;
    // The window's requests share their thread's working state, as its
    // presses of PROP follow one another.
    WorkingState& ws = ThreadWorkingState();
    DetermineState(ws, option, out.region, v);
    if (detail == RequestDetail::CompleteState)
        out.complete = CollectState(ws, Computed{}, v, out.region);

    // Written in order, each from its value in extended precision.
    const std::array<long double, 8> shown = DisplayValues(v);
    for (int i = 0; i < 8; ++i)
        out.texts.of(quantities::kWindowResults[i]) = text::formatE(shown[i], separator);
    return out;
}

} // namespace aqualis
