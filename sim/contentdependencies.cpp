#include "sim/contentdependencies.h"

namespace Sim {

namespace {

constexpr uint8_t kMagic[] = {'U', 'D', 'E', 'P'};
constexpr size_t kEntrySize = 3;

} // namespace

Bytes WithDependencies(Bytes data, const std::vector<Tavik::Protocol::FileTransfer::SDepSpec>& dependencies)
{
    for (const auto& dependency : dependencies) {
        data.push_back(static_cast<uint8_t>(dependency.partition));
        data.push_back(static_cast<uint8_t>(dependency.bank));
        data.push_back(static_cast<uint8_t>(dependency.location));
    }
    data.push_back(static_cast<uint8_t>(dependencies.size()));
    data.insert(data.end(), std::begin(kMagic), std::end(kMagic));
    return data;
}

std::optional<std::vector<Tavik::Protocol::FileTransfer::SDepSpec>> DependenciesInData(const Bytes& data)
{
    const size_t tail = sizeof(kMagic) + 1;
    if (data.size() < tail || !std::equal(std::begin(kMagic), std::end(kMagic), data.end() - sizeof(kMagic)))
        return std::nullopt;
    const size_t count = data[data.size() - tail];
    if (data.size() < tail + count * kEntrySize)
        return std::nullopt;
    std::vector<Tavik::Protocol::FileTransfer::SDepSpec> dependencies;
    const size_t start = data.size() - tail - count * kEntrySize;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = &data[start + i * kEntrySize];
        dependencies.emplace_back(entry[0], entry[1], entry[2]);
    }
    return dependencies;
}

void NameDependenciesInData(SPartitionProfile& partition)
{
    for (SPlacedFile& placed : partition.content) {
        placed.file.data = WithDependencies(placed.file.data, placed.file.dependencies);
        placed.file.size = static_cast<uint32_t>(placed.file.data.size());
    }
}

} // namespace Sim
