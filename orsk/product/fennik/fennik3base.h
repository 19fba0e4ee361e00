#pragma once

#include <memory>

#include "orsk/product/fennik/fennikbase.h"

namespace Orsk::Product {

class SPartitionProgram;

// What the "Ulvo Fennik 3" (both OS ranges) and the "Ulvo Fennik 3 HP" share: eight
// partitions in one order (the native areas of pianos and samples, pianos of four
// locations, samples, programs without bundles, live memories, system settings and organ
// presets) and the Fennik 3 backup kind. The models give the piano partition, the OS from
// which the sample library takes format-2 samples and the program labels.
class CFennik3Base : public CFennikBase {
public:
    // The OS version and build from which the unit takes format-2 samples.
    struct SSampleFormat2 {
        uint32_t os;
        uint32_t build;
    };

protected:
    CFennik3Base(const wxString& name, const SCaps& caps, const STables& tables,
                 std::unique_ptr<SPartition> piano, const SSampleFormat2& sampleFormat2,
                 std::unique_ptr<SPartitionProgram> program);
};

} // namespace Orsk::Product
