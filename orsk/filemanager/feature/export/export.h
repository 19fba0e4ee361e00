#pragma once

#include <functional>

#include <wx/datetime.h>
#include <wx/string.h>

#include "orsk/filemanager/feature/featurekinds.h"

namespace Orsk::Prompt {
class IPrompt;
}

namespace Orsk::FileManager::Feature {

// The export of sound lists: after the user chose a folder, the instrument's partitions are
// read again and every listed partition's sound list is written into the folder
// (CSoundListExport). GUI thread only.
class CExport : public CExportFeature {
public:
    enum EState : int {
        STATE_IDLE = 0,
        STATE_SYNC = 1,
        STATE_WRITING = 2,
        STATE_SYNC_REFUSED = 3,  // idle: the last synchronisation was refused
    };

    // today gives the day the lists are dated.
    CExport(ICommandEx* manager, IFeature* handler, Prompt::IPrompt& prompt,
            std::function<wxDateTime()> today = [] { return wxDateTime::Today(); });

    // CExportFeature
    EExportResult Export() override;
    EState GetState() const { return m_state; }
    const wxString& GetFolder() const { return m_folder; }

    // ICallback
    void OnStateChanged(int, ICallback::EState, const wxString&) override {}
    void OnOperationStarted(int, EFileOperation, const wxString&) override {}
    Progress::EProgressAnswer OnProgress(int partition, EFileOperation operation,
                                         const SQueueProgress& progress) override;
    void OnOperationDone(const SProgressInfo&) override {}

    // CFeatureBase
    void OnReady() override;
    // A failed synchronisation ends the run without writing lists from stale contents.
    void Finish(const wxString& text) override;

private:
    void WriteLists();
    Progress::EProgressAnswer ReportProgress(double percent);

    Prompt::IPrompt& m_prompt;
    std::function<wxDateTime()> m_today;
    EState m_state = STATE_IDLE;
    wxString m_folder;
};

} // namespace Orsk::FileManager::Feature
