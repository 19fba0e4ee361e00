/*
 * Replays a run's recorded steps on the state from before it and compares the outcomes to name
 * what was lost. Kept builds the end to compare against, and Predicted applies the same steps,
 * deletes included, to a plain map of files. Losses compares Kept with a real listing and
 * LossesByRecord compares it with Predicted; both filter the result through LossesOf. Steps must
 * be recorded in the order they were done, as each names places as the earlier ones left them.
 */
#include "orsk/filemanager/endcheck/runrecord.h"

#include <map>
#include <utility>

#include "orsk/filemanager/endcheck/endcheck.h"

namespace Orsk::FileManager::EndCheck {

namespace {

bool IsLoss(EDifference kind)
{
    switch (kind) {
    case DIFFERENCE_FILE_MISSING:
    case DIFFERENCE_FILE_CHANGED:
    case DIFFERENCE_PLAYS_NOTHING:
    case DIFFERENCE_PLAYS_OTHER: return true;
    case DIFFERENCE_FILE_MOVED:
    case DIFFERENCE_FILE_RENAMED:
    case DIFFERENCE_FILE_UNEXPECTED: return false;
    }
    // A kind outside the listed ones counts as a loss, so it is reported rather than dropped.
    return true;
}

} // namespace

CRunRecord::CRunRecord(const CInstrumentState& before) : m_before(before) {}

CExpectedEnd CRunRecord::Kept(bool unsureDone) const
{
    CExpectedEnd end(m_before);
    const auto apply = [&end](const SStep& step) {
        switch (step.kind) {
        // A deleted file stays expected, which is what lets the comparison report it missing.
        case SStep::STEP_DELETE: break;
        case SStep::STEP_MOVE: end.Move(step.place, step.other); break;
        case SStep::STEP_SWAP: end.Swap(step.place, step.other); break;
        case SStep::STEP_RENAME: end.Rename(step.place, step.name); break;
        case SStep::STEP_COPY: end.Copy(step.place, step.other); break;
        case SStep::STEP_ADD: end.Add(step.file); break;
        case SStep::STEP_ENTRIES: end.Rewritten(step.place); break;
        }
    };
    for (const SStep& step : m_steps)
        apply(step);
    if (unsureDone && m_unsure)
        apply(*m_unsure);
    return end;
}

CInstrumentState CRunRecord::Predicted() const
{
    // The steps work on a bare copy of the files, because renaming inside a CInstrumentState would
    // leave its index of names stale. The state built at the end gets a fresh index through
    // AddFile.
    CInstrumentState::Files files = m_before.GetFiles();
    const auto take = [&files](const SFileLocation& place) {
        std::optional<SListedFile> taken;
        if (const auto found = files.find(place); found != files.end()) {
            taken = found->second;
            files.erase(found);
        }
        return taken;
    };
    const auto put = [&files](std::optional<SListedFile> file, const SFileLocation& place) {
        // Nothing taken means nothing put: a move from an empty place leaves the file at its
        // target as it was.
        if (!file)
            return;
        file->place = place;
        files[place] = *file;
    };
    for (const SStep& step : m_steps)
        switch (step.kind) {
        case SStep::STEP_DELETE: files.erase(step.place); break;
        case SStep::STEP_MOVE: put(take(step.place), step.other); break;
        case SStep::STEP_SWAP: {
            // The first file is held aside so the second cannot overwrite it. If one of the two
            // places is empty, the swap amounts to a move.
            std::optional<SListedFile> first = take(step.place);
            put(take(step.other), step.place);
            put(std::move(first), step.other);
            break;
        }
        case SStep::STEP_RENAME:
            if (const auto found = files.find(step.place); found != files.end())
                found->second.name = step.name;
            break;
        case SStep::STEP_COPY:
            if (const auto found = files.find(step.place); found != files.end())
                put(found->second, step.other);
            break;
        case SStep::STEP_ADD: files[step.file.place] = step.file; break;
        case SStep::STEP_ENTRIES:
            if (const auto found = files.find(step.place); found != files.end()) {
                found->second.entriesReported = true;
                found->second.entries = step.entries;
                // The entries are part of the program's bytes, so the old checksum and size no
                // longer hold; -1 keeps them from being compared.
                found->second.crc = -1;
                found->second.size = -1;
            }
            break;
        }
    CInstrumentState state;
    for (const auto& [index, partition] : m_before.Partitions())
        state.AddPartition(index, partition);
    for (const auto& [place, file] : files)
        state.AddFile(file);
    return state;
}

CEndCheckResult CRunRecord::LossesOf(const CEndCheckResult& differences)
{
    CEndCheckResult losses;
    for (const SDifference& difference : differences.GetDifferences())
        if (IsLoss(difference.kind))
            losses.Add(difference);
    return losses;
}

CEndCheckResult CRunRecord::Losses(const CInstrumentState& after) const
{
    CEndCheckResult result = CEndCheck::Compare(Kept(false), after);
    if (m_unsure) {
        // The instrument may have done the step whose reply never came: the reading that
        // explains the listing best is the one it took.
        CEndCheckResult done = CEndCheck::Compare(Kept(true), after);
        // All differences count here, not only losses. After an unsure rename that was in fact
        // done, the first reading shows one difference and this one none, so this one wins. A tie
        // keeps the step as not done.
        if (done.GetDifferences().size() < result.GetDifferences().size())
            result = std::move(done);
    }
    return LossesOf(result);
}

CEndCheckResult CRunRecord::LossesByRecord() const { return LossesOf(CEndCheck::Compare(Kept(false), Predicted())); }

} // namespace Orsk::FileManager::EndCheck
