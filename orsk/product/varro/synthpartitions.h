#pragma once

#include <memory>
#include <span>
#include <vector>

#include "orsk/product/partition/scategorydef.h"

namespace Orsk::Product {

class SPartition;

// The file kinds of a synthesizer with performances, programs and settings (extensions,
// which are also the type codes), and the categories of its performances and programs.
struct SSynthKinds {
    const char* performanceKind;
    const char* programKind;
    const char* settingsKind;
    std::span<const SCategoryDef> categories;
};

// Its partitions in their order: "Performance" and "Program", each with a bundle named
// after its kind ("<kind>bundle") and the categories, then "Settings". Files use no
// other partition's files, so the bundles have no slots.
std::vector<std::unique_ptr<SPartition>> MakeSynthPartitions(const SSynthKinds& kinds);

} // namespace Orsk::Product
