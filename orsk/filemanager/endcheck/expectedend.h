#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/endcheck/expectedfile.h"
#include "orsk/filemanager/endcheck/instrumentstate.h"

namespace Orsk::FileManager::EndCheck {

// The end a run must leave on the instrument: the state before it, changed by what the run
// declares it does and what the user chose. Each file is followed through the changes, and
// so is the file each program's entry found before: a program plays at the end what it
// played before (wherever that file went, under whatever name), unless the run says
// otherwise. Where the file it played is gone, or it played nothing, the program plays what
// its entry finds among the files of the end.
class CExpectedEnd {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    explicit CExpectedEnd(const CInstrumentState& before);

    // The file at the place leaves the instrument.
    void Delete(const SFileLocation& place);
    // The file goes to another place, taking the place of whatever was there.
    void Move(const SFileLocation& from, const SFileLocation& to);
    // The files go to their places (parallel to them) at once: a place one of them leaves
    // may take another of them.
    void Move(const std::vector<SFileLocation>& from, const std::vector<SFileLocation>& to);
    void Swap(const SFileLocation& first, const SFileLocation& second);
    void Rename(const SFileLocation& place, const wxString& name);
    // A second file alike at to, playing what the first plays.
    void Copy(const SFileLocation& from, const SFileLocation& to);
    // A new file at its place (a download), taking the place of whatever was there. Its
    // entries are checked against what they find at the end; -1 for a crc or size the run
    // does not know.
    void Add(const SListedFile& file);
    // The file at the place gets other content (a replaced or converted file): what played it
    // plays the new one.
    void Change(const SListedFile& file);
    // The file at the place is converted by the instrument: bytes of its own, at least the
    // version given, playing what it played.
    void Convert(const SFileLocation& place, int32_t versionAtLeast);
    // Every program that played the file at from plays the file at to instead (the user
    // chose it: a replace, a substitute).
    void Redirect(const SFileLocation& from, const SFileLocation& to);
    // The entry of the program at the place must find the file at target at the end, or
    // nothing; an entry beyond the program's list is one the run adds. Without a program
    // there, or where what it plays is not promised, nothing changes.
    void SetPlays(const SFileLocation& program, size_t entry, const std::optional<SFileLocation>& target);
    // The same promise for an entry the run does not write: the program's own list (one it
    // sends, as a restore sends an archive's program) must find the file at target, or
    // nothing; its bytes stay what the run declared.
    void MustFind(const SFileLocation& program, size_t entry, const std::optional<SFileLocation>& target);
    // What the program at the place plays is not promised (a model's run that cannot say).
    void Unchecked(const SFileLocation& program);
    // The run writes the entries of the program at the place: its bytes, which hold them,
    // are not known.
    void Rewritten(const SFileLocation& program);

    // The files at the end, in place order, with what each entry must find.
    std::vector<SExpectedFile> Files() const;
    // The partitions of the state before, with their words.
    const CInstrumentState& Before() const { return m_before; }

private:
    struct SReach {
        enum EKind { REACH_NONE, REACH_FILE, REACH_NOTHING, REACH_AS_FOUND };
        EKind kind = REACH_NONE;
        size_t file = 0;  // for REACH_FILE
        Tavik::Protocol::FileTransfer::SDepSpec entry;
    };
    struct SFollowed {
        SListedFile file;
        bool alive = true;
        std::vector<SReach> plays;
        size_t sound = kOwnSound;  // alike for a file and the copies made of it
        bool playsKnown = false;   // its entries were told and the run promises what they find
        int32_t versionAtLeast = -1;
    };
    static constexpr size_t kOwnSound = static_cast<size_t>(-1);

    // The file followed at the place; null where none is.
    SFollowed* At(const SFileLocation& place);
    // Forgets the file at the place (it is overwritten or deleted): what played it plays what
    // its entry finds.
    void Drop(const SFileLocation& place);
    // A program whose sounds change their place or name may have its entries rewritten to
    // follow them, and with them its bytes.
    void FollowersMayBeRewritten(size_t file);
    size_t Place(SFollowed followed);

    CInstrumentState m_before;
    std::vector<SFollowed> m_files;
    std::map<SFileLocation, size_t> m_byPlace;
    size_t m_sounds = 0;  // the next sound's identity
};

} // namespace Orsk::FileManager::EndCheck
