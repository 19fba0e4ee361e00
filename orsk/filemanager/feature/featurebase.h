#pragma once

#include <wx/string.h>

#include "orsk/filemanager/endcheck/endcheckresult.h"
#include "orsk/filemanager/endcheck/expectedend.h"
#include "orsk/filemanager/endcheck/instrumentstate.h"
#include "orsk/filemanager/feature/progresssteps.h"
#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/icommand.h"
#include "orsk/prompt/sameconnection.h"

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Feature {

class IFeature;

// A long-running operation of several file commands (backup, bundles, replace, export,
// program conversion, bank download). Its entry point issues the first commands and calls
// IFeature::Begin; while it runs, the session sends it the file layer's notifications
// and calls OnReady whenever its queue has drained; the feature takes its next step or
// ends the run with exactly one IFeature::End. GUI thread only.
class CFeatureBase : public ICallback {
public:
    CFeatureBase(ICommandEx* manager, IFeature* handler) : m_manager(manager), m_handler(handler) {}
    CFeatureBase(const CFeatureBase&) = delete;
    CFeatureBase& operator=(const CFeatureBase&) = delete;

    // The words that open a run's failure when the instrument differs from its end.
    static wxString EndDiffers(const EndCheck::CEndCheckResult& result);

    // The session is idle again after the feature's commands.
    virtual void OnReady() = 0;
    // The session starts running a request queue while this feature is active.
    virtual void OnQueueStarted() {}
    // The instrument went away while this feature was active; the feature is deleted
    // right afterwards.
    virtual void OnDisconnected() {}
    // Ends the run because a queued request failed with this text.
    virtual void Finish(const wxString& text) = 0;
    // Whether a failure of the run's queue is shown by the feature itself when it hears the
    // queue end, so that the session does not show it a second time.
    virtual bool ReportsQueueFailures() const { return false; }

    // A feature follows its own commands, not the live picture of the partitions.
    void OnPartitionUpdated(int, EResultKind, const Protocol::FileTransfer::SPartitionInfo&,
                            const Protocol::FileTransfer::CFileMap&, const wxString&, bool) override
    {
    }
    void OnFileChanged(int, const Protocol::FileTransfer::CFile&) override {}

protected:
    ICommandEx* GetManager() const { return m_manager; }
    // The connection as it is now, to be asked once the user has answered a question.
    Prompt::CSameConnection SameConnection() const;
    // Whether the instrument a question was about (the connection taken before it) is still
    // the connected one. When it is not, the answer is void, whatever it was (the dialog may
    // have been closed by the disconnection): nothing of it may reach the instrument
    // connected now, and the user reads once, under the caption, that nothing was done.
    bool SameInstrument(const Prompt::CSameConnection& connection, const wxString& text, const wxString& caption);
    IFeature* GetHandler() const { return m_handler; }
    // The weighted progress of the running step machine.
    CProgressSteps& GetSteps() { return m_steps; }

    // Asks the session to read every partition afresh, the first step of a run, and begins
    // the run (IFeature::Begin, once per run). The session refuses while it runs a queue of
    // its own, such as the re-reading of what the instrument reported changed; that queue
    // always ends with OnReady, so the run waits for it, begun, and the feature calls this
    // again from OnReady while IsWaitingForSync. RESULT_SUCCESS while synchronising or
    // waiting; otherwise the session's refusal, with the run no longer waiting and begun only
    // if it was before.
    ICommand::EResult Synchronise();
    // The run waits for the session's own queue to end; what that queue reports (progress,
    // failures) is not the run's.
    bool IsWaitingForSync() const { return m_syncWaiting; }
    // The run has ended while it waited.
    void StopWaitingForSync() { m_syncWaiting = false; }

    // The end check of a run. The instrument as the session holds it, taken before the run
    // plans (the state its expected end starts from).
    EndCheck::CInstrumentState ReadInstrument() const;
    // Lists every partition again, so that CompareEnd sees the instrument as it is once
    // OnReady comes. RESULT_SUCCESS while the listing runs; else the session's refusal.
    ICommand::EResult ListForEndCheck();
    // The partitions as just listed against the end the run had to reach.
    EndCheck::CEndCheckResult CompareEnd(const EndCheck::CExpectedEnd& end) const;

private:
    ICommandEx* m_manager;
    IFeature* m_handler;
    CProgressSteps m_steps;
    bool m_syncWaiting = false;
};

} // namespace Orsk::FileManager::Feature
