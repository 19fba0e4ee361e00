#include "orsk/filemanager/util/transfercheck/unreadusers.h"

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/product/epartitionid.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"

namespace Orsk::FileManager::Util {

using Protocol::FileTransfer::SPartitionInfo;

namespace {

// Whether the model's files of user may name files of the partition called sounds: a
// program names any sound the instrument holds, other kinds the partitions their layout
// names.
bool MayName(const Product::SPartition& user, const wxString& sounds)
{
    if (user.GetFlags().soundPartition)
        return false;
    if (user.GetId() == Product::PARTITION_PROGRAM)
        return true;
    const Product::SBankLayout& layout = user.GetBankLayout();
    if (layout.depNames.Index(sounds) != wxNOT_FOUND)
        return true;
    for (uint32_t e = 0; e < layout.entryCount && e < layout.entries.size(); ++e)
        if (layout.entries[e].names.Index(sounds) != wxNOT_FOUND)
            return true;
    return false;
}

} // namespace

bool HasUnreadUsers(ICommandEx& command, int partition)
{
    // A protocol that carries a sound's place has the instrument's programs name it by place,
    // which a new name does not touch. The connection answers, as it does for the commands
    // that write the programs' lists.
    if (command.EntriesByPlace())
        return false;
    const CPartition* live = command.GetPartition(partition);
    const Product::SPartition& model = ModelPartition(live);
    if (live == nullptr || !(model.GetFlags().soundPartition || model.GetFlags().dependencyTarget))
        return false;
    for (int index = 0; index < command.GetPartitionCount(); ++index) {
        const CPartition* other = command.GetPartition(index);
        if (index == partition || other == nullptr || other->GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES))
            continue;
        if (MayName(ModelPartition(other), live->GetName()))
            return true;
    }
    return false;
}

} // namespace Orsk::FileManager::Util
