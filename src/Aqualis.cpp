// Start-up and end: initialise, create the window FAQUALIS, run the message
// loop until the window closes, flush the diagnostic output, exit with 0.
#include "Aqualis.h"

#include "Unittvp.h"
#include "platform/application.h"
#include "platform/diag.h"
#include "platform/errors.h"

int RunAqualis(aqualis::Application& app) {
    TFAQUALIS window;
    FAQUALIS = &window;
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

#ifndef AQUALIS_NO_MAIN
int main(int argc, char** argv) {
    aqualis::Application app(argc, argv);
    return RunAqualis(app);
}
#endif
