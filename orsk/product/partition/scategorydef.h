#pragma once

#include <cstdint>
#include <span>

namespace Orsk::Product {

class SPartition;

// One category of a model's partition: its id and, where the model names it its own way,
// that name (otherwise the shared name of the id).
struct SCategoryDef {
    int32_t id;
    const char* name = nullptr;
};

// Adds the categories in the order given.
void AddCategories(SPartition& partition, std::span<const SCategoryDef> categories);

} // namespace Orsk::Product
