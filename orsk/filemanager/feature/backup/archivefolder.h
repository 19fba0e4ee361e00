#pragma once

#include <wx/string.h>

namespace Orsk::Protocol::FileTransfer {
class CFile;
}

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Feature {

// Where the files of the instrument's partitions and banks lie in an unpacked archive: the
// temporary folder a backup gathers them in and a restore reads them from.
class CArchiveFolder {
public:
    CArchiveFolder(ICommandEx& manager, const wxString& root) : m_manager(manager), m_root(root) {}

    // Files other systems leave in folders; never part of an archive, never restored.
    static bool IsForeignSystemFile(const wxString& path);

    wxString PartitionFolder(int partition) const;
    wxString BankFolder(int partition, int bank) const;
    // The path the session's upload gives the instrument file.
    wxString ArchivePath(int partition, const Protocol::FileTransfer::CFile& file) const;
    // The name of the archive's entry for a path below the folder ("/" between folders);
    // empty for a path elsewhere. Taken from the text alone: a backup names thousands of
    // entries, and the folder is known absolute.
    wxString EntryName(const wxString& path) const;
    // Removes a folder below the temporary folder, never anything else.
    bool RemoveInside(const wxString& path) const;

private:
    ICommandEx& m_manager;
    const wxString& m_root;
};

} // namespace Orsk::FileManager::Feature
