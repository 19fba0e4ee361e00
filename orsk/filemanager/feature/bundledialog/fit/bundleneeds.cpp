/*
 * Works out, file by file, what a bundle would take on the connected instrument. Collect walks the
 * tree's nodes, takes the partition from the first folder of each name, finds it with FindLive and
 * hands the file to LocalFile when it exists under the tree's root folder, or to LibraryFile when
 * it does not. Both fill the same SFile, whose defaults mean "not found", and the first failure
 * ends the walk. Partitions counted in locations get by without a size; the others need one.
 */
#include "orsk/filemanager/feature/bundledialog/fit/bundleneeds.h"

#include <utility>

#include <wx/filename.h>

#include "orsk/filemanager/feature/bundle/bundlefiletree.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filemanager/partition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/filemanager/util/soundtransfer/restore.h"
#include "orsk/filemanager/util/transfercheck/filecompare.h"

namespace Orsk::FileManager::Feature::BundleDialog {

using Protocol::FileTransfer::SPartitionInfo;

bool CBundleNeeds::IsLocationCounted(const CPartition& partition)
{
    return partition.GetProperties().HasFlag(SPartitionInfo::FLAG_LOCATION_COUNTED);
}

// Null entries are passed over. Without a match index keeps the caller's value, so an SFile's
// index stays -1.
const CPartition* CBundleNeeds::FindLive(ICommandEx& command, const wxString& name, int& index)
{
    for (int i = 0; i < command.GetPartitionCount(); ++i) {
        const CPartition* partition = std::as_const(command).GetPartition(i);
        if (partition != nullptr && partition->GetName() == name) {
            index = i;
            return partition;
        }
    }
    return nullptr;
}

// A negative size counts as 0, and secondProperty is added before rounding. With a size of 1000, a
// secondProperty of 25 and blocks of 512, the sum 1025 becomes (1025 + 511) / 512 * 512 = 1536; a
// sum of 1024 stays 1024.
std::uint64_t CBundleNeeds::BlockRounded(std::int64_t size, const CPartition& partition)
{
    const SPartitionInfo& info = partition.GetProperties();
    const std::uint64_t bytes = std::uint64_t(size > 0 ? size : 0) + info.secondProperty;
    // Without a block size there is nothing to round to, and the division below would be by zero.
    if (info.eraseBlockSize == 0)
        return bytes;
    return (bytes + info.eraseBlockSize - 1) / info.eraseBlockSize * info.eraseBlockSize;
}

bool CBundleNeeds::GetBlockRoundedSize(const CLocalFilePtr& file, const CPartition& partition, std::uint64_t& bytes,
                                       wxString& error)
{
    FileStream::EResult status = FileStream::FS_SUCCESS;
    const FileStream::CMetaData* meta = file->GetMetaData(&status);
    // On failure bytes keeps the caller's value; only error is written.
    if (status != FileStream::FS_SUCCESS || meta == nullptr) {
        error = file->GetErrorMessage();
        return false;
    }
    bytes = BlockRounded(meta->GetSize(), partition);
    return true;
}

bool CBundleNeeds::LocalFile(const CPartition& partition, const CLocalFilePtr& file, const wxString& path,
                             SFile& need, wxString& error) const
{
    Util::SCmpFileRes compared;
    // Unless the comparison succeeds and reports the file on the instrument, existing, held and
    // replaces keep their defaults. For a file that is found, exactly one of held and replaces is
    // set: changed or unverified content counts as not held.
    if (Util::CmpFile(partition, file, &compared) == 0 && (compared.flags & Util::SCmpFileRes::ON_INSTRUMENT) != 0) {
        need.existing = compared.location;
        need.held = (compared.flags & (Util::SCmpFileRes::kChanged | Util::SCmpFileRes::UNVERIFIED)) == 0;
        need.replaces = !need.held;
        Protocol::FileTransfer::CFile* found = nullptr;
        if (partition.FindFileByLocation(compared.location, found) == CPartition::PARTITION_DONE && found != nullptr)
            need.existingBytes = BlockRounded(found->GetSize(), partition);
    }
    // Missing metadata is no failure at this point: bank stays -1, and the sizing below decides
    // about the file.
    if (const FileStream::CMetaData* meta = file->GetMetaData())
        need.bank = meta->GetBank();
    if (IsLocationCounted(partition)) {
        // A file the instrument counts by its place is sized only where it can be: its place
        // decides first, and the download names a file it cannot read.
        wxString unread;
        if (!GetBlockRoundedSize(file, partition, need.bytes, unread))
            need.bytes = 0;
        return true;
    }
    // A partition counted in bytes cannot be checked without a size, so a negative result fails
    // the file, with a text made here if the file has none of its own.
    const std::int64_t size = m_restore.GetLocalFileSize(path);
    if (size < 0) {
        error = file->GetErrorMessage();
        if (error.empty())
            error = wxString::Format("Unable to get file size of %s", wxFileName(path).GetFullName());
        return false;
    }
    need.bytes = std::uint64_t(size);
    return true;
}

// The library is searched by the bare name and sized by the name with its extension. A sound it
// does not know returns false and leaves error as Collect cleared it.
bool CBundleNeeds::LibraryFile(const CPartition& partition, const wxString& name, SFile& need, wxString& error) const
{
    const wxString source = m_library.GetUrlForFile(wxFileName(name).GetName());
    if (source.empty())
        return false;
    // A sound already there is not sized: bytes stays 0, and existing stays unset.
    if (m_library.GetMatcher().IsOnInstrument(source)) {
        need.held = true;
        return true;
    }
    const wxString fullName = wxFileName(name).GetFullName();
    const std::int64_t size = m_restore.GetLibraryFileSize(fullName);
    if (size >= 0)
        need.bytes = std::uint64_t(size);
    else if (!IsLocationCounted(partition)) {
        error = wxString::Format("Unable to get file size of %s", fullName);
        return false;
    }
    return true;
}

// After a false result files holds the entries that came before the failing one, so the list
// counts only when the result is true.
bool CBundleNeeds::Collect(std::vector<SFile>& files, wxString& error) const
{
    files.clear();
    error.clear();
    std::vector<CBundleFileTree::CNode*> nodes;
    if (m_tree.Collect(CBundleFileTree::COLLECT_ALL, nodes) != 0) {
        error = wxS("The bundle's files depend on each other in a circle");
        return false;
    }
    for (const CBundleFileTree::CNode* node : nodes) {
        SFile need;
        const wxString& name = node->GetName();
        // "Samples/Strings.x" gives the partition "Samples"; a name without a separator gives an
        // empty one.
        const std::size_t end = name.find_first_of(wxFileName::GetPathSeparators());
        need.partition = end == wxString::npos ? wxString() : name.substr(0, end);
        const CPartition* partition = FindLive(m_command, need.partition, need.index);
        // A folder that names no partition of this instrument has nowhere to go.
        if (partition == nullptr) {
            error = wxString::Format("The bundle holds files for a partition \"%s\", which this instrument lacks",
                                     need.partition);
            return false;
        }
        const wxString path = m_tree.GetRootFolder() + wxFileName::GetPathSeparator() + name;
        const CLocalFilePtr file = CLocalFile::Create(path);
        if (!(file->Exists() ? LocalFile(*partition, file, path, need, error) : LibraryFile(*partition, name, need, error)))
            return false;
        files.push_back(need);
    }
    return true;
}

} // namespace Orsk::FileManager::Feature::BundleDialog
