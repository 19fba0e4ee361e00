#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/ieventgate.h"
#include "orsk/progress/progressanswer.h"
#include "orsk/prompt/sameconnection.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::Zip {
class IZip;
}
namespace Orsk::FileManager {
class ICommandEx;
struct SQueueProgress;
}

namespace Orsk::FileManager::Feature {

class CProgressSteps;
struct SBundleServices;

// What a bundle download or upload needs of the feature that holds it: the session, what
// the user sees of the run, the temporary folder the archive is unpacked into or gathered
// in, and whether the instrument went while archive work or a dialog let events through.
// GUI thread only.
class IBundleRunHost : public IEventGate {
public:
    virtual ICommandEx& Manager() const = 0;
    virtual const SBundleServices& Services() const = 0;

    // The session hears the run begin, and end (the progress is then no longer measured).
    virtual void BeginRun() = 0;
    virtual void EndRun() = 0;
    virtual void Status(const wxString& text) = 0;
    virtual void ShowError(const wxString& text, const wxString& title) = 0;
    virtual void SetProgressMode(bool measurable) = 0;
    virtual CProgressSteps& Steps() = 0;
    // percent of the current step, placed on the whole run.
    virtual Progress::EProgressAnswer ReportProgress(double percent) = 0;
    // percent of the whole run, as it is.
    virtual Progress::EProgressAnswer ShowProgress(double percent) = 0;
    // A progress record of the run's own, such as the sound library's restores.
    virtual void ShowProgress(const SQueueProgress& progress) = 0;
    virtual void RefreshLocations(const std::vector<Protocol::FileTransfer::SFileLocation>& locations) = 0;

    // The folder the archive's contents lie in while a run goes on; false when it cannot be
    // emptied.
    virtual const wxString& TempPath() const = 0;
    virtual bool ClearTempFolder() = 0;
    // Reports the archive's work and lets events through while it goes on.
    virtual Zip::IZip& ArchiveWork() = 0;
    // Archive work and dialogs let events through (IEventGate): an unplug meanwhile is kept,
    // for the run to end once they return, rather than ending it under them.
    // What the session said when the instrument went while events were let through; empty
    // while it is there.
    virtual const wxString& Gone() const = 0;
    virtual void ForgetGone() = 0;
    // The connection as it is now: a run takes it as it begins, and nothing it read from
    // the instrument holds once another one, or none, is connected.
    virtual Prompt::CSameConnection SameConnection() const = 0;

protected:
    ~IBundleRunHost() = default;
};

} // namespace Orsk::FileManager::Feature
