// Journeys with the files of one instrument: browsing, bringing files from the computer and
// organising them, and a cable pulled in the middle of a download.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "orsk/filemanager/view/renamedialog/dlgrename.h"
#include "orsk/filemanager/view/filelistmodel/efilelistmenuid.h"
#include "orsk/filemanager/view/fileview/idlistdataobject.h"
#include "orsk/protocolmanager/manager.h"
#include "src/notebook.h"
#include "tests/src/expectrename.h"
#include "tests/src/journeyfixture.h"
#include "tests/support/expectchooser.h"
#include "tests/support/expectmessage.h"
#include "tests/support/recordedmessage.h"

namespace {

using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::CExpectFile;
using Sorvel::Test::CExpectRename;
using Sorvel::Test::CRecordedMessage;
using Sorvel::Test::Journey;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using Sorvel::Test::SMessageRecord;

// The file-transfer protocol's slot and the code of a block written into a file.
constexpr int32_t kFileTransferSlot = Orsk::ProtocolManager::CProtocolClients::kSlotFileTransfer;
constexpr int32_t kWriteCode = 16;

// Connect, look through every partition, bring three files from the computer, rename one,
// move one, delete one, and unplug.
TEST_F(Journey, ConnectBrowseDownloadOrganizeAndDisconnect)
{
    m_journey = "files";
    Open();
    Step("waiting");
    auto device = Connect("brallo4");
    Step("connected");

    // Every partition's page lists what the instrument holds there.
    std::vector<wxString> titles;
    for (size_t index = 0; index < Frame().GetNotebook()->GetPageCount(); ++index)
        titles.push_back(Frame().GetNotebook()->GetPageText(index));
    ASSERT_GE(titles.size(), 3u);
    for (const wxString& name : titles) {
        CPartitionPage& page = ShowPartition(name);
        const size_t held = FilesOn(*device, name.ToStdString()).size();
        EXPECT_TRUE(PumpUntil([&] {
            return page.GetPanes().GetActiveLibrarian().GetList().GetItemCount() == static_cast<int>(held);
        })) << name;
        Step(("browse-" + name.Lower()).c_str());
    }

    // Three samples from the computer: one chosen in the download dialog, two dropped.
    CPartitionPage& samples = ShowPartition("Samp Lib");
    const wxString chosen = LocalFile("Samp Lib", "Soft Pad");
    wxTEST_DIALOG(ListCommand(samples, Orsk::FileManager::View::MENU_DOWNLOAD), CExpectFile(chosen));
    ASSERT_TRUE(Idle());
    wxArrayString dropped;
    dropped.Add(LocalFile("Samp Lib", "Bell Tree"));
    dropped.Add(LocalFile("Samp Lib", "Low Drone"));
    DropFiles(samples, dropped);
    ASSERT_TRUE(Idle());
    Placed held = FilesOn(*device, "Samp Lib");
    for (const char* name : {"Soft Pad", "Bell Tree", "Low Drone"})
        EXPECT_EQ(held.count(name), 1u) << name;
    Step("downloaded");

    // Rename from the Edit menu.
    Select(samples, held.at("Bell Tree"));
    wxTEST_DIALOG(Send("ID_MENUITEM_RENAME"), CExpectRename("Tubular Bells"));
    ASSERT_TRUE(Idle());
    held = FilesOn(*device, "Samp Lib");
    EXPECT_EQ(held.count("Bell Tree"), 0u);
    ASSERT_EQ(held.count("Tubular Bells"), 1u);
    Step("renamed");

    // Organize, and one file dragged to an empty place. A sample keeps to the bank of its
    // category: dragged into another bank it stays, and the user is told why.
    Send("ID_MENUITEM_SHOW_EMPTY", true);
    const Sim::SFileKey from = held.at("Soft Pad");
    const auto drag = [&](const Sim::SFileKey& to) {
        Orsk::FileManager::View::IDListDataObject dragged(samples.GetPartitionIndex());
        dragged.AddLocation(from.bank, from.location);
        const SFileLocation target(samples.GetPartitionIndex(), to.bank, to.location);
        samples.GetPanes().GetActiveLibrarian().GetListOwner().OnIdListDropped(target, dragged, wxDragMove);
        PumpPending();
    };
    wxTEST_DIALOG(drag({0, 7}), Sorvel::Test::CExpectMessage(wxString::Format("The file \"Soft Pad\" is not allowed to "
                                                                              "be moved from bank \"%c\".",
                                                                              'A' + from.bank),
                                                             "Move Failed"));
    EXPECT_TRUE(Status(0).StartsWith("Move failed: ")) << Status(0).ToStdString();
    Step("move-refused");
    const Sim::SFileKey to{from.bank, from.location + 9};
    drag(to);
    EXPECT_TRUE(PumpUntil([&] { return FilesOn(*device, "Samp Lib").at("Soft Pad") == to; }, 10000));
    ASSERT_TRUE(Idle());
    held = FilesOn(*device, "Samp Lib");
    EXPECT_EQ(held.size(), 9u);
    Step("moved");
    Send("ID_MENUITEM_SHOW_EMPTY", false);

    // Delete, asked first.
    Select(samples, held.at("Low Drone"));
    wxTEST_DIALOG(Send("ID_MENUITEM_DELETE"),
                  Sorvel::Test::CExpectMessage("Are you sure you want to delete the sample \"Low Drone\"?", "Delete",
                                               wxID_YES));
    ASSERT_TRUE(Idle());
    held = FilesOn(*device, "Samp Lib");
    EXPECT_EQ(held.count("Low Drone"), 0u);
    EXPECT_EQ(held.count("Tubular Bells"), 1u);
    EXPECT_EQ(held.count("Soft Pad"), 1u);
    EXPECT_EQ(samples.GetPanes().GetActiveLibrarian().GetList().GetItemCount(), static_cast<int>(held.size()));
    Step("deleted");

    // The cable goes: the window says so and keeps nothing of the instrument.
    m_session.Unplug(*device);
    m_session.Rescan();
    ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }, 10000));
    EXPECT_FALSE(Enabled("ID_MENUITEM_BACKUP"));
    Step("disconnected");
}

// The cable is pulled while a sample goes to the instrument: the window says what broke and
// lets go of the instrument; plugged in again, the same download finishes.
TEST_F(Journey, UnplugInTheMiddleOfADownloadReconnectAndFinish)
{
    m_journey = "unplug";
    Open();
    auto device = Connect("brallo4");
    CPartitionPage* samples = &ShowPartition("Samp Lib");
    const size_t before = FilesOn(*device, "Samp Lib").size();
    const wxString large = LocalFile("Samp Lib", "Long Choir", 600 * 1024);
    Step("connected");

    // The instrument goes after a few blocks of the file.
    device->Access([](Sim::CVirtualInstrument& instrument) {
        instrument.UnplugAtFrame(kFileTransferSlot, kWriteCode, 3);
    });
    SMessageRecord box;
    wxTEST_DIALOG(
        {
            DropFiles(*samples, wxArrayString(1, &large));
            ASSERT_TRUE(PumpUntil([&] { return !device->IsPlugged(); }, 10000));
            m_session.Rescan();
            ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected" && box.shown; }, 10000));
        },
        CRecordedMessage(box));
    // The box says, in the user's words, what broke.
    EXPECT_EQ(box.caption, "Instrument Disconnected");
    EXPECT_TRUE(box.message.StartsWith("The instrument was disconnected.")) << box.message;
    EXPECT_FALSE(Enabled("ID_MENUITEM_BACKUP"));
    EXPECT_FALSE(Frame().GetTransferProgress().GetCancelButton()->IsEnabled());
    bool complete = false;
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        for (int partition = 0; partition < instrument.Content().PartitionCount(); ++partition)
            for (const auto& [key, file] : instrument.Content().Files(partition))
                complete = complete || (file.name == "Long Choir" && file.IsComplete());
    });
    EXPECT_FALSE(complete) << "the cable went in the middle of the file";
    Step("unplugged");

    // Plugged in again, the user sends the file once more and it arrives whole.
    m_session.Replug(*device);
    m_session.Rescan();
    ASSERT_TRUE(PumpUntil([&] { return Session() && Session()->IsReady() && Status(0).empty(); }, 10000))
        << Status(0).ToStdString();
    ASSERT_TRUE(Idle());
    Step("reconnected");
    samples = &ShowPartition("Samp Lib");
    DropFiles(*samples, wxArrayString(1, &large));
    ASSERT_TRUE(PumpUntil([&] { return FilesOn(*device, "Samp Lib").count("Long Choir") == 1; }, 20000));
    ASSERT_TRUE(Idle(20000));
    const Placed held = FilesOn(*device, "Samp Lib");
    EXPECT_EQ(held.size(), before + 1) << "one file, nothing left of the broken one";
    const int index = PartitionOf(*device, "Samp Lib");
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        const Sim::SStoredFile* file = instrument.Content().Find(index, held.at("Long Choir"));
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->IsComplete());
        EXPECT_GE(file->size, 600u * 1024);
    });
    EXPECT_EQ(samples->GetPanes().GetActiveLibrarian().GetList().GetItemCount(), static_cast<int>(held.size()));
    Step("finished");
}

} // namespace
