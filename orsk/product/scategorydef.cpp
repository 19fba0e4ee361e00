/*
 * Feeds a table of category definitions into a partition one by one, leaving sorting to
 * SPartition::AddCategory.
 */
#include "orsk/product/scategorydef.h"

#include "orsk/product/categorynames.h"
#include "orsk/product/spartition.h"

namespace Orsk::Product {

void AddCategories(SPartition& partition, std::span<const SCategoryDef> categories)
{
    for (const SCategoryDef& category : categories) {
        // An entry with a null name takes the name GetCategoryName gives for its id.
        partition.AddCategory(category.id, category.name != nullptr ? wxString(category.name)
                                                                    : GetCategoryName(category.id));
    }
}

} // namespace Orsk::Product
