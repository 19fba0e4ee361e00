/*
 * Runs an export as a small state machine. Export asks for a folder and requests a
 * synchronisation; OnReady writes the lists once that is over, and Finish ends the run if it
 * failed. m_state decides which callbacks count, so those arriving outside a run have no effect.
 */
#include "orsk/filemanager/feature/export/export.h"

#include <algorithm>

#include "orsk/filemanager/feature/ifeature.h"
#include "orsk/filemanager/feature/export/soundlist.h"
#include "orsk/filemanager/feature/export/soundlistexport.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/prompt/iprompt.h"

namespace Orsk::FileManager::Feature {

CExport::CExport(ICommandEx* manager, IFeature* handler, Prompt::IPrompt& prompt, std::function<wxDateTime()> today)
    : CExportFeature(manager, handler), m_prompt(prompt), m_today(std::move(today))
{
    for (int index = 0; index < manager->GetPartitionCount(); ++index)
        if (CSoundList(*manager, index).IsListed())
            manager->AddCallback(index, this);
}

CExport::EExportResult CExport::Export()
{
    // STATE_SYNC_REFUSED only remembers how the last run ended, so a new run may start from it.
    if (m_state != STATE_IDLE && m_state != STATE_SYNC_REFUSED)
        return EXPORT_BUSY;
    Prompt::SFolderChoice choice;
    choice.title = "Please select the folder where the exported sound lists will be placed.";
    choice.folder = GetManager()->GetWorkingFolder();
    wxString folder;
    if (!m_prompt.ChooseFolder(choice, folder) || folder.empty())
        return EXPORT_CANCELLED;
    m_folder = folder;
    GetManager()->SetWorkingFolder(folder);
    GetSteps().Reset();
    GetSteps().AddStep(100);
    GetSteps().AddStep(10);
    ReportProgress(0);
    GetHandler()->SetStatusText(this, "Synchronizing...");
    if (const ICommand::EResult refused = Synchronise()) {
        m_state = STATE_SYNC_REFUSED;
        GetHandler()->SetStatusText(this, "Unable to sync: " + GetManager()->GetResultText(refused));
        return EXPORT_REFUSED;
    }
    m_state = STATE_SYNC;
    return EXPORT_STARTED;
}

Progress::EProgressAnswer CExport::ReportProgress(double percent)
{
    SQueueProgress record;
    // Clamped before and after the mapping, so the handler gets 0 to 100 whatever the operation
    // reports.
    record.overallPercent = record.stepPercent = std::clamp(GetSteps().Map(std::clamp(percent, 0.0, 100.0)), 0.0, 100.0);
    return GetHandler()->Progress(this, record);
}

Progress::EProgressAnswer CExport::OnProgress(int, EFileOperation, const SQueueProgress& progress)
{
    return m_state == STATE_SYNC ? ReportProgress(progress.overallPercent) : Progress::PROGRESS_CONTINUE;
}

void CExport::OnReady()
{
    if (m_state != STATE_SYNC)
        return;
    // The synchronisation was put off, so this is the moment to ask again; the lists wait for a
    // later OnReady. A refusal clears the waiting mark in Synchronise, so the guard in Finish lets
    // it through.
    if (IsWaitingForSync()) {
        if (const ICommand::EResult refused = Synchronise())
            Finish(GetManager()->GetResultText(refused));
        return;
    }
    // Set before the lists are written: while an overwrite question is open, Export answers
    // EXPORT_BUSY and another OnReady returns at once.
    m_state = STATE_WRITING;
    GetSteps().NextStep();
    WriteLists();
}

void CExport::Finish(const wxString& text)
{
    // A failure of the session's own work, while the run waits for it, is not the run's.
    if ((m_state != STATE_SYNC && m_state != STATE_WRITING) || IsWaitingForSync())
        return;
    // Leaves the run before End is called, so a Finish coming from within End stops at the guard.
    m_state = STATE_SYNC_REFUSED;
    GetHandler()->End(this);
    GetHandler()->SetStatusText(this, "Unable to sync: " + text);
}

void CExport::WriteLists()
{
    GetHandler()->SetStatusText(this, "Exporting...");
    const CSoundListExport::SOutcome outcome = CSoundListExport(*GetManager(), m_prompt).Write(m_folder, m_today());
    GetHandler()->SetStatusText(this, outcome.GetStatusText());
    // The message is also empty after a cancel, so only the status text tells of it.
    if (!outcome.GetErrorMessage().empty())
        GetHandler()->ShowError(this, outcome.GetErrorMessage(), "Sound List Export Failed");
    ReportProgress(100);
    // Idle before End, so a handler that starts the next export from there is not told it is busy.
    m_state = STATE_IDLE;
    GetHandler()->End(this);
}

} // namespace Orsk::FileManager::Feature
