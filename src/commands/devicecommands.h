#pragma once

#include "src/commandline/startupoptions.h"
#include "src/commands/windowcommand.h"

// File > Connect Instrument... and Disconnect Instrument, which exist only where several
// instruments may be chosen.
class CDeviceCommands : public CWindowCommand {
public:
    // The options are the window's, read when a command comes: they may be set after the
    // commands are made.
    CDeviceCommands(ICommandHost& host, const SStartupOptions& options);

private:
    void OnSelectDevice(wxCommandEvent& event);
    void OnDisconnectDevice(wxCommandEvent& event);

    const SStartupOptions& m_options;
};
