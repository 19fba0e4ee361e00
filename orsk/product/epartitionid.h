#pragma once

#include <cstdint>

namespace Orsk::Product {

// Partition ids of the partition descriptions; models give their own kinds further ids.
// The id selects the partition's icon, and the views recognise pianos, sample libraries
// and lists by it.
enum EPartitionId : int32_t {
    PARTITION_PIANO = 0,
    PARTITION_SAMPLE_LIBRARY = 1,
    PARTITION_PROGRAM = 2,
    PARTITION_PERFORMANCE = 3,
    PARTITION_SYNTH_PRESET = 4,
    PARTITION_LIST = 7,
    PARTITION_LIVE = 8,
    PARTITION_SETTINGS = 9,
    PARTITION_PIANO_PEDAL = 10,
    PARTITION_DRAWBAR = 11,
    PARTITION_PIPE = 12,
    PARTITION_NONE = 13, // native partitions and the null partition
};

} // namespace Orsk::Product
