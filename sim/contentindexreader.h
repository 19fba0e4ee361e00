#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/instrumentcontent.h"

namespace Sim {

// Reads the records of a content folder's index, after its header line, into what each
// partition will hold: partitions, banks, files with their data, and each file's
// dependencies. Only what the instrument could hold is taken: every file inside its bank
// with a name it allows, no location taken twice, the blocks enough for the files and the
// deleted space. Nothing reaches the content until every line has been read and every
// partition found, so an index that fails leaves the content as it was.
class CContentIndexReader {
public:
    // Reads the data of the file at the key whole, from the second of its data file's two
    // names when alternate (the index says so); false when it cannot.
    using CReadData = std::function<bool(int32_t partition, SFileKey key, bool alternate, Bytes& data)>;

    // What ends a file's record when its data file has the second of its two names.
    static constexpr char kAlternateData[] = "alt";

    CContentIndexReader(const CInstrumentContent& content, CReadData readData);

    // Reads every record that follows; false, with the reason, at the first one this
    // instrument cannot hold or when a partition is missing.
    bool Read(std::istream& in, std::string& error);
    // Gives the content what was read.
    void GiveTo(CInstrumentContent& content);

private:
    // Each reads one record's fields; false with the reason when the record does not fit.
    bool ReadPartition(std::istringstream& fields, std::string& why);
    bool ReadBank(std::istringstream& fields, std::string& why);
    bool ReadFile(std::istringstream& fields, std::string& why);
    bool ReadDependency(std::istringstream& fields, std::string& why);
    // Whether a file of count locations at key would share a location with one of files.
    static bool Overlaps(const CInstrumentContent::CFiles& files, SFileKey key, uint32_t count);
    // The blocks the partition's files read so far, its deleted space and its reserve take.
    uint64_t BlocksTaken(int32_t partition) const;

    const CInstrumentContent& m_content;
    CReadData m_readData;
    std::vector<CInstrumentContent::CFiles> m_files;
    std::vector<uint32_t> m_deleted;
    std::vector<std::vector<SBankProfile>> m_banks;
    std::vector<bool> m_seen;
    SStoredFile* m_last = nullptr;  // the file the dependencies that follow belong to
};

} // namespace Sim
