/*
 * Sets up a file manager as an idle session on a virtual instrument would leave it, so that tests
 * of its commands need not read a partition list first. The constructor selects the product of the
 * model family, turns each partition layout of its profile into a live partition, then sets the
 * count, the state and the listener. Tests go on to place files, change usage or flags and give
 * commands. Plan then turns the planned steps into short texts through DescribeEntry, so a whole
 * plan can be compared as a list of strings.
 */
#include "tests/orsk/filemanager/filesession/filemanagerfixture.h"

#include <algorithm>

#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/scaps.h"
#include "sim/modelprofiles.h"

namespace Sorvel::Test {

using Orsk::FileManager::CFileManager;
using Orsk::FileManager::CFileManagerTestAccess;
using Orsk::FileManager::CLocalFile;
using Orsk::FileManager::CLocalFileCollection;
using Orsk::FileManager::CLocalFilePtr;
using namespace Orsk::FileManager::Queue;

namespace {

// Gives partition, bank and location in that order: {2, 0, 3} reads "2/0/3".
std::string Where(const Orsk::Protocol::FileTransfer::SFileLocation& location)
{
    return std::to_string(location.partition) + "/" + std::to_string(location.bank) + "/" +
           std::to_string(location.location);
}

} // namespace

// The type code alone picks the cast, so it must match the entry's real class. A type without a
// case of its own reads "Unknown" and its number.
std::string DescribeEntry(const CEntry& entry)
{
    const auto& where = entry.GetLocation();
    const std::string at = Where(where);
    const std::string partition = std::to_string(where.partition);
    // A lambda, so the cast to CBlockBase is made only in the cases that ask for blocks. Worked
    // out up front, it would be applied to entries of whatever class.
    const auto blocks = [&] { return std::to_string(static_cast<const CBlockBase&>(entry).GetBlocks()); };
    switch (entry.GetType()) {
    case TYPE_BEGIN: return "Begin " + partition;
    case TYPE_END: return "End " + partition;
    case TYPE_PART_STATE: return "PartState " + partition;
    case TYPE_PART_STATE_AND_FILE_LIST: return "PartStateAndFileList " + partition;
    case TYPE_DOWNLOAD:
        return "Download " + at + " " + static_cast<const CDownload&>(entry).GetLocalFile()->GetName().ToStdString() +
               " " + blocks();
    case TYPE_UPLOAD_TEMP_FILE:
        return "Upload " + at + " " +
               static_cast<const CUploadTempFile&>(entry).GetLocalFile()->GetFullPath().ToStdString();
    case TYPE_UPLOAD_STREAM: return "UploadStream " + at + " " + blocks();
    case TYPE_DELETE: return "Delete " + at + " " + blocks();
    case TYPE_CONVERT: return "Convert " + at;
    case TYPE_ERASE: return "Erase " + at + " " + blocks();
    case TYPE_FORMAT: return "Format " + partition + " " + blocks();
    case TYPE_SWAP: return "Swap " + at + " " + Where(static_cast<const CSwap&>(entry).GetSecond());
    case TYPE_MOVE: return "Move " + at + " " + Where(static_cast<const CMove&>(entry).GetDestination());
    case TYPE_RENAME: return "Rename " + at + " " + static_cast<const CRename&>(entry).GetName().ToStdString();
    case TYPE_GET_DEPENDENCY: return "GetDependency " + at;
    // Only the number of dependencies is shown, so two steps at one place with different entries
    // but equal counts read alike.
    case TYPE_SET_DEPENDENCY:
        return "SetDependency " + at + " " +
               std::to_string(static_cast<const CSetDependency&>(entry).GetDependencies().size());
    case TYPE_INVALIDATE_ENABLE: return "InvalidateEnable " + partition;
    case TYPE_SET_FOCUS: return "SetFocus " + at;
    case TYPE_GET_FOCUS: return "GetFocus " + partition;
    case TYPE_SET_CATEGORY:
        return "SetCategory " + at + " " + std::to_string(static_cast<const CSetCategory&>(entry).GetCategory());
    case TYPE_FILE_INFO: return "FileInfo " + at;
    case TYPE_COPY: return "Copy " + at + " " + Where(static_cast<const CCopy&>(entry).GetDestination());
    default: return "Unknown " + std::to_string(entry.GetType());
    }
}

// The factory stores the client in m_client, which the header declares before m_fileManager so
// that its nullptr is set first. The manager is declared last and so destroyed first, while the
// listener it was given still exists.
CFileManagerFixture::CFileManagerFixture(std::string_view family, const CFileManager::SSettings& settings,
                                 Orsk::FileManager::CFileCache* cache)
    : m_fileManager(std::make_unique<CFileManager>(CScriptedFileTransfer::Factory(m_client), settings, cache))
{
    const Sim::SInstrumentProfile& profile = Sim::GetModelProfile(family);
    // Has to come before UpdatePartitionIndex below, which works on the current product.
    Orsk::Product::SelectProduct(Orsk::Product::SCaps{profile.productId, profile.osVersion, profile.osBuild,
                                                      static_cast<uint32_t>(profile.FileTransferVersion()),
                                                      profile.variant});
    int index = 0;
    wxArrayString names;
    for (const Sim::SPartitionProfile& layout : profile.partitions) {
        names.Add(wxString::FromUTF8(layout.name));
        SPartitionInfo info;
        info.index = index;
        info.name = wxString::FromUTF8(layout.name);
        info.eraseBlockSize = layout.eraseBlockSize;
        info.secondProperty = layout.fileOverhead;
        info.transferUnit = layout.transferUnit;
        info.maxNameLength = layout.maxNameLength;
        // The record's flags where the partition list puts them: the ninth and tenth move.
        for (size_t f = 0; f < layout.flags.size(); ++f)
            info.flags[f] = layout.flags[f] ? 1 : 0;
        // The loop has copied layout flag 8 to the same position. It is cleared here and its value
        // goes to FLAG_TIME_COMPARE, so these lines must follow the loop, which would put it back.
        info.flags[8] = 0;
        info.flags[SPartitionInfo::FLAG_TIME_COMPARE] = layout.flags[8] ? 1 : 0;
        info.flags[SPartitionInfo::FLAG_LOCATION_COUNTED] = layout.Flag(Sim::SPartitionProfile::FLAG_BASIC_10) ? 1 : 0;
        info.bankCount = static_cast<uint32_t>(layout.banks.size());
        for (size_t b = 0; b < layout.banks.size(); ++b) {
            info.banks[b].size = static_cast<int32_t>(layout.banks[b].size);
            info.banks[b].SetName(wxString::FromUTF8(layout.banks[b].name));
        }
        // Free and other blocks add up to the block count: 100 blocks with 10 reserved give 90
        // free and 10 other.
        info.usage[SPartitionInfo::USAGE_FREE_BLOCKS] = layout.blockCount - layout.reservedBlocks;
        info.usage[SPartitionInfo::USAGE_OTHER_BLOCKS] = layout.reservedBlocks;
        Orsk::FileManager::CPartition& live = *m_fileManager->GetPartition(index);
        live.SetInfo(info);
        // As the session's first reading of every partition leaves them.
        live.GetSync().SetValid(true);
        live.GetSync().SetSynced(true);
        ++index;
    }
    // A new manager counts no partitions. Without this, Find would have nothing to search and
    // return -1 for every name.
    CFileManagerTestAccess::SetPartitionCount(*m_fileManager, index);
    // As the session does once the partition list is read.
    Orsk::Product::GetProduct()->UpdatePartitionIndex(names);
    SetState(CFileManager::STATE_IDLE);
    // This takes the manager's only listener place, so a test that adds a different listener gets
    // RESULT_ARGUMENT_ERROR.
    m_fileManager->AddCallback(0, &m_listener);
}

// Compares the whole name and returns the first match, should two partitions share one.
int CFileManagerFixture::Find(const wxString& name) const
{
    for (int index = 0; index < m_fileManager->GetPartitionCount(); ++index)
        if (m_fileManager->GetPartitionName(index) == name)
            return index;
    return -1;
}

void CFileManagerFixture::PutFile(const SFileLocation& where, const wxString& name, int32_t size, int32_t locationCount)
{
    CFile file(where);
    file.SetName(name);
    file.SetSize(size);
    file.SetLocationCount(locationCount);
    Live(where.partition).AddFileUsage(file, static_cast<uint32_t>(Blocks(where.partition, size)));
    // Comes after the file is added, so that a file placed as part of the setup does not leave the
    // partition marked as changed.
    Live(where.partition).GetSync().SetChanged(false);
}

// Replaces three counts and keeps the rest of the record, the other blocks included. The numbers
// are not checked against the partition's size, so a test can make it full simply by passing 0
// free blocks.
void CFileManagerFixture::SetUsage(int partition, uint32_t free, uint32_t used, uint32_t deleted)
{
    SPartitionInfo info = Live(partition).GetInfo();
    info.usage[SPartitionInfo::USAGE_FREE_BLOCKS] = free;
    info.usage[SPartitionInfo::USAGE_USED_BLOCKS] = used;
    info.usage[SPartitionInfo::USAGE_DELETED_BLOCKS] = deleted;
    Live(partition).SetInfo(info);
}

// The flag is a position in the live record, not in the profile's layout, where two of the flags
// sit elsewhere.
void CFileManagerFixture::SetFlag(int partition, SPartitionInfo::EFlag flag, bool on)
{
    SPartitionInfo info = Live(partition).GetInfo();
    info.flags[flag] = on ? 1 : 0;
    Live(partition).SetInfo(info);
}

CLocalFilePtr CFileManagerFixture::LocalFile(const wxString& fileName, int bank, int location, size_t size,
                                         const std::string& type)
{
    const wxString path = m_folder.Path(fileName);
    SContainerFile container;
    container.type = type;
    container.bank = bank;
    container.location = location;
    // The version is left as a fresh container has it, and the payload is made for that same
    // version, so the two agree in the file written.
    container.payload = KindPayload(type, container.version, size);
    WriteContainer(path, container);
    return CLocalFile::Create(path);
}

CLocalFileCollection CFileManagerFixture::Collection(const std::vector<CLocalFilePtr>& files)
{
    CLocalFileCollection collection;
    for (const CLocalFilePtr& file : files)
        collection.Add(file);
    return collection;
}

std::vector<std::string> CFileManagerFixture::Plan() const
{
    std::vector<std::string> steps;
    // The running step is held apart from the queue, so it is read separately and comes first.
    // With neither a running step nor a queue the plan is empty.
    if (const CEntry* current = CFileManagerTestAccess::GetCurrent(*m_fileManager))
        steps.push_back(DescribeEntry(*current));
    // At gives null past the last entry, which ends the loop without asking for a size.
    if (const CEntryQueue* queue = CFileManagerTestAccess::GetQueue(*m_fileManager))
        for (size_t i = 0; const CEntry* entry = queue->At(i); ++i)
            steps.push_back(DescribeEntry(*entry));
    return steps;
}

int32_t CFileManagerFixture::Blocks(int partition, int64_t size)
{
    // Counts with the partition's present record, so a SetInfo that changes the block sizes can
    // change the result. The size must not be negative: the cast would turn -1 into a huge number.
    return CBlockBase::CountBlocks(static_cast<uint64_t>(size), Live(partition).GetInfo());
}

} // namespace Sorvel::Test
