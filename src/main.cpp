#include "orsk/filesystem/filesystem.h"
#include "src/app.h"
#include "src/usbbackendchoice.h"

// The program as started: the USB backend the environment asks for, then the application.
class CSorvelApp : public CApp {
public:
    bool OnInit() override
    {
        // A virtual instrument keeps its content in the user's data folder, which is named
        // after the application.
        SetAppName(GetName());
        Sorvel::InstallUSBBackendChoice(Orsk::FileSystem::GetUserDataDir() + "/VirtualInstrument");
        return CApp::OnInit();
    }
};

wxIMPLEMENT_APP(CSorvelApp);
