#pragma once

namespace Orsk::Product {
class SPartition;
}

namespace Orsk::FileManager {
class CPartition;
class ICommandEx;
} // namespace Orsk::FileManager

namespace Orsk::FileManager::Util {

// The connected model's description of a live partition, found by the name the instrument
// gave it; the null partition when there is no model or no live partition.
const Product::SPartition& ModelPartition(const CPartition* live);
// The same for the live partition at an index of the command interface.
const Product::SPartition& ModelPartition(ICommandEx& command, int index);

} // namespace Orsk::FileManager::Util
