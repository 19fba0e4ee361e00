/*
 * Keeps the record of one restore and judges how it ended. The caller registers each sound under
 * its library address, then moves it from state to state; deletes are taken out of the expected
 * end as they are announced, while sounds are added to it only in Check, once a new listing shows
 * their places. The result of Check goes to Succeeded, which decides whether SuccessText or
 * FailureText fits. Nothing here talks to the instrument or moves the phase on by itself.
 */
#include "orsk/filemanager/util/soundtransfer/missingsoundsrun.h"

#include <algorithm>
#include <set>

#include "orsk/filemanager/endcheck/endcheck.h"
#include "orsk/filemanager/endcheck/endcheckwords.h"
#include "orsk/protocol/instrumenttext.h"

namespace Orsk::FileManager::Util {

namespace {

// Joins the names in the given order, each in quotes: Kick and Snare become "Kick", "Snare". An
// empty list gives an empty text.
wxString Quoted(const std::vector<wxString>& names)
{
    wxString text;
    for (const wxString& name : names)
        text += (text.empty() ? "\"" : ", \"") + name + "\"";
    return text;
}

} // namespace

CMissingSoundsRun::CMissingSoundsRun(const EndCheck::CInstrumentState& before) : m_end(before) {}

// Recorded twice: the place leaves the expected end, the name is kept for FailureText. Call it
// only for a delete the session accepted, or Check will expect a file gone that is still there.
void CMissingSoundsRun::Deleting(const SFileLocation& place, const wxString& name)
{
    m_end.Delete(place);
    m_deleted.push_back(name);
}

// A new address starts as SOUND_FETCHING. A second call for the same address replaces name and
// partition but keeps state and failure text, so one address counts as one sound.
void CMissingSoundsRun::Bringing(const wxString& source, const wxString& name, int partition)
{
    SSound& sound = m_sounds[source];
    sound.name = name;
    sound.partition = partition;
}

int CMissingSoundsRun::PartitionOf(const wxString& source) const
{
    const auto found = m_sounds.find(source);
    return found != m_sounds.end() ? found->second.partition : -1;
}

wxString CMissingSoundsRun::NameOf(const wxString& source) const
{
    const auto found = m_sounds.find(source);
    return found != m_sounds.end() ? found->second.name : wxString();
}

// Failure is final: a sound that failed, say by a cancel, is not revived when its download arrives
// later. An unknown address is ignored, not added.
void CMissingSoundsRun::SetSound(const wxString& source, ESound state)
{
    if (const auto found = m_sounds.find(source); found != m_sounds.end() && found->second.state != SOUND_FAILED)
        found->second.state = state;
}

bool CMissingSoundsRun::HasFailed(const wxString& source) const
{
    const auto found = m_sounds.find(source);
    return found != m_sounds.end() && found->second.state == SOUND_FAILED;
}

// Unlike SetSound this overrides any state, SOUND_SENT included, and a second failure replaces the
// first reason.
void CMissingSoundsRun::Failed(const wxString& source, const wxString& reason)
{
    if (const auto found = m_sounds.find(source); found != m_sounds.end()) {
        found->second.state = SOUND_FAILED;
        found->second.failure = reason;
    }
}

// Returns a list of its own, so a caller may call SetSound or Failed on the sounds while walking
// through it.
std::vector<wxString> CMissingSoundsRun::SoundsIn(ESound state) const
{
    std::vector<wxString> sources;
    for (const auto& [source, sound] : m_sounds)
        if (sound.state == state)
            sources.push_back(source);
    return sources;
}

// Sent and failed sounds are settled; the other three states hold the run back. With no sounds at
// all the answer is false.
bool CMissingSoundsRun::IsFetching() const
{
    return std::any_of(m_sounds.begin(), m_sounds.end(), [](const auto& entry) {
        return entry.second.state == SOUND_FETCHING || entry.second.state == SOUND_CONVERTING ||
               entry.second.state == SOUND_WAITING;
    });
}

void CMissingSoundsRun::NotInLibrary(const wxString& name)
{
    m_notInLibrary.push_back(name);
}

// The same text reported for several steps is kept once, in the order first heard. One entry is
// enough to make Succeeded false.
void CMissingSoundsRun::SessionFailed(const wxString& text)
{
    if (!text.empty() && std::find(m_sessionFailures.begin(), m_sessionFailures.end(), text) == m_sessionFailures.end())
        m_sessionFailures.push_back(text);
}

// A sound goes where the session finds room for it: the end holds it wherever the listing
// shows it in its partition. One the listing does not show is a difference of its own.
EndCheck::CEndCheckResult CMissingSoundsRun::Check(const EndCheck::CInstrumentState& after) const
{
    // A copy, as the places added below belong to this listing alone and the run's own end must
    // stay as it was.
    EndCheck::CExpectedEnd end = m_end;
    // The places the end claims before any brought sound is added, so that a sound found on one of
    // them is not added a second time.
    std::set<SFileLocation> taken;
    for (const EndCheck::SExpectedFile& file : end.Files())
        taken.insert(file.file.place);
    EndCheck::CEndCheckResult absent;
    const EndCheck::CEndCheckWords words(after);
    for (const auto& entry : m_sounds) {
        const SSound& sound = entry.second;
        if (sound.state == SOUND_FAILED)
            continue;
        // Without a fresh listing a sound that is missing cannot be told from one that was not
        // read, so this becomes a note and not a difference. Partition 0 is shown as 1.
        if (!after.IsListed(sound.partition)) {
            absent.AddNote("The " + words.Noun(sound.partition) + "s of partition " +
                           wxString::Format("%d", sound.partition + 1) + " were not listed again: they were not checked.");
            continue;
        }
        const auto& files = after.GetFiles();
        const auto found = std::find_if(files.begin(), files.end(), [&](const auto& entry) {
            return entry.first.partition == sound.partition && entry.second.name == sound.name;
        });
        // A sound written over a file the end keeps is told as that file's loss.
        if (found != files.end() && taken.count(found->first) != 0)
            continue;
        if (found != files.end()) {
            EndCheck::SListedFile brought;
            brought.place = found->first;
            brought.name = sound.name;
            end.Add(brought);
            continue;
        }
        // Only the partition is set: a sound that was not found has no place to name.
        const SFileLocation partition(sound.partition, -1, -1);
        absent.Add({EndCheck::DIFFERENCE_FILE_MISSING, partition,
                    EndCheck::CEndCheckWords::Capital(words.File(partition, sound.name)) + " is not there."});
    }
    // The differences found here come first in the result, and those of the comparison are
    // appended to them below.
    LacksWhatCame(after, absent);
    EndCheck::CEndCheckResult result = EndCheck::CEndCheck::Compare(end, after);
    for (const EndCheck::SDifference& difference : result.GetDifferences())
        absent.Add(difference);
    for (const wxString& note : result.GetNotes())
        absent.AddNote(note);
    return absent;
}

// A program the instrument still tells to lack a sound the run brought plays nothing, though
// the sound is there under the name it asks for: the end compares entries by name alone.
void CMissingSoundsRun::LacksWhatCame(const EndCheck::CInstrumentState& after, EndCheck::CEndCheckResult& result) const
{
    using Tavik::Protocol::FileTransfer::SDepSpec;
    const EndCheck::CEndCheckWords words(after);
    for (const auto& [place, program] : after.GetFiles()) {
        // Without reported entries an empty list says nothing about what the program lacks.
        if (!program.entriesReported)
            continue;
        for (const SDepSpec& entry : program.entries) {
            if (entry.status != SDepSpec::STATUS_MISSING || entry.depType != SDepSpec::DEP_BY_NAME)
                continue;
            // The entry carries the instrument's own text, while the run holds converted names, so
            // it is converted before the two are compared.
            const wxString name = Protocol::FromInstrumentText(entry.GetName());
            const bool came = std::any_of(m_sounds.begin(), m_sounds.end(), [&](const auto& brought) {
                return brought.second.state != SOUND_FAILED && brought.second.partition == entry.partition &&
                       brought.second.name == name;
            });
            if (came)
                result.Add({EndCheck::DIFFERENCE_PLAYS_NOTHING, place,
                            words.CapitalNoun(place.partition) + " \"" + program.name + "\" still lacks " +
                                words.File(SFileLocation(entry.partition, -1, -1), name) + "."});
        }
    }
}

// Failed sounds are left out of Check, so an equal result alone does not prove success and they
// are asked for separately. Sounds the library lacks do not count against it.
bool CMissingSoundsRun::Succeeded(const EndCheck::CEndCheckResult& result) const
{
    return result.IsEqual() && m_sessionFailures.empty() && SoundsIn(SOUND_FAILED).empty();
}

// Counts every sound of the run whatever its state, so it holds only after Succeeded. With 3
// brought and 2 not in the library it reads "Restored 3 of 5 missing sounds".
wxString CMissingSoundsRun::SuccessText() const
{
    const size_t count = m_sounds.size();
    if (m_notInLibrary.empty())
        return wxString::Format("Restored %zu missing sound%s successfully.", count, count == 1 ? "" : "s");
    const size_t lacking = m_notInLibrary.size();
    return wxString::Format("Restored %zu of %zu missing sounds; %s could not be found in the Sound Library.", count,
                            count + lacking, Quoted(m_notInLibrary));
}

wxString CMissingSoundsRun::FailureText(const wxString& stop, const EndCheck::CEndCheckResult* result) const
{
    std::vector<wxString> paragraphs;
    if (!stop.empty())
        paragraphs.push_back(stop);
    if (!m_deleted.empty())
        paragraphs.push_back("Deleted to make room: " + Quoted(m_deleted) + ".");
    // Each line starts with its own line break, so the list stands below its heading and stays
    // empty when nothing failed.
    wxString failed;
    for (const auto& [source, sound] : m_sounds)
        if (sound.state == SOUND_FAILED)
            failed += "\n\"" + sound.name + "\": " + sound.failure;
    if (!failed.empty())
        paragraphs.push_back("Not restored:" + failed);
    for (const wxString& name : m_notInLibrary)
        paragraphs.push_back("\"" + name + "\" could not be found in the Sound Library.");
    for (const wxString& text : m_sessionFailures)
        paragraphs.push_back(text);
    // The result is null when the run stopped before the instrument could be checked; the text
    // then makes no claim about what it holds.
    if (result != nullptr && !result->IsEqual())
        paragraphs.push_back("The instrument does not hold what the restore was to leave:\n\n" + result->Text());
    wxString text;
    for (const wxString& paragraph : paragraphs)
        text += (text.empty() ? "" : "\n\n") + paragraph;
    return text;
}

} // namespace Orsk::FileManager::Util
