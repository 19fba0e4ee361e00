#pragma once

#include "orsk/product/epartitionid.h"
#include "orsk/product/partition/slocationrows.h"
#include "orsk/product/partition/spartitionusere2p.h"

namespace Orsk::Product {

// The Dremo 2's programs, under the performance id, in rows of five labelled 1:1 to 1:5,
// 2:1 ...
class CPartitionProgramUD2 : public SPartitionUserE2P {
public:
    explicit CPartitionProgramUD2(const CFileSpec& spec)
        : SPartitionUserE2P(PARTITION_PERFORMANCE, "Program", "program", spec)
    {
    }

    wxString FormatLocation(uint32_t location) const override { return SLocationRows{5, "%u:%u"}.Format(location); }
};

} // namespace Orsk::Product
