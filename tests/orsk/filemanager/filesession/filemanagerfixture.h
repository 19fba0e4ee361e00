#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "tests/support/containerwriter.h"
#include "tests/support/recordingcallback.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/scriptedfiletransfer.h"

namespace Orsk::FileManager {

// What the tests of the commands read and set inside the file manager: the state (as the
// session would have left it), the steps it has planned, and where the client's replies and
// the local side of uploads are.
struct CFileManagerTestAccess {
    static void SetState(CFileManager& manager, CFileManager::EState state) { manager.m_runner.Await(state); }
    static void SetPartitionCount(CFileManager& manager, int32_t count) { manager.m_partitions.SetCount(count); }
    static const Queue::CEntryQueue* GetQueue(const CFileManager& manager)
    {
        return const_cast<CFileManager&>(manager).m_runner.GetQueue();
    }
    static Queue::CEntryQueue* GetQueue(CFileManager& manager) { return manager.m_runner.GetQueue(); }
    static const Queue::CEntry* GetCurrent(const CFileManager& manager) { return manager.m_runner.GetCurrent(); }
    static const std::vector<Protocol::FileTransfer::SFileLocation>& GetReserved(const CFileManager& manager)
    {
        return manager.m_planner.GetReserved();
    }
    static Protocol::FileTransfer::IFileTransfer& Replies(CFileManager& manager) { return manager.m_replies; }
    // A hook heard from now on, as the session's is from the start.
    static void SetHook(CFileManager& manager, ISessionReplyHook* hook) { manager.m_replies.SetHook(hook); }
    // The local side of uploads: the names uploaded files take, the cache's copies.
    static CUploadFiles& Uploads(CFileManager& manager) { return manager.m_uploads; }
};

} // namespace Orsk::FileManager

namespace Sorvel::Test {

// One step as text: "Begin 2", "Download 2/0/3 Grand 1", "Delete 2/0/3 1", "Copy 2/0/3 2/1/0".
std::string DescribeEntry(const Orsk::FileManager::Queue::CEntry& entry);

// A file manager on the scripted client whose live partitions are those of a model family
// of the virtual instrument, as an idle session after its partition list would hold them.
class CFileManagerFixture {
public:
    using CFile = Orsk::Protocol::FileTransfer::CFile;
    using SFileLocation = Orsk::Protocol::FileTransfer::SFileLocation;
    using SPartitionInfo = Orsk::Protocol::FileTransfer::SPartitionInfo;

    // family: a model family of the virtual instrument ("brallo2", "ostra", ...).
    explicit CFileManagerFixture(std::string_view family = "brallo2",
                             const Orsk::FileManager::CFileManager::SSettings& settings = {},
                             Orsk::FileManager::CFileCache* cache = nullptr);

    Orsk::FileManager::CFileManager& Manager() { return *m_fileManager; }
    Orsk::FileManager::CPartition& Live(int partition) { return *m_fileManager->GetPartition(partition); }
    // The index of the partition of that name; -1 when the family has none.
    int Find(const wxString& name) const;

    // Puts an instrument file at a location, taking its blocks from the free ones.
    void PutFile(const SFileLocation& where, const wxString& name, int32_t size = 100, int32_t locationCount = 1);
    void SetUsage(int partition, uint32_t free, uint32_t used, uint32_t deleted);
    void SetFlag(int partition, SPartitionInfo::EFlag flag, bool on);
    void SetState(Orsk::FileManager::CFileManager::EState state)
    {
        Orsk::FileManager::CFileManagerTestAccess::SetState(*m_fileManager, state);
    }

    // A local container file that records a bank and location (-1: none).
    Orsk::FileManager::CLocalFilePtr LocalFile(const wxString& fileName, int bank, int location, size_t size = 100,
                                               const std::string& type = "ub3f");
    Orsk::FileManager::CLocalFileCollection Collection(const std::vector<Orsk::FileManager::CLocalFilePtr>& files);

    // The steps planned: the running one first, then the working queue.
    std::vector<std::string> Plan() const;
    // The blocks a file of that size takes in the partition.
    int32_t Blocks(int partition, int64_t size);

    CScriptedFileTransfer* m_client = nullptr;
    CRecordingCallback m_listener;
    CScratchFolder m_folder;

private:
    std::unique_ptr<Orsk::FileManager::CFileManager> m_fileManager;
};

// A file manager of the default family with its program partition at hand: places in it,
// and expected request lines in which "#" stands for its index.
class CProgramPartitionTest : public testing::Test {
protected:
    using SFileLocation = Orsk::Protocol::FileTransfer::SFileLocation;
    using Strings = std::vector<std::string>;

    SFileLocation At(int bank, int location) const { return {program, bank, location}; }
    std::string S(const std::string& text) const
    {
        std::string out;
        for (char c : text)
            out += c == '#' ? std::to_string(program) : std::string(1, c);
        return out;
    }
    Strings S(std::initializer_list<const char*> lines) const
    {
        Strings out;
        for (const char* line : lines)
            out.push_back(S(std::string(line)));
        return out;
    }

    CFileManagerFixture f;
    const int program = f.Find(wxS("Program"));
};

} // namespace Sorvel::Test
