#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "orsk/filemanager/endcheck/expectedend.h"
#include "orsk/filemanager/endcheck/instrumentstate.h"
#include "orsk/filemanager/endcheck/listedfile.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager::Feature {

class CBundleRelink;

// The end a bundle download must leave on the instrument: the instrument as the run found it,
// without the files it deletes, with the files it moves where they go and the files it
// downloads where the session placed them. The instrument's programs play what they played,
// or the bundle's copy of a sound the copy replaced elsewhere; the bundle's programs play the
// sounds of their bundle where those went. The steps are noted as the run queues them; the end
// is made once the programs are relinked. GUI thread only.
class CBundleEnd {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    // The instrument as the run found it, before anything was queued; the steps noted before
    // are forgotten.
    void Begin(EndCheck::CInstrumentState before);
    void Reset();
    bool IsBegun() const { return m_before.has_value(); }
    // The queued steps were taken back: none of them is done.
    void ForgetSteps();

    void Delete(const std::vector<SFileLocation>& places);
    void Move(const SFileLocation& from, const SFileLocation& to);
    // A file of the bundle whose download was queued, at the place the session planned.
    void Download(const EndCheck::SListedFile& file);
    bool IsDownloaded(const SFileLocation& place) const;

    EndCheck::CExpectedEnd Make(const CBundleRelink& relink) const;

private:
    // The file the run leaves at the place: one it downloads, else the instrument's that it
    // kept or moved there; null where it leaves none it knows.
    const EndCheck::SListedFile* Left(const SFileLocation& place) const;
    // Whether the instrument's file at the place is deleted or moved away.
    bool Leaves(const SFileLocation& place) const;
    void PointUsers(EndCheck::CExpectedEnd& end, const CBundleRelink& relink) const;
    void PointPrograms(EndCheck::CExpectedEnd& end, const CBundleRelink& relink) const;

    std::optional<EndCheck::CInstrumentState> m_before;
    std::vector<SFileLocation> m_deleted;
    std::vector<std::pair<SFileLocation, SFileLocation>> m_moved;
    std::vector<EndCheck::SListedFile> m_downloaded;
};

} // namespace Orsk::FileManager::Feature
