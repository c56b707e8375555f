// SPDX-License-Identifier: GPL-3.0-or-later
// The window program's main(): all of it is in the start-up module.
#include "Aqualis.h"

int main(int argc, char** argv) {
    return AqualisMain(argc, argv);
}
