// SPDX-License-Identifier: GPL-3.0-or-later
#include "equation/tvpglob.h"

namespace aqualis {

WorkingState& ThreadWorkingState() {
    thread_local WorkingState working;
    return working;
}

} // namespace aqualis
