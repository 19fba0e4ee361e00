#include "orsk/filemanager/feature/restore/restorerelocations.h"

#include <algorithm>

#include "orsk/filemanager/feature/backup/placetext.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/transfercheck/dependencyedit.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::SDepSpec;

namespace {

bool IsWhole(const Protocol::FileTransfer::SFileLocation& place) { return place.bank >= 0 && place.location >= 0; }

} // namespace

void CRestoreRelocations::Clear()
{
    m_relocations.clear();
    m_relinked = 0;
}

void CRestoreRelocations::Note(const SFileLocation& recorded, const SFileLocation& placed, const wxString& name,
                               size_t entry)
{
    m_relocations.push_back({recorded, placed, name, entry});
}

void CRestoreRelocations::Place(size_t entry, const SFileLocation& placed)
{
    for (SRelocation& relocation : m_relocations)
        if (relocation.entry == entry)
            relocation.placed = placed;
}

// Programs written by this run name the places the archive records. A run that wrote nothing
// meets programs an earlier run may have pointed at where their sounds went already: one
// that names a recorded place another sound went to cannot tell the two apart, so it stays.
bool CRestoreRelocations::Followable(const SRelocation& relocation, bool restoreSent) const
{
    return restoreSent || std::none_of(m_relocations.begin(), m_relocations.end(), [&](const SRelocation& other) {
               return other.placed == relocation.recorded;
           });
}

size_t CRestoreRelocations::Follow(std::vector<SDepSpec>& dependencies, bool restoreSent) const
{
    size_t moved = 0;
    // Each entry follows one move only: a sound that went to a place another one was
    // recorded at must not be moved on with it.
    for (SDepSpec& entry : dependencies) {
        for (const SRelocation& relocation : m_relocations) {
            if (!IsWhole(relocation.placed) || !Followable(relocation, restoreSent))
                continue;
            std::vector<SDepSpec> one{entry};
            if (Util::MoveInDependencies(one, relocation.recorded, relocation.placed) == 0)
                continue;
            entry = one.front();
            entry.status = SDepSpec::STATUS_PRESENT;
            ++moved;
            break;
        }
    }
    return moved;
}

wxString CRestoreRelocations::Describe(ICommandEx& manager) const
{
    constexpr size_t kListed = 20;
    wxString text = "These files could not go back to the places the backup records and were stored elsewhere:\n";
    size_t listed = 0;
    for (const SRelocation& relocation : m_relocations) {
        if (listed++ == kListed) {
            text += wxString::Format("and %zu more\n", m_relocations.size() - kListed);
            break;
        }
        const CPartition* live = manager.GetPartition(relocation.recorded.partition);
        text += wxString::Format("\n%s: \"%s\" from %s to %s", live ? live->GetName() : wxString(), relocation.name,
                                 PlaceText(live, relocation.recorded), PlaceText(live, relocation.placed));
    }
    if (m_relinked > 0)
        text += wxString::Format("\n\n%zu program%s using them now use%s them where they are.", m_relinked,
                                 m_relinked == 1 ? "" : "s", m_relinked == 1 ? "s" : "");
    return text;
}

} // namespace Orsk::FileManager::Feature
