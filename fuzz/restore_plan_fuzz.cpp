// Any archive listing against any instrument listing through the restore plan, carried out
// on a partition in memory that refuses what the instrument refuses (tests/support/
// restoremodel.h). The plan either refuses, and then rightly (two archive files for one
// place, or of one name where names are unique, or more blocks than the partition has), or
// its every command goes through, the partition ends up holding exactly the archive (but
// for files whose bank the others fill: left out, or kept where the instrument holds them),
// and a second plan is empty (or, where the partition tells nothing of a file's content,
// sends every file again).
//
// Input: byte 0 the partition: bits 0-1 its banks less one, bit 2 repeating names, bits 3-4
// where files move, bit 5 no CRC reported, bit 6 times compared, bit 7 files without a place
// have no bank either; bytes 1 to 4 each bank's places less one (of twelve); byte 5 the free
// blocks. Then records of five bytes: bit 0 of the first whether the file is the archive's,
// its bits 1-2 the bank and bit 3 a file without a place; the location (one beyond the bank
// is none), a name (of sixteen) and the content, which gives the size (and with it the
// blocks) and the time.
//
// A file the instrument could not hold (on a taken place, or a name taken where names are
// unique) is left out, and so is an archive file no archive of this partition could hold
// (one more than its bank or the partition has places).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/restorecases.h"
#include "tests/support/restoremodel.h"

namespace {

using Orsk::FileManager::Feature::CRestorePlan;
using Sorvel::Test::CPartitionModel;
using SFile = CRestorePlan::SFile;

constexpr size_t kHeader = 6;
constexpr size_t kRecord = 5;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

SFile Record(const uint8_t* record, const CPartitionModel::SLayout& layout, bool bankless)
{
    const int32_t bank = ((record[0] >> 1) & 3) % static_cast<int32_t>(layout.banks.size());
    SFile file;
    file.name = "n" + std::to_string(record[2] % 16);
    file.crc = record[3];
    file.size = 1 + int64_t{record[3]} * 113;
    file.blocks = Sorvel::Test::BlocksOfSize(file.size);
    file.time = record[3];
    file.location = {3, bank, record[1] % 16};
    if ((record[0] & 8) != 0 || file.location.location >= layout.banks[static_cast<size_t>(bank)]) {
        file.location.location = -1;
        if (bankless)
            file.location.bank = -1;
    }
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeader)
        return 0;
    CPartitionModel::SLayout layout;
    for (int b = 0; b <= (data[0] & 3); ++b)
        layout.banks.push_back(1 + data[1 + b] % 12);
    layout.uniqueNames = (data[0] & 4) == 0;
    layout.moves = static_cast<CRestorePlan::EMoves>(((data[0] >> 3) & 3) % 3);
    layout.crcReported = (data[0] & 32) == 0;
    layout.timesCompared = (data[0] & 64) != 0;
    const bool bankless = (data[0] & 128) != 0;

    std::vector<SFile> instrument;
    std::vector<SFile> archive;
    std::set<std::pair<int32_t, int32_t>> taken;
    std::set<wxString> names;
    std::map<int32_t, int32_t> inBank;  // archive files for each bank, -1 for those without one
    int32_t places = 0;
    for (const int32_t bankPlaces : layout.banks)
        places += bankPlaces;
    for (size_t at = kHeader; at + kRecord <= size; at += kRecord) {
        SFile file = Record(data + at, layout, bankless);
        if (data[at] & 1) {
            const int32_t bank = file.location.bank;
            if (static_cast<int32_t>(archive.size()) == places ||
                (bank >= 0 && inBank[bank] == layout.banks[static_cast<size_t>(bank)]))
                continue;
            ++inBank[bank];
            file.entry = archive.size();
            archive.push_back(file);
            continue;
        }
        if (file.location.location < 0 || !taken.insert({file.location.bank, file.location.location}).second ||
            (layout.uniqueNames && !names.insert(file.name).second))
            continue;
        instrument.push_back(file);
    }
    uint64_t held = 0;
    for (const SFile& file : instrument)
        held += file.blocks;
    uint64_t needed = 0;
    for (const SFile& file : archive)
        needed += file.blocks;

    CPartitionModel model(layout, instrument, data[5]);
    CRestorePlan plan;
    CRestorePlan::Locations ends;
    switch (plan.AddPartition(model.Listing(), model.ArchiveListing(archive), model.PlanPartition(), &ends)) {
    case CRestorePlan::PLANNED:
        break;
    case CRestorePlan::TOO_BIG:
        Check(plan.IsEmpty() && needed > held + data[5]);
        return 0;
    case CRestorePlan::PLACE_TWICE:
    case CRestorePlan::NAME_TWICE: {
        Check(plan.IsEmpty() && plan.GetRefusedNames().size() == 2);
        std::set<std::pair<int32_t, int32_t>> recorded;
        std::set<wxString> archiveNames;
        bool repeats = false;
        for (const SFile& file : archive) {
            if (file.location.location >= 0)
                repeats |= !recorded.insert({file.location.bank, file.location.location}).second;
            repeats |= layout.uniqueNames && !archiveNames.insert(file.name).second;
        }
        Check(repeats);
        return 0;
    }
    }
    Check(model.Run(plan).empty());
    // A file whose bank the others fill is left out, or stays where the instrument holds it
    // outside that bank; the partition holds the rest exactly.
    std::vector<SFile> inTheirBanks;
    size_t elsewhere = 0;
    for (size_t a = 0; a < archive.size(); ++a) {
        const SFile& file = archive[a];
        const bool out = std::any_of(plan.GetLeftOut().begin(), plan.GetLeftOut().end(),
                                     [&](const SFile& left) { return left.entry == file.entry; });
        const bool kept = !out && file.location.location < 0 && file.location.bank >= 0 &&
                          ends[a].location >= 0 && ends[a].bank != file.location.bank;
        if (kept)
            Check(model.Find(file) == std::make_pair(ends[a].bank, ends[a].location));
        if (!out && !kept)
            inTheirBanks.push_back(file);
        elsewhere += out || kept ? 1 : 0;
    }
    Check(model.Differences(inTheirBanks).empty() || elsewhere > 0);
    // Where the partition tells nothing of a file's content, every file is sent again.
    const bool told = layout.crcReported || layout.timesCompared;
    CRestorePlan again;
    Check(again.AddPartition(model.Listing(), model.ArchiveListing(archive), model.PlanPartition()) ==
              CRestorePlan::PLANNED &&
          (told ? again.IsEmpty() : again.CountDownloads() + again.GetLeftOut().size() >= inTheirBanks.size()));
    return 0;
}
