#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <wx/event.h>

#include "orsk/filemanager/util/soundtransfer/itransferhelper.h"
#include "orsk/filemanager/util/soundtransfer/transferhelper.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/support/eventpump.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/server/libraryserver.h"

using namespace Orsk::FileManager::Util;
using namespace Sorvel::Test;

namespace {

using Orsk::Protocol::FileTransfer::SFileLocation;

// An owner as the views and the restore are: it records the name on the worker thread and
// queues an event to itself; on the GUI thread it takes the ready transfers.
class CTransferOwner : public wxEvtHandler, public ITransferHelper {
public:
    void OnTransferReady(const wxString& name, bool failed) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_heard.push_back(name);
            m_failedFlags.push_back(failed);
            m_offGuiThread = m_offGuiThread && std::this_thread::get_id() != m_gui;
        }
        CallAfter([this] { OnReady(); });
    }

    void OnReady()
    {
        EXPECT_EQ(std::this_thread::get_id(), m_gui);
        if (m_helper == nullptr)
            return;
        for (const STransferEntry& entry : m_helper->TakeReady())
            m_taken.push_back(entry);
    }

    std::vector<wxString> Heard() const
    {
        std::lock_guard lock(m_mutex);
        return m_heard;
    }

    CTransferHelper* m_helper = nullptr;
    std::vector<STransferEntry> m_taken;
    std::vector<bool> m_failedFlags;
    bool m_offGuiThread = true;

private:
    const std::thread::id m_gui = std::this_thread::get_id();
    mutable std::mutex m_mutex;
    std::vector<wxString> m_heard;
};

// A sound library whose list names files on a local HTTPS server that the test's CA signs.
class TransferHelper : public testing::Test {
protected:
    TransferHelper()
        : m_server(m_served.Path(""), CLibraryServer::ETls::TRUSTED),
          m_ca("SSL_CERT_FILE", std::string(m_server.GetCaFile().utf8_str())), m_bundle("CURL_CA_BUNDLE", std::nullopt),
          m_fixture(ListDocument(R"(
<sound_libraries>
  <lib name="Samples" type="sample">
    <bank name="Strings" category="1,0">
      <instrument name="Violin"><item version="4.0"><file url=")" + m_server.Url("/Violin.usmp4") + R"(" size_kb="1"/></item></instrument>
      <instrument name="Cello"><item version="4.0"><file url=")" + m_server.Url("/Cello.usmp4") + R"(" size_kb="1"/></item></instrument>
    </bank>
  </lib>
</sound_libraries>)"),
                    std::nullopt)
    {
        m_served.Write("Violin.usmp4", "violin");
        m_served.Write("Cello.usmp4", "cello");
        m_library.SetManager(&m_manager);
        m_owner.m_helper = m_helper.get();
    }

    ~TransferHelper() override
    {
        m_helper.reset();
        WaitIdle(m_library);
        m_library.SetManager(nullptr);
    }

    wxString Url(const std::string& path) const { return wxString::FromUTF8(m_server.Url(path)); }
    static STransferEntry Entry(const wxString& name, const wxString& partition, std::int64_t size)
    {
        return {name, false, SFileLocation(2, -1, -1), partition, size};
    }
    static std::vector<wxString> Names(const std::vector<STransferEntry>& entries)
    {
        std::vector<wxString> names;
        for (const STransferEntry& entry : entries)
            names.push_back(entry.name);
        return names;
    }
    // Waits until the library has run everything queued and the owner's events are handled.
    void Settle()
    {
        ASSERT_TRUE(WaitIdle(m_library));
        Drain();
    }

    CScratchFolder m_served;
    CLibraryServer m_server;
    CEnvOverride m_ca;
    CEnvOverride m_bundle;
    CLibraryFixture m_fixture;
    Orsk::SoundLibrary::CSoundLibrary& m_library = m_fixture.Library();
    CCacheFolderManager m_manager{m_fixture.m_scratch.Path("cache")};
    CTransferOwner m_owner;
    std::unique_ptr<CTransferHelper> m_helper = std::make_unique<CTransferHelper>(&m_owner, &m_library);
    const wxString m_violin = Url("/Violin.usmp4");
    const wxString m_cello = Url("/Cello.usmp4");
};

} // namespace

// The files come over HTTPS on the library's worker; the owner hears of each there, and the
// transfers reach it on the GUI thread through its own queued event, in queue order, each
// name's transfers together.
TEST_F(TransferHelper, DownloadedFilesHandTheirTransfersToTheGuiThread)
{
    m_helper->QueueTransfer(Entry(m_violin, "Samp Lib", 1024));
    m_helper->QueueTransfer(Entry(m_cello, "Samp Lib", 2048));
    m_helper->QueueTransfer(Entry(m_violin, "Piano", 4096));
    EXPECT_EQ(m_helper->GetTransferCount(), 3);
    EXPECT_EQ(m_helper->PendingBytesFor("Samp Lib"), 3072);
    EXPECT_EQ(m_helper->PendingBytesFor("Samp"), 0);

    m_helper->RequestDownload(m_violin, 1);
    m_helper->RequestDownload(m_cello, 1);
    EXPECT_TRUE(m_helper->IsPending(m_violin));
    Settle();

    EXPECT_EQ(m_owner.Heard(), (std::vector<wxString>{m_violin, m_cello}));
    EXPECT_EQ(m_owner.m_failedFlags, (std::vector<bool>{false, false}));
    EXPECT_TRUE(m_owner.m_offGuiThread);
    EXPECT_EQ(Names(m_owner.m_taken), (std::vector<wxString>{m_violin, m_violin, m_cello}));
    EXPECT_EQ(m_owner.m_taken[1].partitionName, "Piano");
    EXPECT_EQ(m_helper->GetTransferCount(), 0);
    EXPECT_TRUE(m_helper->IsDone(m_violin) && m_helper->IsDone(m_cello));
    EXPECT_FALSE(m_helper->IsPending(m_violin));
}

// The owner hears of the failure, so that a restore can say which sound did not come.
TEST_F(TransferHelper, AFailedDownloadTakesItsTransfersAndIsToldAsFailed)
{
    const wxString missing = Url("/Missing.usmp4");
    m_helper->QueueTransfer(Entry(missing, "Samp Lib", 10));
    m_helper->QueueTransfer(Entry(m_violin, "Samp Lib", 20));
    m_helper->RequestDownload(missing, 0);
    Settle();
    EXPECT_EQ(m_owner.Heard(), std::vector<wxString>{missing});
    EXPECT_EQ(m_owner.m_failedFlags, std::vector<bool>{true});
    EXPECT_TRUE(m_helper->IsFailed(missing));
    EXPECT_FALSE(m_helper->IsDone(missing));
    // Only the transfer whose file is not cached yet is left, and it stays queued.
    EXPECT_EQ(m_helper->GetTransferCount(), 1);
    EXPECT_TRUE(m_helper->TakeReady().empty());
    EXPECT_TRUE(m_helper->TakeReady().empty());
    EXPECT_EQ(m_helper->PendingBytesFor("Samp Lib"), 20);
    m_helper->Clear();
    EXPECT_EQ(m_helper->GetTransferCount(), 0);
}

// The done and failed lists belong to a batch: a request while others are pending keeps
// them, the first request after all have ended starts afresh.
TEST_F(TransferHelper, ABatchEndsWhenNothingIsPending)
{
    const wxString held = Url("/_hold/10/20/first");
    const wxString missing = Url("/Missing.usmp4");
    m_helper->RequestDownload(missing, 0);
    m_helper->RequestDownload(held, 0);
    ASSERT_TRUE(PumpUntil([&] { return m_library.IsDownloading(held); }));
    EXPECT_TRUE(m_helper->IsFailed(missing));
    m_helper->RequestDownload(m_violin, 0);  // the held one is still pending
    EXPECT_TRUE(m_helper->IsFailed(missing));
    m_server.Release("first");
    Settle();
    EXPECT_TRUE(m_helper->IsDone(held));
    EXPECT_TRUE(m_helper->IsFailed(missing));

    m_helper->RequestDownload(m_cello, 0);
    EXPECT_FALSE(m_helper->IsFailed(missing));
    EXPECT_FALSE(m_helper->IsDone(held));
    Settle();
    EXPECT_TRUE(m_helper->IsDone(m_cello));
}

// Sizes add up in 64 bits.
TEST_F(TransferHelper, PendingBytesAreCountedIn64Bits)
{
    EXPECT_EQ(m_helper->PendingBytesFor("Samp Lib"), 0);
    m_helper->QueueTransfer(Entry("a", "Samp Lib", 3'000'000'000));
    m_helper->QueueTransfer(Entry("b", "Samp Lib", 3'000'000'000));
    EXPECT_EQ(m_helper->PendingBytesFor("Samp Lib"), 6'000'000'000);
}

// The helper goes while its download runs (the instrument disconnects and the features are
// deleted): the download ends without it, and nothing reaches the helper or its owner.
TEST_F(TransferHelper, AHelperThatGoesDuringADownloadIsNeverCalled)
{
    const wxString held = Url("/_hold/10/20/gone");
    m_helper->QueueTransfer(Entry(held, "Samp Lib", 20));
    m_helper->RequestDownload(held, 1);
    m_helper->RequestDownload(m_violin, 1);  // still waiting in the library's queue
    ASSERT_TRUE(PumpUntil([&] { return m_library.IsDownloading(held); }));
    m_owner.m_helper = nullptr;
    m_helper.reset();
    m_server.Release("gone");
    Settle();
    EXPECT_TRUE(m_owner.Heard().empty());
    EXPECT_TRUE(m_library.GetCachedFiles().IsCached(m_violin));
}

// A cancel takes the transfers of every download it stops, waiting ones included: a later
// batch whose file arrives does not hand out a transfer the user cancelled, although its
// file came into the cache some other way meanwhile.
TEST_F(TransferHelper, ACancelledDownloadsTransfersAreNeverHandedOut)
{
    const wxString held = Url("/_hold/10/20/cancelled");
    m_helper->QueueTransfer(Entry(held, "Samp Lib", 20));
    m_helper->QueueTransfer(Entry(m_violin, "Samp Lib", 20));
    m_helper->RequestDownload(held, 1);
    m_helper->RequestDownload(m_violin, 1);  // waiting behind the held one
    ASSERT_TRUE(PumpUntil([&] { return m_library.IsDownloading(held); }));
    m_library.CancelAllDownloads();
    m_server.Release("cancelled");
    Settle();
    EXPECT_TRUE(m_helper->IsFailed(held));
    EXPECT_TRUE(m_helper->IsFailed(m_violin));
    EXPECT_FALSE(m_helper->IsPending(m_violin));
    EXPECT_EQ(m_helper->GetTransferCount(), 0);

    m_library.DownloadWithCallback(m_violin, nullptr, 0);  // cached for offline use
    Settle();
    m_helper->QueueTransfer(Entry(m_cello, "Samp Lib", 20));
    m_helper->RequestDownload(m_cello, 1);
    Settle();
    EXPECT_EQ(Names(m_owner.m_taken), std::vector<wxString>{m_cello});
}
