/*
 * Stands in for a command object whose partitions are set up by hand and not read from an
 * instrument. A test fills it with AddPartition and passes it to code that asks for the count and
 * then for each partition by index. Operations that would change files return a fixed refusal
 * without touching the partitions, so what the test has set up stays as it was.
 */
#pragma once

#include <array>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"

namespace Sorvel::Test {

// Live partitions without a session: for tests of code that only reads partitions through
// the command interface. Every command is refused as not implemented.
class CPartitionsCommand : public Orsk::FileManager::ICommandEx {
public:
    using CPartition = Orsk::FileManager::CPartition;

    // Partition index with the given name, flags (SPartitionInfo indices) and bank labels.
    CPartition& AddPartition(const wxString& name, std::initializer_list<size_t> flags = {},
                             std::initializer_list<const char*> bankLabels = {});

    // Ready from the start, even with no partitions added, so code that checks this first goes on
    // to read them.
    bool IsReady() override { return true; }
    bool EntriesByPlace() override { return false; }
    int GetPartitionCount() override { return m_count; }
    wxString GetSubFolderName(EBankFolder, int, int) override { return {}; }
    wxString GetWorkingFolder() override { return {}; }
    void SetWorkingFolder(const wxString&) override {}
    const CPartition* GetPartition(int index) const override;
    CPartition* GetPartition(int index) override;
    EResult RefreshAllPartitions() override { return RESULT_NOT_IMPLEMENTED; }
    // Agrees with the refusals below: a caller that asks first is told no for every operation.
    bool IsOperationSupported(int) override { return false; }
    bool IsSnapshotActive() override { return false; }
    // No snapshot can begin, so there is none to commit or roll back.
    bool BeginSnapshot() override { return false; }
    bool CommitSnapshot() override { return false; }
    bool RollbackSnapshot() override { return false; }
    // Refuses without filling in the message, so a caller that shows it gets whatever text it
    // passed in.
    bool CheckDownload(int, const Orsk::FileManager::CLocalFileCollection&, wxString&) override { return false; }
    // Unlike the download check, this one accepts any names, duplicates and empty ones included.
    bool CheckNewNames(const Locations&, const wxArrayString&, wxString&) override { return true; }
    EResult DownloadBank(const Orsk::FileManager::CLocalFileCollection&, int, int) override
    {
        return RESULT_NOT_IMPLEMENTED;
    }

    // The listener is not kept, so it hears of no changes, not even of partitions added later.
    EResult AddCallback(int, Orsk::FileManager::ICallback*) override { return RESULT_NOT_IMPLEMENTED; }
    EResult DownloadFiles(const Orsk::FileManager::SDownloadTarget&, const Orsk::FileManager::CLocalFileCollection&,
                          EReplace) override
    {
        return RESULT_NOT_IMPLEMENTED;
    }
    EResult Download(const Orsk::FileManager::SDownloadTarget&, const Orsk::FileManager::CLocalFileCollection&,
                     EReplace) override
    {
        return RESULT_NOT_IMPLEMENTED;
    }
    EResult Upload(const Locations&, EBankFolder, const wxString&) override { return RESULT_NOT_IMPLEMENTED; }
    EResult UploadWorkFiles(const Locations&, const wxString&) override { return RESULT_NOT_IMPLEMENTED; }
    EResult UploadToSink(const Locations&, Orsk::FileManager::IUploadSink*) override { return RESULT_NOT_IMPLEMENTED; }
    EResult UploadStream(const SFileLocation&, Orsk::Stream::IOutput*) override { return RESULT_NOT_IMPLEMENTED; }
    EResult Delete(const Locations&) override { return RESULT_NOT_IMPLEMENTED; }
    EResult Swap(const Locations&, const Locations&) override { return RESULT_NOT_IMPLEMENTED; }
    EResult Move(const Locations&, const Locations&) override { return RESULT_NOT_IMPLEMENTED; }
    EResult Copy(const Locations&, const Locations&) override { return RESULT_NOT_IMPLEMENTED; }
    EResult SetFileProps(int, const Locations&, const wxArrayString&, const std::vector<int32_t>&) override
    {
        return RESULT_NOT_IMPLEMENTED;
    }
    EResult Convert(const Locations&) override { return RESULT_NOT_IMPLEMENTED; }
    EResult Erase(int) override { return RESULT_NOT_IMPLEMENTED; }
    EResult Format(int) override { return RESULT_NOT_IMPLEMENTED; }
    EResult GetDependency(const Locations&) override { return RESULT_NOT_IMPLEMENTED; }
    EResult SetDependency(const SFileLocation&, const std::vector<SDepSpec>&) override
    {
        return RESULT_NOT_IMPLEMENTED;
    }
    EResult RefreshPartition(int) override { return RESULT_NOT_IMPLEMENTED; }
    // The one answer here that is worked out: it passes the code on to ResultText, so refusals can
    // be shown as text.
    wxString GetResultText(EResult result) override { return ResultText(result); }
    EResult SetFocus(const SFileLocation&) override { return RESULT_NOT_IMPLEMENTED; }
    EResult GetFocus(int) override { return RESULT_NOT_IMPLEMENTED; }
    wxString GetErrorDetail() override { return {}; }

private:
    // The array does not move its elements, so references from AddPartition stay valid as more are
    // added. It has room for 32 partitions, which is the most a test may add.
    std::array<CPartition, 32> m_partitions;
    // Serves as the next free index and as the bound for lookups, so unused slots cannot be
    // reached through GetPartition.
    int m_count = 0;
};

} // namespace Sorvel::Test
