// Start-up and end of the window program.
#pragma once

namespace aqualis {
class Application;
}

// Creates the window FAQUALIS, runs the message loop until it is closed,
// flushes the diagnostic output and returns the exit code (0).
int RunAqualis(aqualis::Application& app);
