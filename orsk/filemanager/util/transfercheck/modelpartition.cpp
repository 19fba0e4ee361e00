/*
 * Joins the session's live partitions to the connected model's descriptions, with the partition's
 * name as the only key.
 */
#include "orsk/filemanager/util/transfercheck/modelpartition.h"

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"

namespace Orsk::FileManager::Util {

const Product::SPartition& ModelPartition(const CPartition* live)
{
    const Product::CProductBase* product = Product::GetProduct();
    if (product == nullptr || live == nullptr)
        return Product::SPartition::GetNull();
    return product->GetPartition(live->GetName());
}

const Product::SPartition& ModelPartition(ICommandEx& command, int index)
{
    // An index for which the command returns null ends in the null partition, through the check in
    // the other overload.
    return ModelPartition(command.GetPartition(index));
}

} // namespace Orsk::FileManager::Util
