#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/icommand.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileStream {
struct STypeCode;
}

namespace Orsk::FileManager {
class CLocalFileCollection;
class ICommandEx;
struct SDownloadTarget;
} // namespace Orsk::FileManager

// The checks that run before files go into the instrument or move between its banks. They
// read the live partitions through the command interface and the connected model's
// partition descriptions; they change nothing and explain every refusal in a message that
// names the file, what is wrong and, where it can, where the file belongs. Extensions are
// compared ignoring case; names and type codes exactly. GUI thread only.
namespace Orsk::FileManager::Util {

using Locations = std::vector<Protocol::FileTransfer::SFileLocation>;

// True when the partition accepts every file's extension; otherwise false with the
// message of DescribeExtensionError for the first refused file.
bool CheckExtensions(ICommandEx& command, int partition, const CLocalFileCollection& files,
                     wxString& message);

// Opens each file (with checksum verification) and checks its container, type code,
// version and bank against the target partition. 0 when every file may go there; else the
// first refusal's result (7, 8, 9, 11 or 18) with its message. A file name with a control
// character or "/" is refused (18) whatever the partition.
ICommand::EResult CheckDownloadTarget(ICommandEx& command, const Protocol::FileTransfer::SFileLocation& target,
                                      const CLocalFileCollection& files, wxString& message);

// False, with a message, when a file of a bank-locked partition would leave its bank.
// sources and targets are of equal, non-zero length.
bool CheckMoveAllowed(ICommandEx& command, const Locations& sources, const Locations& targets,
                      wxString& message);

// The target as a download uses it: bank -2 becomes -1; in a bank-locked partition a
// target without a location leaves bank and location to each file.
SDownloadTarget NormalizeTarget(ICommandEx& command, const SDownloadTarget& target);

// True when some partition of the model takes bundles of this extension; partition then
// receives the index of the live partition of that name (0 when none has it).
bool FindBundlePartition(ICommandEx& command, const wxString& extension, int* partition = nullptr);

// True for at most one file, or files that all share one extension.
bool HaveSameExtension(const CLocalFileCollection& files);

// The file-type names of the collection, the first file's first, each once, ", " between.
wxString DescribeFileTypes(const CLocalFileCollection& files);

void DescribeExtensionError(ICommandEx& command, int partition, const wxString& extension,
                            const wxString& fileName, wxString& message);
void DescribeTypeCodeError(ICommandEx& command, int partition, const FileStream::STypeCode& type,
                           const wxString& fileName, wxString& message);
// Leaves message as it was when no accepted spec has the file's extension.
void DescribeVersionError(ICommandEx& command, int partition, const wxString& extension,
                          int version, const wxString& fileName, wxString& message);

} // namespace Orsk::FileManager::Util
