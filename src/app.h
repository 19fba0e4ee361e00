#pragma once

#include "orsk/application/application.h"
#include "src/commandline/startupoptions.h"

class CFrmMain;

// The program's application object: the framework's start-up, then the dialogs' resource and
// the main window with the options the command line gave.
class CApp : public Orsk::CApplication {
public:
    explicit CApp(SStartupOptions options = {});

    bool OnInit() override;
    int OnExit() override;

    // Makes the main window with its title and menu handler; it becomes the top window.
    CFrmMain* CreateMainWindow(const SStartupOptions& options);
    CFrmMain* GetFrame() const { return m_frame; }

    // The second start's message: "Sorvel is already running.", modal, without parent.
    static void ShowAlreadyRunning();

private:
    const SStartupOptions m_options;
    CFrmMain* m_frame = nullptr;
};
