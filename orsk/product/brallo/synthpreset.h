#pragma once

#include "orsk/codec/scategory.h"
#include "orsk/product/partition/spartitionusere2p.h"

namespace Orsk::Product {

// The synth partition of the Brallo 3: its categories keep the order in which they were
// added, and it names a default category for new presets (none, 0).
class CSynthPreset : public SPartitionUserE2P {
public:
    using SPartitionUserE2P::SPartitionUserE2P;

    void SortCategories() override {}
    // The default category's code (category << 16 | sub-category).
    int32_t GetDefaultCategory() const { return m_defaultCategoryCode; }

private:
    Codec::SCategory m_defaultCategory;
    int32_t m_defaultCategoryCode = Codec::MakeCategoryCode(m_defaultCategory.category, m_defaultCategory.subCategory);
};

} // namespace Orsk::Product
