#pragma once

#include <cstddef>
#include <map>
#include <memory>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::Protocol::FileTransfer {

class CFile;

// The files of one partition, keyed by each file's own location in location order. The
// map owns its records: what it holds it deletes, what it hands out with Erase it gives up.
class CFileMap {
public:
    using Storage = std::map<SFileLocation, std::unique_ptr<CFile>>;

    CFileMap();
    CFileMap(CFileMap&&) noexcept;
    CFileMap& operator=(CFileMap&&) noexcept;
    ~CFileMap();

    // Takes the record and files it under its own location. An occupied location keeps
    // its record: the new one is then deleted and the answer is false.
    bool Insert(std::unique_ptr<CFile> file);
    // The record at a location, or null. The map keeps it.
    CFile* Find(const SFileLocation& where) const;
    // Removes the entry and hands its record to the caller (null when there was none).
    std::unique_ptr<CFile> Erase(const SFileLocation& where);
    void Clear();
    // Adds a copy of each record of another map as Insert does; entries held stay.
    void CopyFrom(const CFileMap& other);
    // Becomes a copy of another map. A record at a location both hold is assigned in place
    // rather than made anew: a listing taken again mostly holds the same places.
    void AssignFrom(const CFileMap& other);

    size_t Size() const { return m_files.size(); }
    bool IsEmpty() const { return m_files.empty(); }
    Storage::const_iterator begin() const { return m_files.begin(); }
    Storage::const_iterator end() const { return m_files.end(); }

private:
    Storage m_files;
};

} // namespace Orsk::Protocol::FileTransfer
