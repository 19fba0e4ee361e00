#include "sim/contentdependencies.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Sim {

using Tavik::Protocol::FileTransfer::SDepSpec;

namespace {

constexpr uint8_t kPlaces[] = {'U', 'D', 'E', 'P'};
constexpr uint8_t kNames[] = {'U', 'D', 'E', 'N'};
constexpr size_t kMagicSize = sizeof(kPlaces);
constexpr size_t kEntrySize = 3;

bool EndsWith(const Bytes& data, const uint8_t (&magic)[kMagicSize])
{
    return data.size() >= kMagicSize && std::equal(std::begin(magic), std::end(magic), data.end() - kMagicSize);
}

// A name block holds for each entry its partition, the name's length and the name; its
// size in two bytes follows, so that it is found from the end like the block of places.
std::optional<std::vector<SDepSpec>> NamesInData(const Bytes& data)
{
    const size_t tail = kMagicSize + 3;
    if (data.size() < tail)
        return std::nullopt;
    const size_t count = data[data.size() - kMagicSize - 1];
    const size_t size = (size_t{data[data.size() - tail]} << 8) | data[data.size() - tail + 1];
    if (data.size() < tail + size)
        return std::nullopt;
    const size_t end = data.size() - tail;
    size_t at = end - size;
    std::vector<SDepSpec> dependencies;
    for (size_t i = 0; i < count; ++i) {
        if (at + 2 > end || at + 2 + data[at + 1] > end)
            return std::nullopt;
        const size_t length = data[at + 1];
        const std::string name(data.begin() + static_cast<std::ptrdiff_t>(at + 2),
                               data.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
        SDepSpec entry;
        entry.depType = SDepSpec::DEP_BY_NAME;
        entry.status = SDepSpec::STATUS_PRESENT;
        entry.partition = data[at];
        entry.SetName(name.c_str());
        dependencies.push_back(entry);
        at += 2 + length;
    }
    if (at != end)
        return std::nullopt;
    return dependencies;
}

} // namespace

Bytes WithDependencies(Bytes data, const std::vector<SDepSpec>& dependencies)
{
    const bool byName = std::any_of(dependencies.begin(), dependencies.end(),
                                    [](const SDepSpec& entry) { return entry.depType == SDepSpec::DEP_BY_NAME; });
    if (byName) {
        const size_t start = data.size();
        for (const auto& dependency : dependencies) {
            const size_t length = std::min<size_t>(std::strlen(dependency.GetName()), 255);
            data.push_back(static_cast<uint8_t>(dependency.partition));
            data.push_back(static_cast<uint8_t>(length));
            data.insert(data.end(), dependency.GetName(), dependency.GetName() + length);
        }
        const size_t size = data.size() - start;
        data.push_back(static_cast<uint8_t>(size >> 8));
        data.push_back(static_cast<uint8_t>(size));
        data.push_back(static_cast<uint8_t>(dependencies.size()));
        data.insert(data.end(), std::begin(kNames), std::end(kNames));
        return data;
    }
    for (const auto& dependency : dependencies) {
        data.push_back(static_cast<uint8_t>(dependency.partition));
        data.push_back(static_cast<uint8_t>(dependency.bank));
        data.push_back(static_cast<uint8_t>(dependency.location));
    }
    data.push_back(static_cast<uint8_t>(dependencies.size()));
    data.insert(data.end(), std::begin(kPlaces), std::end(kPlaces));
    return data;
}

std::optional<std::vector<SDepSpec>> DependenciesInData(const Bytes& data)
{
    const size_t tail = kMagicSize + 1;
    if (data.size() < tail)
        return std::nullopt;
    if (EndsWith(data, kNames))
        return NamesInData(data);
    if (!EndsWith(data, kPlaces))
        return std::nullopt;
    const size_t count = data[data.size() - tail];
    if (data.size() < tail + count * kEntrySize)
        return std::nullopt;
    std::vector<SDepSpec> dependencies;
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
