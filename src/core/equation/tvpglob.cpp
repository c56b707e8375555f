// SPDX-License-Identifier: GPL-3.0-or-later
#include "equation/tvpglob.h"

namespace aqualis {

thread_local std::int32_t Region = 0;
thread_local std::int32_t Option = 0;
thread_local std::array<double, 2> Target = {};
thread_local TStateVector State = {};
thread_local TStateVector SatLiquid = {};
thread_local TStateVector SatVapour = {};
thread_local double TSat = 0;

} // namespace aqualis
