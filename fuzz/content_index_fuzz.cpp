// Any bytes as the index of a virtual instrument's persistent copy, read into the store of a
// model chosen by the first byte. An index that is refused leaves the store as it was; one
// that is read gives a store a real instrument could hold: every file inside its bank, no
// location taken twice, no name longer than the partition allows, the partition's blocks
// enough for its files and its deleted space, and no file holding more than its size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "sim/contentindexreader.h"
#include "sim/instrumentcontent.h"
#include "sim/modelprofiles.h"

namespace {

using Sim::CInstrumentContent;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The files of a partition, listed comparably.
std::string Describe(const CInstrumentContent& content)
{
    std::ostringstream out;
    for (int32_t p = 0; p < content.PartitionCount(); ++p) {
        out << p << ' ' << content.DeletedBlocks(p) << '\n';
        for (const auto& [key, file] : content.Files(p))
            out << key.bank << ' ' << key.location << ' ' << file.name << ' ' << file.size << '\n';
    }
    return out.str();
}

void CheckHoldable(const CInstrumentContent& content)
{
    for (int32_t p = 0; p < content.PartitionCount(); ++p) {
        const Sim::SPartitionProfile& layout = content.Layout(p);
        uint64_t blocks = uint64_t{content.DeletedBlocks(p)} + layout.reservedBlocks;
        std::set<std::pair<int32_t, int64_t>> taken;
        for (const auto& [key, file] : content.Files(p)) {
            Check(content.IsLocation(p, key));
            Check(file.name.size() <= layout.maxNameLength);
            Check(file.data.size() <= file.size);
            const uint32_t count = std::max<uint32_t>(file.locationCount, 1);
            Check(key.location + uint64_t{count} <= layout.banks[key.bank].size);
            for (uint32_t i = 0; i < count; ++i)
                Check(taken.insert({key.bank, int64_t{key.location} + i}).second);
            blocks += layout.BlocksFor(file.size);
        }
        Check(blocks <= layout.blockCount);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto& models = Sim::GetModelProfiles();
    const Sim::SInstrumentProfile& profile = models[data[0] % models.size()].profile;
    CInstrumentContent content(profile.partitions, profile.contentVersion);
    const std::string before = Describe(content);

    // Each file's data: as many bytes as its location's number modulo 7.
    Sim::CContentIndexReader reader(content, [](int32_t, Sim::SFileKey key, bool, Sim::Bytes& bytes) {
        bytes.assign(static_cast<size_t>(key.location) % 7, 0x5A);
        return true;
    });
    std::istringstream index(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    std::string error;
    if (!reader.Read(index, error)) {
        Check(!error.empty());
        Check(Describe(content) == before);
        return 0;
    }
    reader.GiveTo(content);
    CheckHoldable(content);
    return 0;
}
