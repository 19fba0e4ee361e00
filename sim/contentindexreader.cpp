/*
 * Parses an index line by line, sending each record to the reader for its kind, and gathers the
 * results in vectors with one element per partition. Each record is checked as it is read, while
 * the checks that need the whole index, missing partitions and blocks taken, wait until the last
 * line. A dependency goes to the file record read last, so those two kinds depend on their order.
 * GiveTo hands the gathered state over and is meant to follow a Read that returned true.
 */
#include "sim/contentindexreader.h"

#include <algorithm>
#include <utility>

#include "sim/indextext.h"

namespace Sim {

CContentIndexReader::CContentIndexReader(const CInstrumentContent& content, CReadData readData)
    : m_content(content), m_readData(std::move(readData)), m_files(content.PartitionCount()),
      m_deleted(content.PartitionCount()), m_banks(content.PartitionCount()), m_seen(content.PartitionCount())
{
}

bool CContentIndexReader::Read(std::istream& in, std::string& error)
{
    std::string line;
    int lineNumber = 1;  // the header's
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        std::string why;
        bool fits = true;
        if (kind == "partition")
            fits = ReadPartition(fields, why);
        else if (kind == "bank")
            fits = ReadBank(fields, why);
        else if (kind == "file")
            fits = ReadFile(fields, why);
        else if (kind == "dep")
            fits = ReadDependency(fields, why);
        else if (!kind.empty()) {
            why = "an unknown record";
            fits = false;
        }
        if (!fits) {
            error = "line " + std::to_string(lineNumber) + " of the index: " + why;
            return false;
        }
    }
    // Blocks are summed only now because files and the partition record with its deleted space may
    // come in either order.
    for (int32_t p = 0; p < m_content.PartitionCount(); ++p) {
        if (!m_seen[p]) {
            error = "the index lacks the partition " + m_content.Layout(p).name;
            return false;
        }
        if (BlocksTaken(p) > m_content.Layout(p).blockCount) {
            error = "the files and deleted space of the partition " + m_content.Layout(p).name +
                    " take more blocks than it has";
            return false;
        }
    }
    return true;
}

bool CContentIndexReader::Overlaps(const CInstrumentContent::CFiles& files, SFileKey key, uint32_t count)
{
    const int64_t start = key.location;
    const int64_t end = start + std::max<uint32_t>(count, 1);
    // The walk starts at the front of the bank, not at key, because an earlier file may reach into
    // it. A file at 10 with 4 locations ends before 14: a new one at 12 overlaps it, one at 14
    // does not. A count of 0 is taken as one location.
    for (auto it = files.lower_bound({key.bank, 0}); it != files.end() && it->first.bank == key.bank; ++it) {
        const int64_t otherStart = it->first.location;
        const int64_t otherEnd = otherStart + std::max<uint32_t>(it->second.locationCount, 1);
        if (otherStart < end && otherEnd > start)
            return true;
    }
    return false;
}

uint64_t CContentIndexReader::BlocksTaken(int32_t partition) const
{
    const SPartitionProfile& layout = m_content.Layout(partition);
    // Widened to 64 bits before adding, so that a large deleted count from the index cannot wrap
    // and pass the check against blockCount.
    uint64_t blocks = uint64_t{m_deleted[partition]} + layout.reservedBlocks;
    for (const auto& [key, file] : m_files[partition])
        blocks += layout.BlocksFor(file.size);
    return blocks;
}

void CContentIndexReader::GiveTo(CInstrumentContent& content)
{
    // The files are moved out, so this works once per Read. The content must have no more
    // partitions than the one the reader was made with, since p indexes vectors of that size.
    for (int32_t p = 0; p < content.PartitionCount(); ++p)
        content.LoadPartition(p, std::move(m_files[p]), m_deleted[p], m_banks[p]);
}

bool CContentIndexReader::ReadPartition(std::istringstream& fields, std::string& why)
{
    int32_t p = -1;
    std::string token, name;
    fields >> p >> token;
    // The number and the name must both match, so an index whose partitions are numbered
    // differently is refused.
    if (!fields || !m_content.IsPartition(p) || !FromIndexText(token, name) || name != m_content.Layout(p).name) {
        why = "a partition this instrument does not have";
        return false;
    }
    fields >> m_deleted[p];
    m_seen[p] = true;
    return true;
}

bool CContentIndexReader::ReadBank(std::istringstream& fields, std::string& why)
{
    int32_t p = -1;
    size_t b = 0;
    std::string token, name;
    fields >> p >> b >> token;
    if (!fields || !m_content.IsPartition(p) || b >= m_content.Layout(p).banks.size() || !FromIndexText(token, name)) {
        why = "a bank this instrument does not have";
        return false;
    }
    // Growing to the highest index seen lets the bank records come in any order; b was checked
    // against the layout first, which bounds the growth. The size comes from the layout, since the
    // index gives only the name.
    m_banks[p].resize(std::max(m_banks[p].size(), b + 1));
    m_banks[p][b] = {name, m_content.Layout(p).banks[b].size};
    return true;
}

bool CContentIndexReader::ReadFile(std::istringstream& fields, std::string& why)
{
    int32_t p = -1;
    SFileKey key;
    SStoredFile file;
    std::string token;
    fields >> p >> key.bank >> key.location >> file.size >> file.typeCode >> file.fileVersion >> file.time >>
        file.category >> file.locationCount >> file.fileStatus >> token;
    if (!fields || !m_content.IsPartition(p) || !m_content.IsLocation(p, key) || !FromIndexText(token, file.name)) {
        why = "a file at a location this instrument does not have";
        return false;
    }
    const SPartitionProfile& layout = m_content.Layout(p);
    if (file.name.size() > layout.maxNameLength) {
        why = "a file name longer than its partition allows";
        return false;
    }
    // A file may end exactly at the bank's end: in a bank of 100, location 98 with 2 locations
    // fits and with 3 does not. The 64-bit sum keeps a huge count from wrapping.
    if (key.location + uint64_t{std::max<uint32_t>(file.locationCount, 1)} > layout.banks[key.bank].size) {
        why = "a file that reaches past the end of its bank";
        return false;
    }
    if (Overlaps(m_files[p], key, file.locationCount)) {
        why = "a file on a location another file takes";
        return false;
    }
    // The name of the data file follows when it is the second of its two.
    std::string dataName;
    // A failed read here is the ordinary case: the record simply ends, and the data has the first
    // name.
    const bool alternate = static_cast<bool>(fields >> dataName);
    if (alternate && dataName != kAlternateData) {
        why = "a data file of an unknown name";
        return false;
    }
    // Data shorter than the stated size is accepted, since a file whose writing stopped halfway is
    // kept incomplete.
    if (!m_readData(p, key, alternate, file.data) || file.data.size() > file.size) {
        why = "the data of a file is missing or too long";
        return false;
    }
    // The pointer stays good while more files are read only because adding to the map does not
    // move its elements.
    m_last = &(m_files[p][key] = std::move(file));
    return true;
}

bool CContentIndexReader::ReadDependency(std::istringstream& fields, std::string& why)
{
    Tavik::Protocol::FileTransfer::SDepSpec dep;
    int flag = 0;
    std::string token, name;
    // The flag is read as a number because reading a bool would fail on values other than 0 and 1;
    // here each nonzero value counts as set.
    fields >> flag >> dep.status >> dep.partition >> dep.nameHash >> dep.depType >> dep.bank >> dep.location >> token;
    if (!fields || !m_last || !FromIndexText(token, name)) {
        why = "a dependency without its file";
        return false;
    }
    dep.flag = flag != 0;
    dep.SetName(name.c_str());
    m_last->dependencies.push_back(dep);
    return true;
}

} // namespace Sim
