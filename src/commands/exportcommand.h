#pragma once

#include "src/commands/windowcommand.h"

// File > Export...: the session's export feature writes the sound lists and says how it went.
class CExportCommand : public CWindowCommand {
public:
    explicit CExportCommand(ICommandHost& host);

private:
    void OnExport(wxCommandEvent& event);
};
