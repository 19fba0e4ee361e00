#include "orsk/filesystem/filesystem.h"
#include "orsk/protocolmanager/probelistdialog.h"
#include "src/app.h"
#include "src/protocolsession.h"
#include "src/usbbackendchoice.h"

// The program as started: the USB backend the environment asks for, the session with the
// instrument and the instrument chooser's dialog, then the application.
class CSorvelApp : public CApp {
public:
    bool OnInit() override
    {
        // A virtual instrument keeps its content in the user's data folder, which is named
        // after the application.
        SetAppName(GetName());
        Sorvel::InstallUSBBackendChoice(Orsk::FileSystem::GetUserDataDir() + "/VirtualInstrument");
        Orsk::ProtocolManager::InstallProbeListDialog();
        SetInstrumentSessionMaker(MakeProtocolSessionMaker());
        return CApp::OnInit();
    }
};

wxIMPLEMENT_APP(CSorvelApp);
