#include "src/app.h"
#include "src/usbbackendchoice.h"

// The program as started: the USB backend the environment asks for, then the application.
class CSorvelApp : public CApp {
public:
    bool OnInit() override
    {
        Sorvel::InstallUSBBackendChoice();
        return CApp::OnInit();
    }
};

wxIMPLEMENT_APP(CSorvelApp);
