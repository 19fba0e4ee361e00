#pragma once

#include <cstddef>
#include <memory>
#include <vector>
#include <wx/arrstr.h>

#include "orsk/filesystem/file.h"

namespace Orsk::FileSystem {

// An ordered set of files picked from a drop, a dialog or a folder. System files that other
// systems leave behind ("._*", "desktop.ini", "Thumbs.db", ".DS_Store") are left out.
class CFileCollection {
public:
    enum EAddMode {
        AddMode_Tree = 0,    // a file as it is, or every file below a folder
        AddMode_Folder = 1,  // every file directly inside a folder
    };

    // Reads one element; a cursor at or past the end is a programming error.
    class CCursor {
    public:
        CCursor(const CFileCollection& collection, std::size_t index)
            : m_collection(&collection), m_index(index) {}
        CFile& operator*() const { return *m_collection->m_files.at(m_index); }
        CFile* operator->() const { return &**this; }
        CCursor& operator++() { ++m_index; return *this; }
        bool operator!=(const CCursor& other) const { return m_index != other.m_index; }

    private:
        const CFileCollection* m_collection;
        std::size_t m_index;
    };

    CFileCollection() = default;
    CFileCollection(const CFileCollection&) = delete;
    CFileCollection& operator=(const CFileCollection&) = delete;
    virtual ~CFileCollection() = default;

    // Hidden files are not collected; the files of one folder come in name order.
    void Add(const wxString& path, EAddMode mode);
    void AddFiles(const wxArrayString& paths);
    void AddFile(const wxString& path);
    void RemoveSystemFiles();

    std::size_t GetCount() const { return m_files.size(); }
    bool IsEmpty() const { return m_files.empty(); }
    CCursor begin() const { return CCursor(*this, 0); }
    CCursor end() const { return CCursor(*this, m_files.size()); }

private:
    std::vector<std::unique_ptr<CFile>> m_files;
};

} // namespace Orsk::FileSystem
