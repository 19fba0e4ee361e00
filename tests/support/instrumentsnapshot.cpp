/*
 * Turns the content of a virtual instrument into strings that tests can compare, and reads back
 * request counts. Functions that take a device do their reading inside its Access callback and
 * copy the result out, so no pointer into the store outlives the call. They share three helpers:
 * Place names a position, Resolve finds the file a dependency points to now, and Describe
 * identifies a file without its position. The place strings made here are also the input of
 * PickPlaces, BankAndLocation and EntriesFinding, so their format must stay the same in all of
 * them.
 */
#include "tests/support/instrumentsnapshot.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "sim/contentdependencies.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbdevice.h"
#include "tavik/crc/crc32.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"

namespace Sorvel::Test {

namespace {

using Tavik::Protocol::FileTransfer::SDepSpec;

// The protocol slot in which instruments serve file transfer.
constexpr int32_t kFileTransferSlot = 12;

// The four characters of a type code, first character most significant.
std::string Kind(uint32_t typeCode)
{
    std::string kind;
    // Takes the bytes from the top down: 0x75736D70 gives "usmp". A byte outside printable ASCII
    // becomes '?', so the result always has four characters.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((typeCode >> shift) & 0xFF);
        kind += c >= ' ' && c < 127 ? c : '?';
    }
    return kind;
}

std::string Place(const Sim::CInstrumentContent& content, int32_t partition, int32_t bank, int32_t location)
{
    // A dependency may name a partition the instrument lacks, and Layout is asked only for one
    // that exists. Otherwise the number stands in, as in "partition 9/0/5".
    const std::string name = content.IsPartition(partition) ? content.Layout(partition).name
                                                            : "partition " + std::to_string(partition);
    return name + "/" + std::to_string(bank) + "/" + std::to_string(location);
}

// The file a dependency finds now: at its place, or by its name in its partition.
const Sim::SStoredFile* Resolve(const Sim::CInstrumentContent& content, const SDepSpec& dependency)
{
    if (!content.IsPartition(dependency.partition))
        return nullptr;
    // A location dependency looks only at its exact place and ignores the name. Any other type is
    // searched by name, and the first match in the order of Files wins.
    if (dependency.depType == SDepSpec::DEP_BY_LOCATION)
        return content.Find(dependency.partition, {dependency.bank, dependency.location});
    for (const auto& [key, file] : content.Files(dependency.partition))
        if (file.name == dependency.GetName())
            return &file;
    return nullptr;
}

// A file as what it plays is described: its partition, name, kind and CRC. A program's CRC
// is that of its own bytes: the block in its data that names its sounds changes with a
// relink, and what it plays is listed beside it.
std::string Describe(const Sim::CInstrumentContent& content, int32_t partition, const Sim::SStoredFile& file)
{
    Tavik::CRC::CCRC32X own;
    own.Update(file.data.data(), Sim::SizeBeforeDependencies(file.data));
    char crc[16];
    // Eight digits with leading zeros, so 0x1A2B is written "00001A2B" and equal values always
    // give equal text.
    std::snprintf(crc, sizeof crc, "%08X", own.GetValue());
    return (content.IsPartition(partition) ? content.Layout(partition).name : std::string()) + " \"" + file.name +
           "\" " + Kind(file.typeCode) + " crc " + crc;
}

} // namespace

SInstrumentSnapshot Snapshot(const Sim::CInstrumentContent& content)
{
    SInstrumentSnapshot snapshot;
    // The set sorts the lines, so the order in which files are visited does not affect a
    // comparison. The order of dependencies within one line does.
    for (int32_t partition = 0; partition < content.PartitionCount(); ++partition)
        for (const auto& [key, file] : content.Files(partition)) {
            char crc[16];
            std::snprintf(crc, sizeof crc, "%08X", file.Crc());
            std::string line = Place(content, partition, key.bank, key.location) + " \"" + file.name + "\" " +
                               Kind(file.typeCode) + " v" + std::to_string(file.fileVersion) + " " +
                               std::to_string(file.size) + " bytes crc " + crc;
            if (!file.IsComplete())
                line += " incomplete";
            for (const SDepSpec& dependency : file.dependencies) {
                line += " | plays " + Place(content, dependency.partition, dependency.bank, dependency.location) +
                        " \"" + dependency.GetName() + "\": ";
                // The line holds both what the dependency asks for and what it finds, so a change
                // in either makes two snapshots differ.
                const Sim::SStoredFile* played = Resolve(content, dependency);
                line += played ? "\"" + played->name + "\" " + Kind(played->typeCode) : "nothing";
            }
            snapshot.files.insert(line);
        }
    return snapshot;
}

SInstrumentSnapshot Snapshot(Sim::CVirtualUSBDevice& device)
{
    SInstrumentSnapshot snapshot;
    // The lambda fills a local by reference, which relies on Access having run it by the time it
    // returns.
    device.Access([&](Sim::CVirtualInstrument& instrument) { snapshot = Snapshot(instrument.Content()); });
    return snapshot;
}

::testing::AssertionResult SameInstrument(const SInstrumentSnapshot& expected, const SInstrumentSnapshot& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the instrument differs from what it must hold:\n";
    // Two set differences. A file whose CRC alone changed appears twice, once under "-" with the
    // old line and once under "+" with the new.
    for (const std::string& line : expected.files)
        if (!actual.files.count(line))
            failure << "- " << line << "\n";
    for (const std::string& line : actual.files)
        if (!expected.files.count(line))
            failure << "+ " << line << "\n";
    return failure;
}

std::multimap<std::string, std::string> WhatFilesPlay(Sim::CVirtualUSBDevice& device, const std::string& partition)
{
    // A multimap keeps files of one name apart, in the order they were visited. Its equality
    // respects that order, so two namesakes that play different things and trade places compare as
    // different.
    std::multimap<std::string, std::string> plays;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        const Sim::CInstrumentContent& content = instrument.Content();
        for (int32_t index = 0; index < content.PartitionCount(); ++index) {
            if (content.Layout(index).name != partition)
                continue;
            for (const auto& [key, file] : content.Files(index)) {
                std::string line;
                for (const SDepSpec& dependency : file.dependencies) {
                    const Sim::SStoredFile* played = Resolve(content, dependency);
                    line += " | " + (played ? Describe(content, dependency.partition, *played) : std::string("nothing"));
                }
                // A file without dependencies is still entered, with an empty string.
                plays.emplace(file.name, line);
            }
        }
    });
    return plays;
}

// The test framework finds this by its name and argument type and uses it to print a file in
// failure messages.
void PrintTo(const SPlayedFile& file, std::ostream* out)
{
    *out << file.self << " plays";
    for (const std::string& sound : file.sounds)
        *out << " | " << sound;
}

std::map<std::string, SPlayedFile> WhatPlacesPlay(Sim::CVirtualUSBDevice& device)
{
    std::map<std::string, SPlayedFile> places;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        const Sim::CInstrumentContent& content = instrument.Content();
        for (int32_t index = 0; index < content.PartitionCount(); ++index)
            for (const auto& [key, file] : content.Files(index)) {
                SPlayedFile& played = places[Place(content, index, key.bank, key.location)];
                played.name = file.name;
                played.self = Describe(content, index, file);
                for (const SDepSpec& dependency : file.dependencies) {
                    const Sim::SStoredFile* sound = Resolve(content, dependency);
                    // One entry is added per dependency, found or not, so an index into sounds is
                    // the dependency's index, the same number EntriesFinding reports.
                    played.sounds.push_back(sound ? Describe(content, dependency.partition, *sound) : "nothing");
                }
            }
    });
    return places;
}

std::map<std::string, std::vector<size_t>> EntriesFinding(Sim::CVirtualUSBDevice& device, const std::string& place)
{
    std::map<std::string, std::vector<size_t>> finding;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        const Sim::CInstrumentContent& content = instrument.Content();
        // Files are compared by address below, which is what tells two identical copies apart. The
        // pointer is good only within this one Access call, so the search and the comparison must
        // stay together.
        const Sim::SStoredFile* target = nullptr;
        for (int32_t index = 0; index < content.PartitionCount() && !target; ++index)
            for (const auto& [key, file] : content.Files(index))
                if (Place(content, index, key.bank, key.location) == place)
                    target = &file;
        // An unknown place gives an empty map, the same result as a file that nothing plays.
        if (!target)
            return;
        for (int32_t index = 0; index < content.PartitionCount(); ++index)
            for (const auto& [key, file] : content.Files(index))
                for (size_t entry = 0; entry < file.dependencies.size(); ++entry)
                    if (Resolve(content, file.dependencies[entry]) == target)
                        finding[Place(content, index, key.bank, key.location)].push_back(entry);
    });
    return finding;
}

std::map<std::string, std::multimap<std::string, std::string>> EveryFilePlays(Sim::CVirtualUSBDevice& device)
{
    // The names are collected first because WhatFilesPlay makes its own Access call; this way none
    // runs inside another. The instrument should not change meanwhile, since each partition is
    // read separately.
    std::vector<std::string> partitions;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        for (int32_t p = 0; p < instrument.Content().PartitionCount(); ++p)
            partitions.push_back(instrument.Content().Layout(p).name);
    });
    std::map<std::string, std::multimap<std::string, std::string>> plays;
    for (const std::string& partition : partitions)
        plays[partition] = WhatFilesPlay(device, partition);
    return plays;
}

std::optional<Sim::SFileKey> WhereIs(Sim::CVirtualUSBDevice& device, int32_t partition, const std::string& name)
{
    std::optional<Sim::SFileKey> where;
    // The loop runs on after a match, so a later namesake replaces an earlier one, whereas Resolve
    // takes the first. The partition index is passed on unchecked and must be a valid one.
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        for (const auto& [key, file] : instrument.Content().Files(partition))
            if (file.name == name)
                where = key;
    });
    return where;
}

namespace {

// The count runs on across a test, so to measure one step take it before and after and subtract.
size_t Requests(Sim::CVirtualUSBDevice& device, int32_t code)
{
    uint64_t count = 0;
    device.Access([&](Sim::CVirtualInstrument& instrument) { count = instrument.Received(kFileTransferSlot, code); });
    return static_cast<size_t>(count);
}

} // namespace

size_t FileWrites(Sim::CVirtualUSBDevice& device)
{
    return Requests(device, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_CREATE);
}

size_t FileReads(Sim::CVirtualUSBDevice& device)
{
    return Requests(device, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_OPEN);
}

std::vector<std::string> PickPlaces(const std::map<std::string, SPlayedFile>& places, const std::string& partition,
                                    std::mt19937& random)
{
    std::vector<std::string> candidates;
    // Compares the whole part before the first slash, so partition "A" does not pick up "AB/0/1".
    // A partition name that itself contains a slash would never match.
    for (const auto& [place, file] : places)
        if (place.substr(0, place.find('/')) == partition)
            candidates.push_back(place);
    // The map hands over the candidates in sorted order, so within one build the same places and
    // generator state give the same choice.
    std::shuffle(candidates.begin(), candidates.end(), random);
    // The remainder is 0 to 2, so one to three places are kept, or fewer when there are not as
    // many candidates.
    candidates.resize(std::min<size_t>(candidates.size(), 1 + random() % 3));
    return candidates;
}

std::pair<int32_t, int32_t> BankAndLocation(const std::string& place)
{
    // For "Samples/0/12" the slashes are at 7 and 9, which gives bank 0 and location 12. Text that
    // is not a number there makes std::stoi throw.
    const size_t first = place.find('/');
    const size_t second = place.find('/', first + 1);
    return {std::stoi(place.substr(first + 1, second - first - 1)), std::stoi(place.substr(second + 1))};
}

} // namespace Sorvel::Test
