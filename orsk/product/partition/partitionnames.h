#pragma once

namespace Orsk::Product {

// The names of the partitions that models and their backups refer to by name.
inline constexpr char kPartitionPiano[] = "Piano";
inline constexpr char kPartitionSampLib[] = "Samp Lib";

} // namespace Orsk::Product
