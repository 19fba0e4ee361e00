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
    // A start that cannot take the single-instance lock ends with this text (why, naming the
    // data folder), in a modal box without parent and on the error output, where a start
    // from a shell or a script sees it.
    static void ShowLockRefusal(const wxString& text);

private:
    const SStartupOptions m_options;
    CFrmMain* m_frame = nullptr;
};
