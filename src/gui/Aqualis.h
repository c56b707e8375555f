// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and end of the window program.
#pragma once

namespace aqualis {
class Application;
}

// Creates the window FAQUALIS, runs the message loop until it is closed,
// flushes the diagnostic output and returns the exit code (0).
int RunAqualis(aqualis::Application& app);

// The whole program: the standard descriptors kept (before anything opens
// a file), the application object made from the program's name alone (its
// command line is not read), then RunAqualis.
int AqualisMain(int argc, char** argv);
