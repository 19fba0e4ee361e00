#pragma once

#include <map>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filemap.h"

namespace Orsk::Protocol::FileTransfer {
class CFile;
}

namespace Orsk::FileManager {

// The files of a partition by name, kept only while the partition's names are unique: a
// switched-off index holds nothing and answers nothing. It points into the files its owner
// holds, so the owner takes a file out here before the file goes.
class CNameIndex {
public:
    using CFile = Protocol::FileTransfer::CFile;
    using CFileMap = Protocol::FileTransfer::CFileMap;

    // Switching on or off builds the index anew from files, so it never answers for a file
    // it no longer knows.
    void SetEnabled(bool enabled, const CFileMap& files);
    void Add(CFile* file);
    void Remove(const CFile* file);
    void Clear() { m_files.clear(); }
    // The earliest added file of that name; nullptr when none.
    CFile* Find(const wxString& name) const;

private:
    // Duplicates are kept in the order they were added, so the earliest answers a lookup
    // and a later one takes over when the earliest leaves.
    std::multimap<wxString, CFile*> m_files;
    bool m_enabled = true;
};

} // namespace Orsk::FileManager
