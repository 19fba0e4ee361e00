#pragma once

#include "orsk/filemanager/feature/featurekinds.h"
#include "orsk/filemanager/icommand.h"
#include "orsk/filemanager/localfilecollection.h"

namespace Orsk::FileManager::Feature {

class IBankDownloadDialog;

// Puts a set of local files (as a rule a folder) into one bank of a partition, or into
// every bank at once, adding them or replacing what the banks hold. The dialog chooses;
// adding is left to the caller's ordinary download of GetFiles into GetSelectedBank, while
// replacing is queued here as the file manager's bank download. It never runs a step
// machine of its own. GUI thread only.
class CBank : public CBankFeature {
public:
    // dialog (not owned) asks the user.
    CBank(ICommandEx* manager, IFeature* handler, IBankDownloadDialog& dialog);

    EBankResult DownloadBank(const CLocalFileCollection& files, const Protocol::FileTransfer::SFileLocation& target) override;
    // Every bank reads as -1: any bank to the ordinary download.
    int GetSelectedBank() const override { return m_bank == kAllBanks ? -1 : m_bank; }
    const CLocalFileCollection& GetFiles() const override { return m_files; }
    const CLocalFileCollection& GetSourceFiles() const override { return m_source; }

    void OnReady() override {}
    void Finish(const wxString&) override {}
    void OnStateChanged(int, EState, const wxString&) override {}
    void OnOperationStarted(int, EFileOperation, const wxString&) override {}
    Progress::EProgressAnswer OnProgress(int, EFileOperation, const SQueueProgress&) override
    {
        return Progress::PROGRESS_CONTINUE;
    }
    void OnOperationDone(const SProgressInfo&) override {}

private:
    static constexpr int kAllBanks = -2;

    IBankDownloadDialog& m_dialog;
    int m_bank = -1;  // chosen in the last dialog; kAllBanks: every bank
    CLocalFileCollection m_files;
    CLocalFileCollection m_source;
};

} // namespace Orsk::FileManager::Feature
