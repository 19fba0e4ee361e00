/*
 * Holds the data and default answers of an instrument model. AddPartition keeps each partition's
 * ownership in m_owned and lists a raw pointer under its name in m_partitions; name lookups, file
 * type names and file kind changes work on these two. UpdatePartitionIndex builds m_byIndex from
 * the names the instrument listed, and until then index lookups give the null partition.
 * CheckArchiveVersion asks the virtual IsContentVersionSupported and leaves its reason in
 * m_lastError. Many of the virtual methods return a fixed value or a stored field, which a model
 * overrides where it differs.
 */
#include "orsk/product/productbase.h"

#include <algorithm>

#include "orsk/filestream/iconvert.h"
#include "orsk/product/epartitionid.h"
#include "orsk/product/partition/partitionnames.h"
#include "orsk/product/sbundlesettings.h"
#include "orsk/product/spartition.h"
#include "orsk/product/webaddress.h"
#include "orsk/util/util.h"

namespace Orsk::Product {

CProductBase::CProductBase(const wxString& name, const SCaps& caps)
    : m_caps(caps), m_name(name), m_lastError("Success")
{
}

// Defined here because the header only forward-declares SPartition, and destroying the owned
// unique_ptrs needs the complete type.
CProductBase::~CProductBase() = default;

wxString CProductBase::GetName() const
{
    return m_name;
}

uint32_t CProductBase::GetMinOSVersion() const
{
    return m_minOSVersion;
}

uint32_t CProductBase::GetRecommendedOSVersion() const
{
    return m_recommendedOSVersion;
}

uint32_t CProductBase::GetMaxOSVersion() const
{
    return m_maxOSVersion;
}

const SPartition& CProductBase::GetPartition(const wxString& name) const
{
    const auto found = m_partitions.find(name);
    return found == m_partitions.end() ? SPartition::GetNull() : *found->second;
}

const SPartition& CProductBase::GetPartitionByIndex(unsigned index) const
{
    return index < m_byIndex.size() ? *m_byIndex[index] : SPartition::GetNull();
}

bool CProductBase::HasPartition(const wxString& name) const
{
    return m_partitions.count(name) != 0;
}

CProductBase::ELibraryBanksResult CProductBase::GetLibraryBanks(ELibraryKind, int, std::vector<int>& keys) const
{
    // Clearing first means the base drops whatever keys the caller had gathered, although the
    // method is described as appending.
    keys.clear();
    keys.push_back(-1);
    return LIBRARY_BANKS_ANSWERED;
}

void CProductBase::GetRelatedLibraryBanks(int, std::vector<int>&) const {}

bool CProductBase::NeedsBundleConversion(int) const
{
    return false;
}

bool CProductBase::HasUniqueFileNames() const
{
    return false;
}

bool CProductBase::SupportsSampleConversion() const
{
    return false;
}

bool CProductBase::HasRequiredOSBuild() const
{
    return false;
}

bool CProductBase::NeedsSampleConversion(const wxString&) const
{
    return false;
}

const wxString& CProductBase::GetBackupExtension() const
{
    return m_backupExtension;
}

bool CProductBase::TakesBackupExtension(const wxString& extension) const
{
    // The empty test keeps a model that has no backup extension from matching a file without one.
    const auto same = [&](const wxString& own) { return !own.empty() && own.IsSameAs(extension, false); };
    // The own extension is read through the virtual getter, so a model that overrides it is
    // matched by its override.
    return same(GetBackupExtension()) ||
           std::any_of(m_siblingBackupExtensions.begin(), m_siblingBackupExtensions.end(), same);
}

wxString CProductBase::GetBackupName() const
{
    return m_backupName;
}

CProductBase::EVariantResult CProductBase::ApplyVariant(uint16_t)
{
    return VARIANT_APPLIED;
}

int CProductBase::GetLowestKey() const
{
    return m_lowestKey;
}

int CProductBase::GetHighestKey() const
{
    return m_highestKey;
}

FileStream::IConvert& CProductBase::GetConvert()
{
    return FileStream::IConvert::GetDefault();
}

std::vector<wxString> CProductBase::GetProgramPartitionOrder() const
{
    return {};
}

bool CProductBase::IsContentVersionSupported(int version) const
{
    return version == 0;
}

void CProductBase::SetContentVersion(int version)
{
    // Stored for the refusal text and GetContentVersion; it does not change what the base
    // IsContentVersionSupported accepts.
    m_contentVersion = version;
}

CProductBase::EArchiveResult CProductBase::CheckArchiveVersion(bool bundle, const wxString&, int archiveVersion)
{
    // Version -1 passes at once only for a bundle; a backup with -1 goes to
    // IsContentVersionSupported, which in the base accepts 0 alone.
    if ((bundle && archiveVersion == -1) || IsContentVersionSupported(archiveVersion)) {
        return ARCHIVE_ACCEPTED;
    }
    // The caller shows this text whenever the check refuses, bundles included.
    m_lastError = wxString::Format(
        "The %s you have selected does not match the content version of the connected "
        "instrument (archive is v%d, instrument is v%d).\n\nMake sure you are using the latest "
        "version of both Sorvel and the instrument OS.\n\nDownload the latest software from %s.",
        bundle ? "bundle" : "backup archive", archiveVersion, m_contentVersion,
        GetMakerWebAddress());
    return ARCHIVE_REFUSED;
}

void CProductBase::UpdatePartitionIndex(const wxArrayString& listedNames)
{
    m_byIndex.clear();
    for (const wxString& name : listedNames) {
        // An unknown name still takes a slot, pointing at the null partition, so the names after
        // it keep the instrument's index. If the second of three names is unknown, the third is
        // still found at index 2.
        m_byIndex.push_back(&GetPartition(name));
    }
}

IPostInfoHook* CProductBase::GetPostInfoHook(const wxString&)
{
    return nullptr;
}

const SBundleSettings& CProductBase::GetBundleSettings() const
{
    static const SBundleSettings kNone;
    return kNone;
}

wxString CProductBase::GetFileTypeName(const wxString& extension) const
{
    // The map runs in name order, so when two partitions share an extension the first by name
    // gives the noun. Within a partition its file kinds are tried before its bundle, and the
    // backup extension is tried after all partitions.
    for (const auto& [name, partition] : m_partitions) {
        const wxString noun = Util::ToTitleCase(partition->GetItemNoun());
        if (partition->GetKinds().GetPrimarySpecs().FindExtension(extension) == CFileSpecList::FOUND) {
            return m_name + " " + noun;
        }
        if (partition->HasBundle() && partition->GetBundleExtension().IsSameAs(extension, false)) {
            return m_name + " " + noun + " Bundle";
        }
    }
    if (m_backupExtension.IsSameAs(extension, false)) {
        return m_name + " Backup";
    }
    return "Unsupported File Extension: " + extension;
}

bool CProductBase::HasSoundPartitions() const
{
    return HasPartition(kPartitionPiano) || HasPartition(kPartitionSampLib);
}

bool CProductBase::MakesBundles() const
{
    return std::any_of(m_partitions.begin(), m_partitions.end(),
                       [](const auto& listed) { return listed.second->HasBundle(); });
}

bool CProductBase::SetFileSpec(const wxString& partition, const wxString& extension,
                               int32_t minVersion, int32_t maxVersion, const wxString& description)
{
    SPartition* listed = FindListed(partition);
    if (listed == nullptr) {
        return false;
    }
    CFileSpecList& specs = listed->GetKinds().GetPrimarySpecs();
    const FileStream::STypeCode type = FileStream::STypeCode::FromString(extension);
    // The old entry is removed before the new one is added, so its earlier version bounds do not
    // stay beside the new ones. When there was none, the new kind is simply added.
    specs.RemoveFirst(extension, type);
    specs.Add(CFileSpec(extension, type, minVersion, maxVersion, description));
    return true;
}

void CProductBase::RemoveFileSpec(const wxString& extension)
{
    const FileStream::STypeCode type = FileStream::STypeCode::FromString(extension);
    // Walks m_owned rather than the map, so a partition left unlisted because its name was already
    // taken is changed too.
    for (const auto& partition : m_owned) {
        partition->GetKinds().GetPrimarySpecs().RemoveFirst(extension, type);
    }
}

SPartition* CProductBase::FindListed(const wxString& name)
{
    const auto found = m_partitions.find(name);
    if (found == m_partitions.end()) {
        return nullptr;
    }
    // The map holds pointers to const; finding the same address among the owned partitions gives a
    // writable pointer without casting const away.
    for (const auto& owned : m_owned) {
        if (owned.get() == found->second) {
            return owned.get();
        }
    }
    return nullptr;
}

void CProductBase::NameSoundUsers()
{
    for (const std::unique_ptr<SPartition>& sounds : m_owned) {
        // Skips partitions that are not sound partitions and those whose alternative singular noun
        // is already set, so nouns given earlier are kept.
        if (!sounds->GetFlags().soundPartition || !sounds->GetNouns().GetSingularAlt().empty())
            continue;
        for (const std::unique_ptr<SPartition>& user : m_owned)
            if (user->GetId() == PARTITION_PROGRAM)
                sounds->NameUser(*user);
    }
}

SPartition& CProductBase::AddPartition(std::unique_ptr<SPartition> partition)
{
    // The reference is taken before the move below, which leaves the parameter null. It stays
    // valid when m_owned grows, because only the unique_ptrs move and not the partitions.
    SPartition& added = *partition;
    // emplace does nothing when the name is already listed, so lookups keep finding the first
    // partition while the later one is only owned.
    m_partitions.emplace(added.GetName(), &added);
    m_owned.push_back(std::move(partition));
    return added;
}

void CProductBase::SetOSVersions(uint32_t minimum, uint32_t recommended, uint32_t maximum)
{
    m_minOSVersion = minimum;
    m_recommendedOSVersion = recommended;
    m_maxOSVersion = maximum;
}

void CProductBase::SetBackupKind(const wxString& extension, const wxString& name)
{
    m_backupExtension = extension;
    m_backupName = name;
}

void CProductBase::SetKeyRange(int lowest, int highest)
{
    m_lowestKey = lowest;
    m_highestKey = highest;
}

CProductBase::EVariantResult CProductBase::ApplyVariantKeys(std::span<const SVariantKeys> ranges, uint16_t variant)
{
    for (const SVariantKeys& range : ranges) {
        // The first entry for a variant wins; without a match the loop ends and the key range is
        // left untouched.
        if (range.variant == variant) {
            SetKeyRange(range.lowest, range.highest);
            return VARIANT_APPLIED;
        }
    }
    return VARIANT_UNKNOWN;
}

} // namespace Orsk::Product
