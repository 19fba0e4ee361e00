#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/bundle/bundledownloadrun.h"
#include "orsk/filemanager/feature/bundle/bundleservices.h"
#include "orsk/filemanager/feature/bundle/bundleuploadrun.h"
#include "orsk/filemanager/feature/bundle/ibundlerunhost.h"
#include "orsk/filemanager/feature/featurekinds.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filesystem/tempfolder.h"
#include "orsk/zip/izip.h"

namespace Orsk::FileManager::Feature {

// Bundles: zip archives carrying instrument files (programs) with every sound they use and a
// "meta.xml" of the dependency structure. An upload gathers the selected files and what
// they depend on into a temporary folder laid out like the archive and zips it; a download
// unpacks an archive and puts its contents into the instrument. An archive is rewritten
// under a temporary name and replaces the old one only when complete.
//
// The feature holds what both directions share: the temporary folder, what the user sees of
// the run, and the unplug heard while archive work or a dialog let events through; each
// direction is a run of its own, which the session's notifications reach while it goes on.
// GUI thread only.
class CBundle : public CBundleFeature, public Zip::IZip, private IBundleRunHost {
public:
    // Which run goes on.
    enum ERunState : int { STATE_IDLE, STATE_UPLOADING, STATE_DOWNLOADING };

    CBundle(ICommandEx* manager, IFeature* handler, const SBundleServices& services);
    ~CBundle() override;

    // CBundleFeature
    EDownloadResult DownloadBundle(CLocalFilePtr bundle, const Protocol::FileTransfer::SFileLocation& target,
                                   CLocalFileCollection& files) override;
    EUploadResult UploadBundle(const std::vector<Protocol::FileTransfer::SFileLocation>& locations,
                               CLocalFilePtr bundle, int bank) override;

    ERunState GetState() const;
    const wxString& GetTempPath() const { return m_tempFolder.GetPath(); }

    // ICallback
    void OnStateChanged(int partition, ICallback::EState state, const wxString& text) override;
    void OnOperationStarted(int partition, EFileOperation operation, const wxString& text) override;
    Progress::EProgressAnswer OnProgress(int partition, EFileOperation operation,
                                         const SQueueProgress& progress) override;
    void OnOperationDone(const SProgressInfo& info) override;

    // CFeatureBase
    void OnReady() override;
    void Finish(const wxString& text) override;
    bool ReportsQueueFailures() const override { return GetState() != STATE_IDLE; }

    // IZip
    Progress::EProgressAnswer OnProgress(double percent) override;

private:
    // IBundleRunHost
    ICommandEx& Manager() const override { return *GetManager(); }
    const SBundleServices& Services() const override { return m_services; }
    void BeginRun() override;
    void EndRun() override;
    void Status(const wxString& text) override;
    void ShowError(const wxString& text, const wxString& title) override;
    void SetProgressMode(bool measurable) override;
    CProgressSteps& Steps() override { return GetSteps(); }
    Progress::EProgressAnswer ReportProgress(double percent) override;
    Progress::EProgressAnswer ShowProgress(double percent) override;
    void ShowProgress(const SQueueProgress& progress) override;
    void RefreshLocations(const std::vector<Protocol::FileTransfer::SFileLocation>& locations) override;
    const wxString& TempPath() const override { return m_tempFolder.GetPath(); }
    bool ClearTempFolder() override;
    Zip::IZip& ArchiveWork() override { return *this; }
    void LetEventsThrough(bool on) override { m_lettingEventsThrough = on; }
    const wxString& Gone() const override { return m_gone; }
    void ForgetGone() override { m_gone.clear(); }
    Prompt::CSameConnection SameConnection() const override { return CFeatureBase::SameConnection(); }

    // A run goes on, or is being prepared.
    bool Busy() const;
    // The run of the direction last asked for; the session's notifications go to it.
    CBundleRun& Current();

    SBundleServices m_services;
    FileSystem::CTempFolder m_tempFolder;
    // A download's wizard and questions, or the writing of an upload's archive, let events
    // through.
    bool m_lettingEventsThrough = false;
    // A run's start is under way, questions that let events through included (an upload
    // asks whether to update an archive before its run is counted as going).
    bool m_starting = false;
    // What the session said when the instrument went while events were let through; empty
    // while it is there.
    wxString m_gone;
    CBundleUploadRun m_upload;
    CBundleDownloadRun m_download;
    CBundleRun* m_current = &m_upload;
};

} // namespace Orsk::FileManager::Feature
