#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/bundle/bundlefiletree.h"
#include "orsk/filemanager/feature/bundle/bundlerun.h"
#include "orsk/filemanager/feature/bundle/bundleuploadplan.h"
#include "orsk/filemanager/feature/featurekinds.h"

namespace Orsk::FileManager::Feature {

// A bundle upload: the selected files and everything they depend on are fetched from the
// instrument into the temporary folder, laid out as the archive holds them, and zipped with
// the meta document. An archive that exists is updated: its files the instrument holds
// unchanged are not fetched again, and the new archive replaces the old one only when
// complete. GUI thread only.
class CBundleUploadRun final : public CBundleRun {
public:
    enum ERunState : int {
        STATE_IDLE,
        STATE_QUERYING,   // the dependency lists of the selection are read
        STATE_UPLOADING,  // the files are fetched
        STATE_UPLOADED,   // every file has arrived: the bundle is written at the next OnReady
        STATE_CANCELLED,  // ends at the next OnReady
        STATE_FAILING,    // fails at the next OnReady
    };
    using EResult = CBundleFeature::EUploadResult;

    explicit CBundleUploadRun(IBundleRunHost& host);

    // Starts the upload of the files at locations (at least one; of bank, or -1) into the
    // bundle file.
    EResult Start(const Locations& locations, CLocalFilePtr bundle, int bank);
    ERunState GetState() const { return m_state; }

private:
    // CBundleRun
    EPhase Phase() const override;
    void EnterCancelled() override { m_state = STATE_CANCELLED; }
    void EnterFailing() override { m_state = STATE_FAILING; }
    void OnDone(const SProgressInfo& info) override;
    void Step() override;
    void ResetRun() override;
    wxString FailureTitle() const override { return "Bundle Upload Failed"; }

    // Whether the user lets an existing bundle of that file name be updated.
    bool AcceptUpdate();
    // The old archive is unpacked and read, to be updated.
    EResult ReadOldArchive();
    void ProcessDependencies(const SFileLocation& location);
    void StartUpload();
    // The selection's dependencies, the selection whole, fitting the bundle and accepted with
    // what it lacks; else false with the run ended.
    bool CheckSelection(std::vector<CBundleFileTree::CNode*>& dependencies);
    EResult UploadFiles(const std::vector<CBundleFileTree::CNode*>& nodes);
    void OnFileUploaded(const SFileLocation& location, const wxString& localPath);
    void WriteBundle();
    // Every file of the tree lies in the temporary folder; else the run fails.
    bool CheckArchive(const CBundleFileTree& tree);

    ERunState m_state = STATE_IDLE;
    std::unique_ptr<CBundleFileTree> m_tree;
    std::unique_ptr<CBundleFileTree> m_oldTree;
    bool m_update = false;
    int m_srcBank = -1;
    int m_pendingTransfers = 0;
    CBundleUploadPlan m_plan;
};

} // namespace Orsk::FileManager::Feature
