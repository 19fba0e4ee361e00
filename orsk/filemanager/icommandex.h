#pragma once

#include <optional>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/filemanager/icommand.h"

namespace Orsk::FileManager {

class CPartition;

// The file commands with what features and views read of the session besides.
class ICommandEx : public ICommand {
public:
    virtual bool IsReady() = 0;
    // A number of the connection the commands reach, another for each one (also for the same
    // instrument plugged in again); none while no instrument is connected. Places read before
    // a question to the user hold only while it stays the same. Commands bound to one
    // connection for their whole life have just one.
    virtual std::optional<unsigned> GetConnectionSerial() const { return 0u; }
    // Whether the connection's protocol lets a program's list name a sound by its place, which
    // a move, a new name or another partition number must then follow; false while no
    // instrument is connected.
    virtual bool EntriesByPlace() = 0;
    // The partitions the instrument reported.
    virtual int GetPartitionCount() = 0;
    // The name of the partition at the index; empty when there is none.
    wxString GetPartitionName(int index) const;
    // "partition/bank" as a relative folder path; the bank's name as the instrument reported
    // it for BANK_FOLDER_NAME, else its label.
    virtual wxString GetSubFolderName(EBankFolder bankFolder, int partition, int bank) = 0;
    virtual wxString GetWorkingFolder() = 0;
    virtual void SetWorkingFolder(const wxString& folder) = 0;
    virtual const CPartition* GetPartition(int index) const = 0;
    virtual CPartition* GetPartition(int index) = 0;
    virtual EResult RefreshAllPartitions() = 0;
    virtual bool IsOperationSupported(int operation) = 0;
    // A snapshot holds back the planned commands and keeps copies of the partitions, so that
    // a series of commands is either carried out together or forgotten.
    virtual bool IsSnapshotActive() = 0;
    virtual bool BeginSnapshot() = 0;
    virtual bool CommitSnapshot() = 0;
    virtual bool RollbackSnapshot() = 0;
    // Whether the partition accepts every file of the collection; text explains a refusal.
    virtual bool CheckDownload(int partition, const CLocalFileCollection& files, wxString& text) = 0;
    // Whether the files at the locations may take the names (parallel to them) without a
    // program that plays one by its name playing another file of that name, where the session
    // cannot make it follow; text explains a refusal, in the words SetFileProps refuses them
    // with. Checks nothing else: arguments SetFileProps refuses pass.
    virtual bool CheckNewNames(const Locations& locations, const wxArrayString& names, wxString& text) = 0;
    // Replaces a bank's files (every bank's with bank -2) by the collection.
    virtual EResult DownloadBank(const CLocalFileCollection& files, int partition, int bank) = 0;
};

} // namespace Orsk::FileManager
