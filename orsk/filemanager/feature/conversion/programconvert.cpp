/*
 * Runs one conversion as a state machine driven by the queue's callbacks. Convert starts a
 * synchronisation, and the next OnReady calls Run, which plans the programs, queues them inside a
 * snapshot and commits it. OnOperationDone counts the results down; once all are in, OnReady has
 * the instrument listed again, and the OnReady after that compares it with the end state expected
 * in m_end. Done and Fail both return to STATE_IDLE, in which the callbacks ignore whatever else
 * arrives.
 */
#include "orsk/filemanager/feature/conversion/programconvert.h"

#include "orsk/filemanager/feature/ifeature.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/filemanager/util/transfercheck/conversionplan.h"
#include "orsk/prompt/iprompt.h"

namespace Orsk::FileManager::Feature {

namespace {

// The end check's notes, each a sentence of its own, on the one status line.
wxString OneLine(wxString text)
{
    text.Replace("\n", " ");
    return text;
}

} // namespace

CProgramConvert::CProgramConvert(ICommandEx* manager, IFeature* handler, Prompt::IPrompt& prompt)
    : CProgramConvertFeature(manager, handler), m_prompt(prompt)
{
}

// Leaves m_state alone: callers set STATE_IDLE themselves where a run was under way.
void CProgramConvert::Clear()
{
    m_pending = 0;
    m_failure.clear();
    m_converted.clear();
    m_partitions.clear();
    m_end.reset();
    GetSteps().Reset();
    StopWaitingForSync();
}

CProgramConvert::EConvertResult CProgramConvert::Convert(const std::vector<uint32_t>& partitions)
{
    if (partitions.empty())
        return CONVERT_NOTHING_GIVEN;
    // A run in progress keeps its partitions and counters, because this test comes before Clear.
    if (m_state != STATE_IDLE)
        return CONVERT_BUSY;
    Clear();
    // One step for the synchronisation and one for the conversion; Run moves on with NextStep, and
    // OnProgress maps the queue's percentage through them.
    GetSteps().AddStep(2);
    GetSteps().AddStep(10);
    m_partitions = partitions;
    // Any non-zero result is a refusal. The state is still idle here, so the handler gets a status
    // text but no End.
    if (const ICommand::EResult refused = Synchronise()) {
        GetHandler()->SetStatusText(this, "Unable to synchronize: " + GetManager()->GetResultText(refused));
        Clear();
        return CONVERT_SYNC_REFUSED;
    }
    m_state = STATE_SYNC;
    GetHandler()->SetStatusText(this, "Synchronizing...");
    return CONVERT_STARTED;
}

// A lost connection ends the run at once, even while it waits for a synchronisation; a mere
// failure goes through Finish, which lets it pass during that wait.
void CProgramConvert::OnStateChanged(int, ICallback::EState state, const wxString& text)
{
    if (m_state == STATE_IDLE)
        return;
    if (state == ICallback::STATE_DISCONNECTED)
        Fail(text);
    else if (state == ICallback::STATE_FAILED)
        Finish(text);
}

void CProgramConvert::OnOperationStarted(int, EFileOperation operation, const wxString&)
{
    if (m_state == STATE_IDLE || operation != OPERATION_CONVERT)
        return;
    GetHandler()->SetStatusText(this, "Converting...");
    GetHandler()->SetProgressMode(this, GetManager()->IsOperationSupported(OPERATION_CONVERT));
}

Progress::EProgressAnswer CProgramConvert::OnProgress(int, EFileOperation, const SQueueProgress& progress)
{
    // Without a run the progress belongs to other work, which must not be stopped from here.
    if (m_state == STATE_IDLE)
        return Progress::PROGRESS_CONTINUE;
    SQueueProgress record;
    record.overallPercent = record.stepPercent = GetSteps().Map(progress.overallPercent);
    return GetHandler()->Progress(this, record);
}

// With three programs queued m_pending goes 3, 2, 1, 0, and the last report, good or bad, moves
// the state to STATE_CONVERTED. Only the first failure's text is kept.
void CProgramConvert::OnOperationDone(const SProgressInfo& info)
{
    if (m_state == STATE_IDLE || info.operation != OPERATION_CONVERT)
        return;
    // Later results cannot undo the cancellation, as the countdown changes the state only from
    // STATE_CONVERTING. The run itself ends at the next OnReady.
    if (info.result == RESULT_KIND_CANCELLED) {
        m_state = STATE_CANCELLED;
        return;
    }
    // A failed program counts as reported too, so that the run ends instead of waiting for
    // a result that will not come; it ends as a failure with the first text.
    if (info.result != RESULT_KIND_SUCCESS && m_failure.empty())
        m_failure = info.message.empty() ? wxString("Conversion failed.") : info.message;
    if (info.result == RESULT_KIND_SUCCESS)
        m_converted.push_back(info.location);
    if (--m_pending <= 0 && m_state == STATE_CONVERTING) {
        m_pending = 0;
        m_state = STATE_CONVERTED;
    }
}

// Each state that waits for the queue goes on from here. STATE_CONVERTING has no case of its own:
// it is left through OnOperationDone.
void CProgramConvert::OnReady()
{
    switch (m_state) {
    case STATE_SYNC:
        // While the run still waits, this call only starts the synchronisation; if that is
        // accepted, the state stays STATE_SYNC and a later OnReady gets to Run.
        if (!IsWaitingForSync()) {
            Run();
        } else if (const ICommand::EResult refused = Synchronise()) {
            // Begun while it waited: the run ends as a refused one does.
            m_state = STATE_IDLE;
            Clear();
            GetHandler()->SetProgressMode(this, false);
            GetHandler()->End(this);
            GetHandler()->SetStatusText(this, "Unable to synchronize: " + GetManager()->GetResultText(refused));
        }
        break;
    case STATE_CONVERTED:
        // A recorded failure ends the run without the end check, whose expectations assume that
        // every program was converted.
        if (!m_failure.empty()) {
            Fail(m_failure);
        } else if (m_end) {
            // Set before listing, so that the next OnReady compares instead of listing again.
            m_state = STATE_CHECKING;
            if (const ICommand::EResult refused = ListForEndCheck())
                Fail("The instrument could not be listed again to check the conversion: " +
                     GetManager()->GetResultText(refused));
        } else {
            Done("Conversion completed successfully.");
        }
        break;
    case STATE_CHECKING:
        // The order matters: a full check is plain success, equality with gaps is success with a
        // note, and anything else is a failure. The comparison needs m_end, which Done and Fail
        // clear.
        if (const EndCheck::CEndCheckResult result = CompareEnd(*m_end); result.IsFullyChecked())
            Done("Conversion completed successfully.");
        else if (result.IsEqual())
            Done("Conversion completed, but part of it could not be checked: " + OneLine(result.Text()));
        else
            Fail("Conversion failed: " + EndDiffers(result));
        break;
    case STATE_CANCELLED:
        Done("Conversion cancelled.");
        break;
    default:
        break;
    }
}

void CProgramConvert::Run()
{
    GetSteps().NextStep();
    ICommandEx& manager = *GetManager();
    // Read before anything is queued, as the end check starts from the instrument's state before
    // the conversion.
    const EndCheck::CInstrumentState before = ReadInstrument();
    if (!manager.BeginSnapshot()) {
        manager.RollbackSnapshot();
        Fail("Unable to lock queue.");
        return;
    }
    const Util::SConversionPlan plan = Util::SConversionPlan::Make(manager, m_partitions);
    // A converted program has bytes of its own and at least the version the partition
    // converts to; its place, its name and what it plays stay.
    m_end.emplace(before);
    for (size_t partition = 0; partition < plan.programs.size(); ++partition)
        for (const auto& program : plan.programs[partition])
            m_end->Convert(program, static_cast<int32_t>(plan.versions[partition]));
    // Programs of 12 and 5 in two groups make m_pending 17; an empty group sends no command. The
    // commands stay in the snapshot until the commit, so each exit before it rolls back.
    for (const auto& programs : plan.programs) {
        if (programs.empty())
            continue;
        m_pending += static_cast<int>(programs.size());
        if (const ICommand::EResult queued = manager.Convert(programs); queued != ICommand::RESULT_SUCCESS) {
            // The text is fetched before the rollback, which is another call on the same manager.
            const wxString text = ICommand::BoxText(manager.GetErrorDetail(), manager.GetResultText(queued));
            manager.RollbackSnapshot();
            Fail(text);
            return;
        }
    }
    if (plan.missing > 0) {
        Prompt::SMessage question;
        question.text = wxString::Format(
            "%d of the programs to be converted cannot find their used pianos / samples. Since the old programs are "
            "based on location, this means that the piano / sample locations are empty.\n\nYou will have to relink "
            "the programs manually after the conversion by using the \"Relink\" command on the toolbar or menu.\n\n"
            "Do you wish to proceed with the conversion?",
            plan.missing);
        question.buttons = Prompt::BUTTONS_YES_NO;
        question.noDefault = true;
        question.icon = Prompt::ICON_WARNING;
        // Any answer but yes drops the queued commands, so no program has been converted when the
        // run ends.
        if (m_prompt.ShowMessage(question) != Prompt::ANSWER_YES) {
            manager.RollbackSnapshot();
            Done("Conversion cancelled.");
            return;
        }
    }
    // With nothing to convert no result would come, and releasing an empty snapshot starts
    // no queue that could end: the run ends here, the snapshot changed nothing.
    if (plan.Count() == 0) {
        manager.RollbackSnapshot();
        Done("Conversion completed successfully.");
        return;
    }
    // The state comes before the commit because OnOperationDone completes the countdown only in
    // STATE_CONVERTING; a result arriving during the commit would otherwise not finish it.
    m_state = STATE_CONVERTING;
    if (!manager.CommitSnapshot()) {
        manager.RollbackSnapshot();
        Fail("Unable to unlock queue.");
    }
}

// Serves success and cancellation alike, so a cancelled run also reports 100 percent and refreshes
// the programs it had converted.
void CProgramConvert::Done(const wxString& text)
{
    if (m_state == STATE_IDLE)
        return;
    // Must precede Clear, which empties m_converted. With 19 programs the locations are passed on;
    // with 20 the call is left out.
    if (!m_converted.empty() && m_converted.size() <= kMaxRefreshedLocations)
        GetHandler()->RefreshLocations(this, m_converted);
    // Idle before the handler is called, so a call that comes back into Done or Fail returns at
    // the guard.
    m_state = STATE_IDLE;
    Clear();
    SQueueProgress record;
    record.overallPercent = record.stepPercent = 100;
    GetHandler()->Progress(this, record);
    GetHandler()->SetStatusText(this, text);
    GetHandler()->SetProgressMode(this, false);
    GetHandler()->End(this);
}

void CProgramConvert::Fail(const wxString& text)
{
    if (m_state == STATE_IDLE)
        return;
    // Idle first, as in Done. End precedes ShowError, so the run is already closed when the error
    // is shown.
    m_state = STATE_IDLE;
    Clear();
    GetHandler()->SetProgressMode(this, false);
    GetHandler()->End(this);
    GetHandler()->SetStatusText(this, text);
    GetHandler()->ShowError(this, text, "Conversion Failed");
}

void CProgramConvert::Finish(const wxString& text)
{
    // A failure of the session's own work, while the run waits for it, is not the run's.
    if (!IsWaitingForSync())
        Fail(text);
}

} // namespace Orsk::FileManager::Feature
