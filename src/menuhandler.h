#pragma once

#include "src/startupoptions.h"

class CNotebook;
class wxMenuBar;

// Enables, disables and checks the main window's commands from the connection state.
class CMenuHandler {
public:
    CMenuHandler(wxMenuBar* menuBar, CNotebook* notebook, const SStartupOptions& options);

    // The start-up adjustment: without the several-instrument switch the File menu loses
    // "Connect Instrument...", "Disconnect Instrument" and the separator above "E&xit";
    // every instrument command starts disabled.
    void BuildMenus();
    // On when an instrument is ready and after a busy period, off when it goes and while an
    // operation runs.
    void EnableCommands(bool enable);
    bool IsEnabled() const { return m_enabled; }
    void SetExportEnabled(bool on) { m_exportEnabled = on; }
    void SetBundleEnabled(bool on) { m_bundleEnabled = on; }
    void SetSoundPartitions(bool on) { m_soundPartitions = on; }

private:
    // The commands that depend on the current partition page. Until the pages exist there is
    // none, and every command that reads a page's features stays off.
    void UpdatePartitionCommands(bool enable);
    // The commands that need a selection on the current page.
    void UpdateSelectionCommands(bool hasSelection);
    void Enable(const char* xrcName, bool enable);

    wxMenuBar* m_menuBar;
    CNotebook* m_notebook;
    SStartupOptions m_options;
    bool m_enabled = false;
    bool m_exportEnabled = false;
    bool m_bundleEnabled = false;
    bool m_soundPartitions = false;
};
