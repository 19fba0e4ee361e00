#pragma once

// Random restores of one partition, from a seed: an archive and what the instrument holds
// now. The partition has one to four banks of up to twelve places, unique or repeating
// names, moves anywhere, within a bank or not at all, and reports CRCs or not, compares
// times or not. The archive's files have sizes of their own; some record no place. The
// instrument holds some of them in place, some moved (in cycles of places too), some
// changed, renamed or gone, and files of its own; often it is full to the last block.
// No two files share a size: where the partition reports no CRC but compares times, a
// file tells its content by its time and size. Header-only, shared by the
// tests, the benchmarks and the fuzz target.

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/restoremodel.h"

namespace Sorvel::Test {

struct SRestoreCase {
    CPartitionModel::SLayout layout;
    std::vector<CPartitionModel::SFile> instrument;  // as it truly is
    std::vector<CPartitionModel::SFile> archive;
    uint64_t freeBlocks = 0;
};

// The blocks of a file of that many bytes, in blocks of 1000 bytes.
inline uint64_t BlocksOfSize(int64_t size) { return static_cast<uint64_t>(size + 999) / 1000; }

inline SRestoreCase MakeRestoreCase(uint32_t seed)
{
    using CRestorePlan = CPartitionModel::CRestorePlan;
    using SFile = CPartitionModel::SFile;
    std::mt19937 random(seed);
    const auto chance = [&](uint32_t in) { return random() % in == 0; };
    SRestoreCase c;
    const int banks = 1 + static_cast<int>(random() % 4);
    for (int b = 0; b < banks; ++b)
        c.layout.banks.push_back(1 + static_cast<int32_t>(random() % 12));
    c.layout.uniqueNames = !chance(3);
    c.layout.moves = static_cast<CRestorePlan::EMoves>(random() % 3);
    c.layout.crcReported = !chance(3);
    c.layout.timesCompared = chance(2);

    std::vector<CPartitionModel::Place> places;
    for (int b = 0; b < banks; ++b)
        for (int32_t l = 0; l < c.layout.banks[static_cast<size_t>(b)]; ++l)
            places.push_back({b, l});
    std::shuffle(places.begin(), places.end(), random);
    const size_t count = random() % (places.size() + 1);
    const auto file = [](const std::string& name, CPartitionModel::Place place, int64_t content, int64_t size,
                         int64_t time) {
        SFile made;
        made.name = name;
        made.location = {3, place.first, place.second};
        made.crc = content;
        made.size = size;
        made.blocks = BlocksOfSize(size);
        made.time = time;
        return made;
    };
    // Sizes are not shared, among files of one name either.
    std::set<int64_t> sizes;
    const auto newSize = [&](int64_t size) {
        while (!sizes.insert(size).second)
            ++size;
        return size;
    };
    // The archive: where names repeat, some names twice or three times, with contents of
    // their own.
    for (size_t i = 0; i < count; ++i) {
        const std::string name = !c.layout.uniqueNames && i > 0 && chance(3)
                                     ? c.archive[random() % i].name.ToStdString()
                                     : "f" + std::to_string(i);
        c.archive.push_back(file(name, places[i], 100 + static_cast<int64_t>(i), newSize(1 + random() % 6000),
                                 5000 + static_cast<int64_t>(i)));
        c.archive.back().entry = i;
    }

    // The instrument: the archive's places of the files it holds, shuffled in part, so that
    // files exchanged or rotated places; the others elsewhere.
    std::vector<CPartitionModel::Place> held(places.begin(), places.begin() + static_cast<std::ptrdiff_t>(count));
    const size_t shuffled = random() % (count + 1);
    std::shuffle(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(shuffled), random);
    std::vector<CPartitionModel::Place> spare(places.begin() + static_cast<std::ptrdiff_t>(count), places.end());
    for (size_t i = 0; i < count; ++i) {
        if (chance(5))
            continue;  // gone
        CPartitionModel::Place place = held[i];
        if (chance(4) && !spare.empty()) {
            spare.push_back(place);
            std::swap(spare.back(), spare[random() % spare.size()]);
            place = spare.back();
            spare.pop_back();
        }
        SFile now = c.archive[i];
        now.location = {3, place.first, place.second};
        switch (random() % 6) {
        case 0:  // changed
            now.crc = 7000 + static_cast<int64_t>(i);
            now.size = newSize(now.size + 1 + random() % 3000);
            now.blocks = BlocksOfSize(now.size);
            now.time += 1;
            break;
        case 1:  // renamed
            now.name = "renamed" + std::to_string(i);
            break;
        default:
            break;
        }
        c.instrument.push_back(now);
    }
    for (size_t k = 0; !spare.empty() && chance(2); ++k) {
        c.instrument.push_back(file("extra" + std::to_string(k), spare.back(), 9000 + static_cast<int64_t>(k),
                                    1 + random() % 6000, 1));
        spare.pop_back();
    }
    // Some archive files record only their bank, or, in some partitions, no place at all:
    // the instrument gives them one. (Files of both kinds at once could ask for more places
    // in one bank than it has, which no archive of this partition holds.)
    const bool bankless = chance(4);
    for (SFile& archived : c.archive)
        if (chance(8)) {
            archived.location.location = -1;
            if (bankless)
                archived.location.bank = -1;
        }
    std::shuffle(c.instrument.begin(), c.instrument.end(), random);

    // Full to the last block, or nearly: the partition is as large as the larger of the
    // two contents, and a little more at times.
    uint64_t archived = 0;
    uint64_t used = 0;
    for (const SFile& f : c.archive)
        archived += f.blocks;
    for (const SFile& f : c.instrument)
        used += f.blocks;
    c.freeBlocks = (archived > used ? archived - used : 0) + (chance(2) ? 0 : random() % 4);
    return c;
}

// Random restores of one partition that files its sounds by category, from a seed: each file
// of the archive was held in its category's bank or, at times, in another (it records that
// place as held, and is sent into its category's bank); the instrument is empty, as a new one
// is, or holds any of the files at any place, in any bank, the held ones on each other's
// places too, and files of its own. Banks fill up at times. The partition moves files within
// their bank only and reports CRCs; room in blocks is plenty.
inline SRestoreCase MakeHeldOutCase(uint32_t seed)
{
    using SFile = CPartitionModel::SFile;
    std::mt19937 random(seed);
    const auto chance = [&](uint32_t in) { return random() % in == 0; };
    SRestoreCase c;
    const int banks = 2 + static_cast<int>(random() % 3);
    for (int b = 0; b < banks; ++b)
        c.layout.banks.push_back(1 + static_cast<int32_t>(random() % 5));
    c.layout.moves = CPartitionModel::CRestorePlan::MOVES_IN_BANK;
    std::vector<CPartitionModel::Place> places;
    for (int b = 0; b < banks; ++b)
        for (int32_t l = 0; l < c.layout.banks[static_cast<size_t>(b)]; ++l)
            places.push_back({b, l});
    std::shuffle(places.begin(), places.end(), random);
    const size_t count = random() % (places.size() + 1);
    uint64_t blocks = 0;
    for (size_t i = 0; i < count; ++i) {
        SFile file;
        file.name = "f" + std::to_string(i);
        file.crc = 100 + static_cast<int64_t>(i);
        file.size = 1000 + static_cast<int64_t>(i);
        file.blocks = BlocksOfSize(file.size);
        file.entry = i;
        file.location = {3, places[i].first, places[i].second};
        if (chance(3)) {
            file.held = file.location;
            file.location = {3, static_cast<int32_t>(random() % static_cast<uint32_t>(banks)), -1};
        }
        blocks += file.blocks;
        c.archive.push_back(file);
    }
    if (!chance(3)) {
        std::shuffle(places.begin(), places.end(), random);
        size_t next = 0;
        for (const SFile& archived : c.archive) {
            if (chance(5))
                continue;
            SFile now = archived;
            now.location = {3, places[next].first, places[next].second};
            now.held = {};
            ++next;
            if (chance(8)) {
                now.crc += 7000;
                now.size += 1;
            }
            c.instrument.push_back(now);
        }
        for (size_t k = 0; next < places.size() && chance(2); ++k, ++next) {
            SFile extra;
            extra.name = "extra" + std::to_string(k);
            extra.crc = 9000 + static_cast<int64_t>(k);
            extra.size = 500;
            extra.blocks = 1;
            extra.location = {3, places[next].first, places[next].second};
            c.instrument.push_back(extra);
        }
    }
    c.freeBlocks = blocks + 10;
    return c;
}

} // namespace Sorvel::Test
