/*
 * Fills a partition's category list from a table of definitions, one AddCategory call per entry.
 */
#include "orsk/product/partition/scategorydef.h"

#include "orsk/product/partition/categorynames.h"
#include "orsk/product/spartition.h"

namespace Orsk::Product {

void AddCategories(SPartition& partition, std::span<const SCategoryDef> categories)
{
    for (const SCategoryDef& category : categories) {
        // Only a null name falls back to the shared one; an empty string is kept as given.
        partition.AddCategory(category.id, category.name != nullptr ? wxString(category.name)
                                                                    : GetCategoryName(category.id));
    }
}

} // namespace Orsk::Product
