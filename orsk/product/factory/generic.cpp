/*
 * Builds a product with a single catch-all partition and answers both partition lookups with it,
 * ignoring the name or index asked for, so a lookup here cannot miss.
 */
#include "orsk/product/factory/generic.h"

#include "orsk/product/partition/categorynames.h"
#include "orsk/product/partition/spartitionnative.h"

namespace Orsk::Product {

namespace {

// The generic partition offers every category id, named or not.
constexpr int32_t kLastCategory = 52;

} // namespace

CGeneric::CGeneric(const SCaps& caps) : CProductBase(kProductGeneric, caps)
{
    SetOSVersions(0, 0, kNoMaxOSVersion);
    SetBackupKind("ubackup", "Ulvo Generic Backup");

    // The member is a plain pointer that this class never deletes; it is set here once and the
    // lookups dereference it without a null check.
    m_partition = &AddNewPartition<SPartitionNative>(kProductGeneric);
    SPartitionFlags& flags = m_partition->GetFlags();
    flags.backedUp = true;
    flags.hidden = false;
    flags.dualView = true;
    // The bound is inclusive: ids 0 to 52 give 53 categories.
    for (int32_t id = 0; id <= kLastCategory; ++id) {
        m_partition->AddCategory(id, GetCategoryName(id));
    }
}

const SPartition& CGeneric::GetPartition(const wxString&) const
{
    return *m_partition;
}

const SPartition& CGeneric::GetPartitionByIndex(unsigned) const
{
    return *m_partition;
}

bool CGeneric::IsContentVersionSupported(int) const
{
    return true;
}

void CGeneric::UpdatePartitionIndex(const wxArrayString&) {}

} // namespace Orsk::Product
