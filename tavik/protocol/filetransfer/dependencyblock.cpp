/*
 * Appends a dependency list to a program's data, and finds, replaces or measures it there. The
 * block sits at the very end and is recognised from its last four bytes backwards: the tag, the
 * count before it and, for names, the size before that. Writing goes through WithDependencies,
 * which picks names or places; the helper then picks compact or wide. Reading goes through
 * BlockInData, which maps the tag to a layout and returns the entries with the block's start.
 */
#include "tavik/protocol/filetransfer/dependencyblock.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Tavik::Protocol::FileTransfer {

namespace {

// The compact blocks hold every number in one byte (a name block's size in two); a list
// any of whose numbers does not fit is written in the wide blocks, four bytes a number, so
// that nothing is cut. Both are read.
constexpr uint8_t kPlaces[] = {'U', 'D', 'E', 'P'};
// In each tag the third letter gives the width, E for compact and W for wide, and the last the
// kind, P for places and N for names.
constexpr uint8_t kNames[] = {'U', 'D', 'E', 'N'};
constexpr uint8_t kWidePlaces[] = {'U', 'D', 'W', 'P'};
constexpr uint8_t kWideNames[] = {'U', 'D', 'W', 'N'};
// SLayout and EndsWith take arrays of exactly this size, so a tag of another length does not
// compile.
constexpr size_t kMagicSize = sizeof(kPlaces);

struct SLayout {
    const uint8_t (&magic)[kMagicSize];
    size_t width;      // bytes of each number but the name block's size
    size_t sizeWidth;  // bytes of the name block's size
};

// Place entries have a fixed size, so the count alone locates the block and no size is stored.
constexpr SLayout kCompactPlaces{kPlaces, 1, 0};
constexpr SLayout kCompactNames{kNames, 1, 2};
constexpr SLayout kWidePlacesLayout{kWidePlaces, 4, 0};
constexpr SLayout kWideNamesLayout{kWideNames, 4, 4};

// The block found at the end of a program's data, and where it starts.
struct SBlock {
    std::vector<SDepSpec> dependencies;
    // Also the size of the program data ahead of the block.
    size_t start = 0;
};

bool EndsWith(const std::vector<uint8_t>& data, const uint8_t (&magic)[kMagicSize])
{
    // The size is tested first, since stepping back four bytes from the end of shorter data is
    // undefined.
    return data.size() >= kMagicSize && std::equal(std::begin(magic), std::end(magic), data.end() - kMagicSize);
}

// Most significant byte first: 300 in two bytes is 01 2C, and -1 in four is FF FF FF FF.
void Put(std::vector<uint8_t>& data, int64_t value, size_t width)
{
    for (size_t i = width; i-- > 0;)
        data.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
}

// A number of the width at the offset; a wide number is signed, so that an entry that
// names no bank or location (-1) reads back as it was written.
int64_t Get(const std::vector<uint8_t>& data, size_t at, size_t width)
{
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value = value << 8 | data[at + i];
    return width == 4 ? static_cast<int32_t>(value) : static_cast<int64_t>(value);
}

bool FitsCompact(int64_t value, int64_t limit = 255)
{
    return value >= 0 && value <= limit;
}

// One compact entry of partition 1, bank 2 and location 3 is 01 02 03 01 and the tag, 8 bytes. The
// tail is 5 and an entry 3, so the block starts at 8 - 5 - 3 = 0.
std::optional<SBlock> PlacesInData(const std::vector<uint8_t>& data, const SLayout& layout)
{
    const size_t tail = kMagicSize + layout.width;
    const size_t entrySize = 3 * layout.width;
    if (data.size() < tail)
        return std::nullopt;
    const int64_t count = Get(data, data.size() - tail, layout.width);
    // Dividing the space, not multiplying the count, keeps a huge count from wrapping, and ensures
    // that start cannot fall below zero.
    if (count < 0 || static_cast<uint64_t>(count) > (data.size() - tail) / entrySize)
        return std::nullopt;
    SBlock block;
    block.start = data.size() - tail - static_cast<size_t>(count) * entrySize;
    for (size_t at = block.start; at < data.size() - tail; at += entrySize)
        block.dependencies.emplace_back(static_cast<int32_t>(Get(data, at, layout.width)),
                                        static_cast<int32_t>(Get(data, at + layout.width, layout.width)),
                                        static_cast<int32_t>(Get(data, at + 2 * layout.width, layout.width)));
    return block;
}

// A name block holds for each entry its partition, the name's length and the name; its
// size follows, so that it is found from the end like the block of places.
std::optional<SBlock> NamesInData(const std::vector<uint8_t>& data, const SLayout& layout)
{
    // The tail is size, count and tag, in that order. The name "Ab" in partition 1 gives 01 02 41
    // 62, then 00 04, 01 and the tag.
    const size_t tail = kMagicSize + layout.width + layout.sizeWidth;
    if (data.size() < tail)
        return std::nullopt;
    const int64_t count = Get(data, data.size() - kMagicSize - layout.width, layout.width);
    const int64_t size = Get(data, data.size() - tail, layout.sizeWidth);
    if (count < 0 || size < 0 || data.size() - tail < static_cast<uint64_t>(size))
        return std::nullopt;
    const size_t end = data.size() - tail;
    SBlock block;
    block.start = end - static_cast<size_t>(size);
    size_t at = block.start;
    for (int64_t i = 0; i < count; ++i) {
        // The checks in this loop keep at from passing end, so the unsigned difference cannot
        // wrap.
        if (end - at < 2 * layout.width)
            return std::nullopt;
        const int64_t length = Get(data, at + layout.width, layout.width);
        const size_t name = at + 2 * layout.width;
        if (length < 0 || static_cast<uint64_t>(length) >= SDepSpec::kNameSize ||
            end - name < static_cast<size_t>(length))
            return std::nullopt;
        SDepSpec entry;
        // The block stores neither type nor status, so both are set here.
        entry.depType = SDepSpec::DEP_BY_NAME;
        entry.status = SDepSpec::STATUS_PRESENT;
        entry.partition = static_cast<int32_t>(Get(data, at, layout.width));
        // The stored name has no ending zero; the temporary string supplies one.
        entry.SetName(std::string(data.begin() + static_cast<std::ptrdiff_t>(name),
                                  data.begin() + static_cast<std::ptrdiff_t>(name) + length)
                          .c_str());
        block.dependencies.push_back(entry);
        at = name + static_cast<size_t>(length);
    }
    // The entries must fill the stated size exactly. This also turns away program data that merely
    // happens to end in the tag's bytes.
    if (at != end)
        return std::nullopt;
    return block;
}

// The tags differ, so at most one matches. If that block's numbers do not add up, the data counts
// as having no block.
std::optional<SBlock> BlockInData(const std::vector<uint8_t>& data)
{
    if (EndsWith(data, kNames))
        return NamesInData(data, kCompactNames);
    if (EndsWith(data, kWideNames))
        return NamesInData(data, kWideNamesLayout);
    if (EndsWith(data, kPlaces))
        return PlacesInData(data, kCompactPlaces);
    if (EndsWith(data, kWidePlaces))
        return PlacesInData(data, kWidePlacesLayout);
    return std::nullopt;
}

std::vector<uint8_t> WithNames(std::vector<uint8_t> data, const std::vector<SDepSpec>& dependencies)
{
    size_t size = 0;
    bool compact = FitsCompact(static_cast<int64_t>(dependencies.size()));
    for (const auto& dependency : dependencies) {
        // The 2 is the partition and length byte of a compact entry, so size is right for the
        // compact layout only.
        size += 2 + std::strlen(dependency.GetName());
        compact = compact && FitsCompact(dependency.partition);
    }
    compact = compact && FitsCompact(static_cast<int64_t>(size), 0xFFFF);
    const SLayout& layout = compact ? kCompactNames : kWideNamesLayout;
    const size_t start = data.size();
    for (const auto& dependency : dependencies) {
        const size_t length = std::strlen(dependency.GetName());
        Put(data, dependency.partition, layout.width);
        Put(data, static_cast<int64_t>(length), layout.width);
        data.insert(data.end(), dependency.GetName(), dependency.GetName() + length);
    }
    // Measured from the bytes written, since wide entries are longer: "Ab" and "Kit" take 4 + 5 =
    // 9 bytes compact, but 10 + 11 = 21 wide.
    Put(data, static_cast<int64_t>(data.size() - start), layout.sizeWidth);
    Put(data, static_cast<int64_t>(dependencies.size()), layout.width);
    data.insert(data.end(), std::begin(layout.magic), std::end(layout.magic));
    return data;
}

std::vector<uint8_t> WithPlaces(std::vector<uint8_t> data, const std::vector<SDepSpec>& dependencies)
{
    // One number out of range widens the whole list: a single entry with bank -1 takes 12 + 4 + 4
    // = 20 bytes instead of 8.
    const bool compact = FitsCompact(static_cast<int64_t>(dependencies.size())) &&
                         std::all_of(dependencies.begin(), dependencies.end(), [](const SDepSpec& entry) {
                             return FitsCompact(entry.partition) && FitsCompact(entry.bank) &&
                                    FitsCompact(entry.location);
                         });
    const SLayout& layout = compact ? kCompactPlaces : kWidePlacesLayout;
    for (const auto& dependency : dependencies) {
        Put(data, dependency.partition, layout.width);
        Put(data, dependency.bank, layout.width);
        Put(data, dependency.location, layout.width);
    }
    Put(data, static_cast<int64_t>(dependencies.size()), layout.width);
    data.insert(data.end(), std::begin(layout.magic), std::end(layout.magic));
    return data;
}

} // namespace

// Only appends, without looking for a block already there; ReplaceDependenciesInData handles that
// case. One entry by name puts the whole list into a name block. An empty list still gives a place
// block, with count 0.
std::vector<uint8_t> WithDependencies(std::vector<uint8_t> data, const std::vector<SDepSpec>& dependencies)
{
    const bool byName = std::any_of(dependencies.begin(), dependencies.end(),
                                    [](const SDepSpec& entry) { return entry.depType == SDepSpec::DEP_BY_NAME; });
    return byName ? WithNames(std::move(data), dependencies) : WithPlaces(std::move(data), dependencies);
}

// No value means no readable block; an empty list means a block with count 0.
std::optional<std::vector<SDepSpec>> DependenciesInData(const std::vector<uint8_t>& data)
{
    auto block = BlockInData(data);
    if (!block)
        return std::nullopt;
    return std::move(block->dependencies);
}

bool ReplaceDependenciesInData(std::vector<uint8_t>& data, const std::vector<SDepSpec>& dependencies)
{
    const auto block = BlockInData(data);
    if (!block)
        return false;
    // The old block goes first because the new one is appended. The new one may differ in kind and
    // width. Without an old block the data is left as it was.
    data.resize(block->start);
    data = WithDependencies(std::move(data), dependencies);
    return true;
}

// Without a block, the whole data counts as program data.
size_t SizeBeforeDependencies(const std::vector<uint8_t>& data)
{
    const auto block = BlockInData(data);
    return block ? block->start : data.size();
}

} // namespace Tavik::Protocol::FileTransfer
