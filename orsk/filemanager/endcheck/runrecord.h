#pragma once

#include <optional>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/endcheck/endcheckresult.h"
#include "orsk/filemanager/endcheck/expectedend.h"
#include "orsk/filemanager/endcheck/instrumentstate.h"

namespace Orsk::FileManager::EndCheck {

// What a run has done so far, step by step, from the instrument as it was before it. When the
// run stops before its end, the record names what the instrument lost: each file it held
// before and holds no more, and each program that now plays another sound than before or
// nothing. It tells from a listing made after the stop, or, where none can be made (the
// instrument has gone), from the steps alone.
class CRunRecord {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using SDepSpec = Tavik::Protocol::FileTransfer::SDepSpec;

    // One step the instrument did.
    struct SStep {
        enum EKind { STEP_DELETE, STEP_MOVE, STEP_SWAP, STEP_RENAME, STEP_COPY, STEP_ADD, STEP_ENTRIES };
        EKind kind = STEP_DELETE;
        SFileLocation place;
        SFileLocation other;  // where a move or copy goes, the second file of a swap
        wxString name;        // a rename's
        SListedFile file;     // an added file
        std::vector<SDepSpec> entries;  // what a program's list now names
        wxString words;                 // the step as the user reads it
    };

    explicit CRunRecord(const CInstrumentState& before);

    void Done(const SStep& step) { m_steps.push_back(step); }
    // The step under way when the run stopped: whether the instrument did it is not known.
    void Unsure(const SStep& step) { m_unsure = step; }
    const std::vector<SStep>& GetDone() const { return m_steps; }
    const std::optional<SStep>& GetUnsure() const { return m_unsure; }

    // What the instrument listed after the stop has lost since the run began.
    CEndCheckResult Losses(const CInstrumentState& after) const;
    // The same from the steps alone, the unsure one taken for not done.
    CEndCheckResult LossesByRecord() const;

private:
    // The instrument before, with every step done but the deletes: each file the run took
    // away is missed, and each program plays what it played, wherever that went.
    CExpectedEnd Kept(bool unsureDone) const;
    // The instrument as the steps leave it, programs' lists included.
    CInstrumentState Predicted() const;
    // Only what was lost: a file moved or renamed, or one more, is no loss.
    static CEndCheckResult LossesOf(const CEndCheckResult& differences);

    CInstrumentState m_before;
    std::vector<SStep> m_steps;
    std::optional<SStep> m_unsure;
};

} // namespace Orsk::FileManager::EndCheck
