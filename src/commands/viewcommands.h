#pragma once

#include "src/commands/windowcommand.h"

class CViewPanes;

// The View menu's switches and their toolbar buttons: Info, the sound library, the second
// list, Organize, Auto Select and the downloads pane; and the commands that give the keyboard
// to the categories, the sound library or the instrument's list. The switches change the
// window's panes, so this command works on them.
class CViewCommands : public CWindowCommand {
public:
    // The tool ids: Info, the sound library, the second list, Organize, Auto Select.
    struct STools {
        int info;
        int soundLibrary;
        int dualView;
        int organize;
        int autoSelect;
    };

    CViewCommands(ICommandHost& host, CViewPanes& panes, const STools& tools);

private:
    void OnInspector(wxCommandEvent& event);
    void OnToolInspector(wxCommandEvent& event);
    void OnSoundLibrary(wxCommandEvent& event);
    void OnToolSoundLibrary(wxCommandEvent& event);
    void OnDualView(wxCommandEvent& event);
    void OnToolDualView(wxCommandEvent& event);
    void OnOrganize(wxCommandEvent& event);
    void OnToolOrganize(wxCommandEvent& event);
    void OnAutoSelect(wxCommandEvent& event);
    void OnToolAutoSelect(wxCommandEvent& event);
    void OnDownloads(wxCommandEvent& event);
    void OnFocusCategory(wxCommandEvent& event);
    void OnFocusSoundLibrary(wxCommandEvent& event);
    void OnFocusInstrument(wxCommandEvent& event);

    CViewPanes& m_panes;
};
