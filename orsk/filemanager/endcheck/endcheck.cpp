#include "orsk/filemanager/endcheck/endcheck.h"

#include <map>
#include <set>

#include "orsk/filemanager/endcheck/endcheckwords.h"

namespace Orsk::FileManager::EndCheck {

using Protocol::FileTransfer::SFileLocation;
using Tavik::Protocol::FileTransfer::SDepSpec;

namespace {

bool Known(int32_t value) { return value != -1; }

// What tells the actual file from the one it must be, in words; empty when nothing does.
wxString OtherContent(const SListedFile& expected, const SListedFile& actual)
{
    // A file the instrument could not read before the run may stay so; the run did not break it.
    if (!actual.whole && expected.whole)
        return wxS("it is broken");
    if (expected.kind.code[0] != 0 && actual.kind.code[0] != 0 && !(expected.kind == actual.kind))
        return wxS("it is of kind ") + actual.kind.ToString() + wxS(" instead of ") + expected.kind.ToString();
    if (Known(expected.version) && Known(actual.version) && expected.version != actual.version)
        return wxString::Format(wxS("it is version %d instead of %d"), actual.version, expected.version);
    if (Known(expected.crc) && Known(actual.crc)) {
        if (expected.crc != actual.crc)
            return wxS("its checksum differs");
    } else if (Known(expected.size) && Known(actual.size) && expected.size != actual.size) {
        return wxString::Format(wxS("it has %d bytes instead of %d"), actual.size, expected.size);
    }
    return {};
}

// A converted file must reach its version; other content is told by OtherContent.
wxString NotConverted(const SExpectedFile& expected, const SListedFile& actual)
{
    if (Known(expected.versionAtLeast) && Known(actual.version) && actual.version < expected.versionAtLeast)
        return wxString::Format(wxS("it is still version %d, where it must be %d or later"), actual.version,
                                expected.versionAtLeast);
    return {};
}

bool SameFile(const SListedFile& expected, const SListedFile& actual)
{
    return expected.name == actual.name && OtherContent(expected, actual).empty();
}

class CComparison {
public:
    CComparison(const CExpectedEnd& expected, const CInstrumentState& actual)
        : m_expected(expected), m_actual(actual), m_words(actual), m_expectedWords(expected.Before())
    {
    }

    CEndCheckResult Run()
    {
        const std::vector<SExpectedFile> files = m_expected.Files();
        for (const SExpectedFile& file : files) {
            m_expectedPlaces.insert(file.file.place);
            m_soundAt[file.file.place] = file.sound;
        }
        for (const SExpectedFile& file : files)
            CompareFile(file);
        for (const auto& [place, file] : m_actual.GetFiles())
            if (m_expected.Before().IsListed(place.partition) && !m_expectedPlaces.count(place) &&
                !m_explained.count(place))
                m_result.Add({DIFFERENCE_FILE_UNEXPECTED, place,
                              wxS("The instrument holds ") + m_words.File(place, file.name) +
                                  wxS(", which must not be there.")});
        return m_result;
    }

private:
    void CompareFile(const SExpectedFile& expected)
    {
        const SFileLocation& place = expected.file.place;
        if (!m_actual.IsListed(place.partition)) {
            NotListed(place.partition);
            return;
        }
        const wxString what = m_words.File(place, expected.file.name);
        const SListedFile* actual = m_actual.At(place);
        if (actual && actual->name == expected.file.name) {
            wxString other = OtherContent(expected.file, *actual);
            if (other.empty())
                other = NotConverted(expected, *actual);
            if (!other.empty())
                m_result.Add({DIFFERENCE_FILE_CHANGED, place, CEndCheckWords::Capital(what) + wxS(" is not the file it must be: ") +
                                                                  other + wxS(".")});
            ComparePlays(expected, *actual);
            return;
        }
        if (actual && OtherContent(expected.file, *actual).empty() && Known(expected.file.crc)) {
            m_result.Add({DIFFERENCE_FILE_RENAMED, place, CEndCheckWords::Capital(what) + wxS(" is called \"") + actual->name +
                                                              wxS("\" instead.")});
            ComparePlays(expected, *actual);
            return;
        }
        for (const auto& [elsewhere, file] : m_actual.GetFiles())
            if (elsewhere.partition == place.partition && !m_expectedPlaces.count(elsewhere) &&
                !m_explained.count(elsewhere) && SameFile(expected.file, file)) {
                m_explained.insert(elsewhere);
                m_result.Add({DIFFERENCE_FILE_MOVED, place,
                              CEndCheckWords::Capital(what) + wxS(" is in ") + m_words.Place(elsewhere) + wxS(" instead.")});
                return;
            }
        m_result.Add({DIFFERENCE_FILE_MISSING, place,
                      CEndCheckWords::Capital(what) + (actual ? wxS(" is not there: \"") + actual->name + wxS("\" is in its place.")
                                              : wxString(wxS(" is not there.")))});
    }

    void ComparePlays(const SExpectedFile& expected, const SListedFile& actual)
    {
        if (!expected.playsChecked)
            return;
        const SFileLocation& place = expected.file.place;
        if (!actual.entriesReported) {
            if (expected.plays.empty())
                return;
            m_result.AddNote(wxS("The instrument does not tell what the ") + m_words.Noun(place.partition) +
                             wxS("s of ") + m_words.Place(SFileLocation(place.partition)) +
                             wxS(" play: that was not checked."));
            return;
        }
        const wxString who = m_words.CapitalNoun(place.partition) + wxS(" \"") + expected.file.name + wxS("\"");
        for (size_t index = 0; index < expected.plays.size(); ++index) {
            const SExpectedPlay& play = expected.plays[index];
            if (play.play == SExpectedPlay::PLAY_UNCHECKED)
                continue;
            // An entry into a partition not listed again finds nothing there, whatever it must
            // find (a place without a partition is an entry that must find nothing anywhere).
            if (play.place.partition >= 0 && !m_actual.IsListed(play.place.partition)) {
                NotListed(play.place.partition);
                continue;
            }
            // An instrument of an older protocol tells of an entry by place only that it names
            // a sound of the partition: what it plays is not known.
            if (index < actual.entries.size() && CInstrumentState::IsUntold(actual.entries[index])) {
                m_result.AddNote(wxS("The instrument does not tell what the ") + m_words.Noun(place.partition) +
                                 wxS("s of ") + m_words.Place(SFileLocation(place.partition)) +
                                 wxS(" play: that was not checked."));
                continue;
            }
            const std::optional<SFileLocation> found =
                index < actual.entries.size() ? m_actual.Plays(actual.entries[index]) : std::nullopt;
            if (play.play == SExpectedPlay::PLAY_NOTHING) {
                if (found)
                    m_result.Add({DIFFERENCE_PLAYS_OTHER, place,
                                  who + wxS(" now plays ") + m_words.File(*found, m_actual.At(*found)->name) +
                                      wxS(", where it must play nothing.")});
                continue;
            }
            if (!found) {
                m_result.Add({DIFFERENCE_PLAYS_NOTHING, place, who + wxS(" now plays nothing: ") + MustPlay(play)});
                continue;
            }
            if (*found == play.place)
                continue;
            // Another copy of the same sound plays as well as the one it must find: the same by
            // its checksum, or, where the instrument reports none, a copy the run made.
            const SListedFile* must = m_actual.At(play.place);
            if (must && SameFile(*must, *m_actual.At(*found)) && (Known(must->crc) || SameSound(play.place, *found)))
                continue;
            m_result.Add({DIFFERENCE_PLAYS_OTHER, place,
                          who + wxS(" now plays ") + m_words.File(*found, m_actual.At(*found)->name) +
                              wxS(" instead of \"") + play.name + wxS("\" in ") + m_expectedWords.Place(play.place) +
                              wxS(".")});
        }
        CompareAddedEntries(expected, actual, who);
    }

    // Entries the run did not declare: each one that names a sound is a sound the program
    // plays, or looks for, that the user did not choose.
    void CompareAddedEntries(const SExpectedFile& expected, const SListedFile& actual, const wxString& who)
    {
        const SFileLocation& place = expected.file.place;
        for (size_t index = expected.plays.size(); index < actual.entries.size(); ++index) {
            const SDepSpec& entry = actual.entries[index];
            if (!CInstrumentState::IsDependency(entry))
                continue;
            if (const std::optional<SFileLocation> found = m_actual.Plays(entry))
                m_result.Add({DIFFERENCE_PLAYS_OTHER, place,
                              who + wxS(" now also plays ") + m_words.File(*found, m_actual.At(*found)->name) +
                                  wxS(", which it must not.")});
            else
                m_result.Add({DIFFERENCE_PLAYS_OTHER, place,
                              who + wxS(" now also looks for \"") + CInstrumentState::EntryName(entry) +
                                  wxS("\", which is not there.")});
        }
    }

    // Why the entry finds nothing: "its piano "Grand" is not in Bank B.", or, where the
    // sound is there and the entry misses it, "it does not find the piano "Grand" in Bank B 3."
    wxString MustPlay(const SExpectedPlay& play) const
    {
        const SListedFile* there = m_actual.At(play.place);
        if (play.place.bank < 0 || (there && there->name == play.name))
            return wxS("it does not find ") + m_expectedWords.File(play.place, play.name) + wxS(".");
        return wxS("its ") + m_expectedWords.Noun(play.place.partition) + wxS(" \"") + play.name + wxS("\" is not in ") +
               m_expectedWords.Place(play.place) + wxS(".");
    }

    bool SameSound(const SFileLocation& one, const SFileLocation& other) const
    {
        const auto first = m_soundAt.find(one);
        const auto second = m_soundAt.find(other);
        return first != m_soundAt.end() && second != m_soundAt.end() && first->second == second->second;
    }

    void NotListed(int32_t partition)
    {
        m_result.AddNote(wxS("The ") + m_expectedWords.Noun(partition) + wxS("s of ") +
                         m_expectedWords.Place(SFileLocation(partition)) +
                         wxS(" were not listed again: they were not checked."));
    }

    const CExpectedEnd& m_expected;
    const CInstrumentState& m_actual;
    CEndCheckWords m_words;
    CEndCheckWords m_expectedWords;
    std::set<SFileLocation> m_expectedPlaces;
    std::map<SFileLocation, size_t> m_soundAt;  // the sound of each file of the end
    // Places of the files found moved, which are no files beyond the end.
    std::set<SFileLocation> m_explained;
    CEndCheckResult m_result;
};

} // namespace

CEndCheckResult CEndCheck::Compare(const CExpectedEnd& expected, const CInstrumentState& actual)
{
    return CComparison(expected, actual).Run();
}

CEndCheckResult CEndCheck::Check(ICommandEx& manager, const CExpectedEnd& expected)
{
    return Compare(expected, CInstrumentState::Read(manager));
}

} // namespace Orsk::FileManager::EndCheck
