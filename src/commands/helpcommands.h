#pragma once

#include "src/commands/windowcommand.h"

// The Help menu's information boxes: About and the open-source components.
class CHelpCommands : public CWindowCommand {
public:
    explicit CHelpCommands(ICommandHost& host);

private:
    void OnAbout(wxCommandEvent& event);
    void OnOpenSourceComponents(wxCommandEvent& event);
};
