#include "sim/instrumentprofile.h"

#include "sim/modelpartitions.h"

namespace Sim {

SInstrumentProfile SInstrumentProfile::Generic(uint8_t fileTransferVersion)
{
    SInstrumentProfile profile;
    profile.slots[6] = {true, 1};
    profile.slots[7] = {true, 0};
    profile.slots[10] = {true, 3};
    profile.slots[12] = {true, fileTransferVersion};
    profile.slots[13] = {true, 0};
    // A program partition (small, with dependencies), a flash sample library (deleted space
    // to clean) and a settings partition: one of each behaviour.
    for (SPartitionProfile& partition : ModelPartitions("dremo2")) {
        if (partition.name == "Program" || partition.name == "Samp Lib" || partition.name == "Settings") {
            // An instrument of no known model takes every kind of file.
            partition.kinds.clear();
            profile.partitions.push_back(std::move(partition));
        }
    }
    return profile;
}

} // namespace Sim
