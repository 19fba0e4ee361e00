#pragma once

#include <wx/string.h>

#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager {
class ICommandEx;
class CPartition;
}

namespace Orsk::FileManager::Util {

// One dependency of an instrument file as the views show it: what it names, and whether
// that file is on the instrument. It reads the live partitions at each call and keeps no
// pointer into them. GUI thread only.
class CDepInfo {
public:
    // partitionName and itemNoun are those of the partition the entry refers to.
    CDepInfo(ICommandEx& source, const Protocol::FileTransfer::SDepSpec& entry, const wxString& partitionName,
             const wxString& itemNoun);

    // The referenced file's name, or what is known of a file that is not there.
    wxString GetText() const;
    // False for an entry that names no file.
    bool IsPresent() const;
    // The referenced file, by name or by place; false when it is not on the instrument.
    bool Resolve(Protocol::FileTransfer::CFile*& file) const;
    // The entry names a file and its partition's file list has been read.
    bool IsPartitionListed() const;
    // The file resolves, and so does every file it depends on itself.
    bool IsResolvedDeep() const;
    int GetPartitionIndex() const { return m_entry.partition; }

private:
    const CPartition* GetLive() const;

    ICommandEx& m_source;
    Protocol::FileTransfer::SDepSpec m_entry;
    wxString m_partitionName;
    wxString m_itemNoun;
};

} // namespace Orsk::FileManager::Util
