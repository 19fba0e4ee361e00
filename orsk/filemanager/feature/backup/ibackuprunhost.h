#pragma once

#include <wx/string.h>

#include "orsk/filemanager/feature/ieventgate.h"
#include "orsk/progress/progressanswer.h"

namespace Orsk::Zip {
class IZip;
}

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Feature {

class CProgressSteps;
struct SBackupServices;
struct SBackupSettings;

// How unpacking the archive into the temporary folder ended; a refusal has been shown.
enum EExtracted { EXTRACTED, EXTRACT_CANCELLED, EXTRACT_REFUSED };

// What a backup or a restore run needs of the feature that holds it: the session, what the
// user sees of the run, the failure the session reported and the archive with its temporary
// folder. GUI thread only.
class IBackupRunHost : public IEventGate {
public:
    virtual ICommandEx& Manager() const = 0;
    virtual const SBackupSettings& Settings() const = 0;
    virtual const SBackupServices& Services() const = 0;

    // The status line; once the instrument went while a step ran, the user reads that
    // instead of how the step then stopped.
    virtual void Status(const wxString& text) = 0;
    virtual void ShowError(const wxString& text, const wxString& title) = 0;
    virtual void SetProgressMode(bool measurable) = 0;
    virtual CProgressSteps& Steps() = 0;
    // Shows percent (0 to 100) of the current step; the progress shown never goes back.
    virtual Progress::EProgressAnswer ReportProgress(double percent) = 0;
    // The progress shown goes back to 0.
    virtual void ResetProgress() = 0;
    // Reports the archive's work and lets events through while it goes on.
    virtual Zip::IZip& ArchiveWork() = 0;
    // A dialog of the run lets events through (IEventGate) while it is shown: the run has no
    // queue of its own meanwhile, so a ready heard then ends someone else's and is no step
    // of the run.

    // Whether a failure or a cancel was reported since ResetError, its text, and whether the
    // user cancelled; whether the instrument went while a step ran.
    virtual bool Aborted() const = 0;
    virtual const wxString& ErrorText() const = 0;
    virtual bool UserCancelled() const = 0;
    virtual bool Disconnected() const = 0;
    virtual void ResetError() = 0;
    // Ends the run: the temporary folder is cleared and the session hears the run is over.
    virtual void EndRun() = 0;

    // The archive chosen for the run, its file name, and the folder its contents are
    // gathered in.
    virtual const wxString& ArchivePath() const = 0;
    virtual const wxString& ArchiveName() const = 0;
    virtual const wxString& TempPath() const = 0;
    virtual bool ClearTempFolder() = 0;
    // Unpacks the archive into the temporary folder and checks it, as the run's next step
    // ("Verifying backup archive..."): no more files than the instrument has places for, made
    // on a product it can go back to, accepted by the model.
    virtual EExtracted ExtractArchive() = 0;
    // Why the last archive that unpacked was refused, as one sentence for the status line:
    // the product it was made on, or the model's own reason; empty where it did not unpack or
    // was accepted.
    virtual const wxString& ArchiveRefusal() const = 0;

protected:
    ~IBackupRunHost() = default;
};

} // namespace Orsk::FileManager::Feature
