#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/endcheck/endcheckresult.h"
#include "orsk/filemanager/endcheck/expectedend.h"
#include "orsk/filemanager/endcheck/instrumentstate.h"

namespace Orsk::FileManager::Util {

// One restore of missing sounds from its first step to its end: the sounds it deletes to
// make room, the sounds it brings and what became of each, and the end the instrument must
// reach: the deleted sounds gone, every sound brought in its partition, every program
// playing what it played or the sound brought for it, nothing else changed. GUI thread only.
class CMissingSoundsRun {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    enum EPhase : int {
        PHASE_DELETING = 0,  // the deletes that make room run; the sounds wait for them
        PHASE_BRINGING = 1,  // the sounds are sent
        PHASE_LISTING = 2,   // the instrument is listed again for the end check
        PHASE_FETCHING = 3,  // every sound comes from the library and is checked before anything is deleted
        PHASE_LISTING_QUEUED = 4,  // the listing is asked for and has not started yet
    };
    enum ESound : int {
        SOUND_FETCHING = 0,    // the sound library downloads it
        SOUND_WAITING = 1,     // in the library's cache, waiting for the others and the deletes
        SOUND_CONVERTING = 2,  // converted to the model's format before it is sent
        SOUND_SENT = 3,        // handed to the session (or on the instrument already)
        SOUND_FAILED = 4,
    };

    // before: the instrument as the session holds it when the run starts.
    explicit CMissingSoundsRun(const EndCheck::CInstrumentState& before);

    EPhase GetPhase() const { return m_phase; }
    void SetPhase(EPhase phase) { m_phase = phase; }

    // The sound at the place is deleted to make room.
    void Deleting(const SFileLocation& place, const wxString& name);
    // A sound the run brings: its library address, the name programs use and its partition.
    void Bringing(const wxString& source, const wxString& name, int partition);
    bool Brings(const wxString& source) const { return m_sounds.count(source) != 0; }
    // The partition the sound of the address goes to; -1 for one the run does not bring.
    int PartitionOf(const wxString& source) const;
    // The name programs use for the sound of the address; empty for one the run does not bring.
    wxString NameOf(const wxString& source) const;
    void SetSound(const wxString& source, ESound state);
    bool HasFailed(const wxString& source) const;
    // The sound of the address did not reach the instrument, and why.
    void Failed(const wxString& source, const wxString& reason);
    // The sounds in that state, by address.
    std::vector<wxString> SoundsIn(ESound state) const;
    // Whether a sound is still on its way to the session.
    bool IsFetching() const;
    // A sound programs name that the Sound Library does not hold: the run brings it not, and
    // its end says so.
    void NotInLibrary(const wxString& name);
    // A failure the session reported while the run's steps ran, in its words.
    void SessionFailed(const wxString& text);

    // The instrument as just listed against the end the run had to reach.
    EndCheck::CEndCheckResult Check(const EndCheck::CInstrumentState& after) const;
    // Whether the run reached its end: every sound sent, nothing the session reported
    // failing, and the instrument equal to its end.
    bool Succeeded(const EndCheck::CEndCheckResult& result) const;
    // The status of a run that Succeeded: "successfully" only when no sound programs name
    // is still missing for want of it in the library.
    wxString SuccessText() const;
    // The text of the run's one end box: why it stopped (may be empty), what it deleted, which
    // sounds did not come and why, and how the instrument differs from its end.
    wxString FailureText(const wxString& stop, const EndCheck::CEndCheckResult* result) const;

private:
    // Adds each program that the instrument tells lacks a sound the run brought.
    void LacksWhatCame(const EndCheck::CInstrumentState& after, EndCheck::CEndCheckResult& result) const;

    struct SSound {
        wxString name;
        int partition = -1;
        ESound state = SOUND_FETCHING;
        wxString failure;
    };

    EndCheck::CExpectedEnd m_end;
    EPhase m_phase = PHASE_BRINGING;
    std::vector<wxString> m_deleted;
    std::vector<wxString> m_notInLibrary;
    std::map<wxString, SSound> m_sounds;
    std::vector<wxString> m_sessionFailures;
};

} // namespace Orsk::FileManager::Util
