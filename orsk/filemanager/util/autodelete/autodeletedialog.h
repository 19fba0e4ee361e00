#pragma once

#include <wx/dialog.h>

#include "orsk/filemanager/util/autodelete/iautodelete.h"
#include "orsk/filemanager/util/soundtransfer/restore.h"
#include "orsk/filemanager/util/soundtransfer/suggestedfilelist.h"

namespace Orsk::Prompt {
class ILauncher;
}

namespace Orsk::FileManager::Util {

class CAutoDeletePage;

// Asks whether the suggested sounds may be removed so that the missing ones can be
// restored. ShowModal answers wxID_OK when they are to be removed, wxID_CANCEL otherwise
// (also for the manual option). Its list button opens the report of its own copy of the
// list.
class CAutoDeleteDialog : public wxDialog, public IAutoDelete {
public:
    enum EControl : int { ID_CANCEL_BUTTON = 0, ID_OK_BUTTON = 1, ID_LIST_BUTTON = 2 };

    CAutoDeleteDialog(wxWindow* parent, ICommandEx& command, Prompt::ILauncher& launcher, const CSuggestedFileList& list,
                      const wxString& itemNoun, const wxString& dependencyNouns);

    void OnSpaceChecked(bool enough) override;
    void OnOptionChanged() override;

    CAutoDeletePage* GetPage() const { return m_page; }

private:
    void UpdateButtons();

    ICommandEx& m_command;
    Prompt::ILauncher& m_launcher;
    CSuggestedFileList m_list;
    CAutoDeletePage* m_page = nullptr;
    bool m_okAllowed = true;
};

// The restore's question before it removes sounds for space, as this dialog over parent.
CRestore::AskRemovals AskRemovalsInDialog(wxWindow* parent, ICommandEx& command, Prompt::ILauncher& launcher);

} // namespace Orsk::FileManager::Util
