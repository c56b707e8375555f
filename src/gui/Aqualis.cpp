// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and end: keep the standard descriptors, initialise, create the
// window FAQUALIS and the windows beside it, run the message loop until the window closes, flush
// the diagnostic output, exit with 0.
#include "Aqualis.h"

#include "Application.h"
#include "CompanionWindows.h"
#include "Unittvp.h"
#include "platform/descriptors.h"
#include "platform/diag.h"
#include "text/errors.h"

int RunAqualis(aqualis::Application& app) {
    TFAQUALIS window;
    FAQUALIS = &window;
    new aqualis::CompanionWindows(window); // the window's child
    window.show();
    const int code = app.exec();
    FAQUALIS = nullptr;
    try {
        aqualis::diag::flush();
    } catch (const aqualis::Error&) {
        // The window is gone: there is no one left to tell.
    }
    return code;
}

int AqualisMain(int argc, char** argv) {
    aqualis::platform::ReserveStandardDescriptors();
    aqualis::Application app(argc > 0 ? argv[0] : nullptr);
    return RunAqualis(app);
}
