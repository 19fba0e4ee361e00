/*
 * Holds the setup and the lookups of one storage area. During setup, calls fill the bundle, bank
 * layout, categories, nouns and location table; the const methods then format texts and translate
 * locations from that state. Linking two partitions writes to both, so a dependency has to exist,
 * and be modifiable, before the partition that uses it is laid out. GetFeatures finally joins this
 * state with the instrument's flags and the protocol version into the record the views read.
 */
#include "orsk/product/spartition.h"

#include <algorithm>


#include "orsk/filemanager/view/viewrecords/eicon.h"
#include "orsk/filemanager/view/viewrecords/spartitionfeatures.h"
#include "orsk/product/epartitionid.h"
#include "orsk/product/partition/partitiontexts.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/widget/records/sfilefilter.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"

namespace Orsk::Product {

namespace {

// The category id that SortCategories puts last whatever its name.
constexpr int32_t kCategoryNone = 17;

// Capability flags of the instrument's partition description that the views need.
constexpr size_t kFlagInstrument3 = 3;
constexpr size_t kFlagDuplicateNames = 7;
constexpr size_t kFlagDependencies = 11;

struct SIconOfId {
    int32_t id;
    FileManager::View::EIcon icon;
};

constexpr SIconOfId kIcons[] = {
    {PARTITION_PIANO, FileManager::View::ICON_PIANO},
    {PARTITION_SAMPLE_LIBRARY, FileManager::View::ICON_SAMPLE},
    {PARTITION_PROGRAM, FileManager::View::ICON_PROGRAM},
    {PARTITION_PERFORMANCE, FileManager::View::ICON_PERFORMANCE},
    {PARTITION_SYNTH_PRESET, FileManager::View::ICON_SYNTH},
    {PARTITION_LIST, FileManager::View::ICON_LIST},
    {PARTITION_SETTINGS, FileManager::View::ICON_SYSTEM},
    {PARTITION_DRAWBAR, FileManager::View::ICON_DRAWBAR},
};

} // namespace

SPartition::SPartition(int32_t id, const wxString& name, const wxString& itemNoun)
    : m_id(id), m_name(name), m_displayName(name), m_itemNoun(itemNoun)
{
}

SPartition::~SPartition() = default;

// The static is built on the first call and shared by every caller, so the reference stays valid
// and is handed out as const.
const SPartition& SPartition::GetNull()
{
    static const SPartition null(PARTITION_NONE, wxString(), "file");
    return null;
}

wxString SPartition::FormatLocation(uint32_t location) const
{
    // Locations count from 0 but are shown from 1, so location 0 reads "1".
    return wxString::Format("%u", location + 1);
}

wxString SPartition::FormatCategory(uint32_t category) const
{
    const auto found = m_categoryNames.find(static_cast<int32_t>(category));
    return found == m_categoryNames.end() ? wxString("Undefined") : found->second;
}

wxString SPartition::FormatName(const wxString& name) const
{
    return name;
}

wxString SPartition::FormatInfo(const wxString&) const
{
    return wxString();
}

wxString SPartition::FormatVersion(uint32_t version) const
{
    return FormatVersionText(version);
}

wxString SPartition::FormatSize(uint32_t bytes) const
{
    return FormatSizeText(bytes);
}

int SPartition::CheckDownload(const Protocol::FileTransfer::SFileLocation&,
                              const FileManager::CLocalFilePtr&, wxString&) const
{
    return 0;
}

bool SPartition::CanSetCategory() const
{
    // All three must hold: the layout does not lock categories, there is at least one to choose,
    // and the model lets them be set.
    return !m_bankLayout.categoriesLocked && !m_categories.empty() && m_flags.categoriesSettable;
}

int SPartition::GetNameLimit() const
{
    return 17;
}

void SPartition::SortCategories()
{
    std::sort(m_categories.begin(), m_categories.end(),
              [](const SCategoryEntry& a, const SCategoryEntry& b) {
                  // When exactly one of the two is "None", a comes first only if b is that one.
                  // Two entries with the same id kind fall through to the name comparison.
                  if ((a.id == kCategoryNone) != (b.id == kCategoryNone)) {
                      return b.id == kCategoryNone;
                  }
                  const int byName = a.name.compare(b.name);
                  // The id breaks ties because std::sort does not keep the order of equal
                  // elements; without it, equal names could change places between sorts.
                  return byName != 0 ? byName < 0 : a.id < b.id;
              });
}

// Works in two passes: first the layout entries are added from the given dependencies, then the
// nouns are rebuilt from the same list. The links are made even when an entry did not fit, so a
// false result still leaves the dependencies linked.
bool SPartition::SetBankLayout(const SBundle& bundle, const SLayout& layout)
{
    m_bundle = bundle;
    std::vector<SPartition*> dependencies;
    // Null dependencies are dropped and the order is kept, so a layout that sets only dependency2
    // behaves like one that sets only dependency1.
    for (SPartition* dependency : {layout.dependency1, layout.dependency2}) {
        if (dependency != nullptr) {
            dependencies.push_back(dependency);
        }
    }

    bool complete = true;
    // One combined entry needs two real dependencies and exactly one slot. Partitions named
    // "Piano" and "Synth" then share the entry "Piano/Synth", which also carries both names
    // separately.
    if (dependencies.size() == 2 && layout.mode == LAYOUT_MODE_COMBINED && layout.slotCount == 1) {
        wxArrayString names;
        names.Add(dependencies[0]->GetName());
        names.Add(dependencies[1]->GetName());
        complete = m_bankLayout.AddEntry(names[0] + "/" + names[1], wxString(), names);
    } else if (layout.slotCount <= 1) {
        for (const SPartition* dependency : dependencies) {
            // AddEntry stands left of the && so that it runs for each dependency even after an
            // earlier one failed; swapped, the first failure would skip the rest.
            complete = m_bankLayout.AddEntry(dependency->GetName(), wxString(), {}) && complete;
        }
    } else {
        m_bankLayout.slotNoun = layout.slotNoun;
        for (int32_t slot = 1; slot <= layout.slotCount; ++slot) {
            // Slots count from 1, so slot 1 gives 'A' + 1 - 1 = "A" and slot 2 gives "B", or "1"
            // and "2" with numbers.
            const wxString label = layout.labelStyle == LABELS_LETTERS
                                       ? wxString::Format("%c", static_cast<char>('A' + slot - 1))
                                       : wxString::Format("%d", slot);
            // Entries are grouped by slot: two slots and two dependencies give A-first, A-second,
            // B-first, B-second.
            for (const SPartition* dependency : dependencies) {
                complete = m_bankLayout.AddEntry(dependency->GetName(), label, {}) && complete;
            }
        }
    }

    // Dependency nouns left from an earlier setup are cleared first, so they describe only the
    // dependencies given now.
    m_nouns.ClearDependencies();
    for (SPartition* dependency : dependencies) {
        LearnDependency(*dependency);
    }
    return complete;
}

void SPartition::SetBundle(const SBundle& bundle)
{
    m_bundle = bundle;
    m_nouns.ClearDependencies();
}

bool SPartition::AddBankEntry(SPartition& dependency, const wxString& label)
{
    // Entries added this way bring their own label, so a slot noun set earlier is dropped.
    m_bankLayout.slotNoun.clear();
    const bool added = m_bankLayout.AddEntry(dependency.GetName(), label, {});
    // The link is made even if the layout was full and the entry was refused.
    LearnDependency(dependency);
    return added;
}

// One-sided, unlike LearnDependency: the user is not changed and this partition is not marked as a
// dependency target.
void SPartition::NameUser(const SPartition& user) { m_nouns.AddUser(user.GetItemNoun()); }

void SPartition::LearnDependency(SPartition& dependency)
{
    dependency.m_flags.dependencyTarget = true;
    dependency.m_nouns.AddUser(GetItemNoun());
    m_nouns.AddDependency(dependency.GetItemNoun());
}

void SPartition::SetLocationTable(const std::array<int32_t, kLocationTableSize>& table)
{
    m_locationTable = table;
    m_flags.hasLocationTable = true;
}

uint32_t SPartition::MapLocation(uint32_t index) const
{
    // The bound check keeps indexes past the table, including the large no-location values, from
    // reading outside the array.
    if (m_flags.hasLocationTable && index < kLocationTableSize) {
        return static_cast<uint32_t>(m_locationTable[index]);
    }
    return index;
}

int32_t SPartition::UnmapLocation(int32_t location) const
{
    if (m_flags.hasLocationTable) {
        // The first match wins, so a number held twice maps back to its lower index. With a table
        // starting 4, 2, location 2 gives index 1.
        const auto found = std::find(m_locationTable.begin(), m_locationTable.end(), location);
        if (found != m_locationTable.end()) {
            return static_cast<int32_t>(found - m_locationTable.begin());
        }
    }
    return location;
}

void SPartition::AddCategory(int32_t id, const wxString& name)
{
    m_categories.push_back({id, name});
    // emplace does not overwrite: adding id 5 as "Pad" and then as "Lead" lists both, but
    // FormatCategory(5) still answers "Pad".
    m_categoryNames.emplace(id, name);
    SortCategories();
}

Widget::SFileFilter SPartition::GetFileFilter() const
{
    Widget::SFileFilter filter;
    filter.m_description = m_displayName + " files";
    m_kinds.AddExtensionsTo(filter);
    return filter;
}

Widget::SFileFilter SPartition::GetBundleFileFilter() const
{
    return Widget::SFileFilter(m_bundle.bundleName + " files", m_bundle.bundleExtension);
}

FileManager::View::EIcon SPartition::GetIcon() const
{
    for (const SIconOfId& entry : kIcons) {
        if (entry.id == m_id) {
            return entry.icon;
        }
    }
    return FileManager::View::ICON_EMPTY;
}

void SPartition::GetFeatures(std::span<const uint8_t, kInstrumentFlagCount> instrumentFlags,
                             int protocolVersion, FileManager::View::SPartitionFeatures& out) const
{
    const bool dependencies = instrumentFlags[kFlagDependencies] != 0;
    // The record keeps a plain pointer to this partition, so the partition must outlive it.
    out.formatter = this;
    out.modelFlag1 = m_flags.viewOptionA;
    out.modelFlag2 = m_flags.viewOptionB;
    out.searchCategories = m_flags.categoriesSettable;
    out.modelFlag4 = m_flags.viewOptionD;
    namespace Wire = Tavik::Protocol::FileTransfer;
    // Both sides must agree: the protocol has to be new enough and the partition has to allow it.
    out.canSetCategory = protocolVersion >= Wire::kVersionSetCategory && CanSetCategory();
    out.protocolAbove3 = protocolVersion >= Wire::kVersionFileStatus;
    out.hasDependencies = dependencies;
    out.bundles = HasBundle();
    out.protocolAbove4 = protocolVersion >= Wire::kVersionPartitionFlags;
    out.modelFlag5 = m_flags.categoryBanks;
    out.modelFlag6 = m_flags.multiLocationFiles;
    out.dualViewAllowed = m_flags.dualView;
    // Set only for sound partitions, when the protocol is new enough and the instrument's own
    // dependency flag is off; it therefore excludes hasDependencies.
    out.localDependencies = protocolVersion >= Wire::kVersionDependencies && !dependencies && m_flags.soundPartition;
    out.itemNoun = GetItemNoun();
    out.singularNoun = m_flags.soundPartition ? m_nouns.ShownSingularAlt() : m_nouns.ShownSingular();
    out.pluralNoun = m_flags.soundPartition ? m_nouns.ShownPluralAlt() : m_nouns.ShownPlural();
    out.isSampleLibrary = m_id == PARTITION_SAMPLE_LIBRARY;
    out.isPiano = m_id == PARTITION_PIANO;
    out.isListPartition = m_id == PARTITION_LIST;
    out.descriptionFlag1 = instrumentFlags[kFlagInstrument3] != 0;
    out.soundTransfers = m_id != PARTITION_LIST;
    out.descriptionFlag2 = instrumentFlags[kFlagDuplicateNames] != 0;
}

void SPartition::GetFeatures(const Protocol::FileTransfer::SPartitionInfo& info, int protocolVersion,
                             FileManager::View::SPartitionFeatures& out) const
{
    GetFeatures(info.flags, protocolVersion, out);
}

} // namespace Orsk::Product
