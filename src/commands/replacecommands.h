#pragma once

#include "src/commands/windowcommand.h"

// Substitute... and Relink..., from the menu, the toolbar and the pages' own menus, and the
// pages' relink to a row and replace with a file. While the sound library's pane is shown,
// Substitute is the library's: its chosen sound takes the selected one's place.
class CReplaceCommands : public CWindowCommand {
public:
    CReplaceCommands(ICommandHost& host, int substituteTool, int relinkTool);

private:
    void OnSubstitute(wxCommandEvent& event);
    void OnRelink(wxCommandEvent& event);
    void OnPageRelink(wxCommandEvent& event);
    void OnPageReplaceWithFile(wxCommandEvent& event);
};
