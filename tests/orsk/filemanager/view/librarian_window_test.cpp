// A librarian pane over a partition of the virtual instrument, under a virtual X server:
// what it lists and finds, and its commands, each checked on the instrument's side.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/srchctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/view/efilelistcolumn.h"
#include "orsk/filemanager/view/dlgrename.h"
#include "orsk/filemanager/view/filelistctrl.h"
#include "orsk/filemanager/view/idlistdataobject.h"
#include "orsk/filemanager/view/librarianctrl.h"
#include "orsk/filemanager/view/librarianevents.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/progress/iprogress.h"
#include "orsk/zip/izip.h"
#include "orsk/zip/ziparchive.h"
#include "sim/democontent.h"
#include "sim/fileserver.h"
#include "sim/modelprofiles.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbdevice.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tavik/protocol/filetransfer/status.h"
#include "tests/support/containerwriter.h"
#include "tests/support/eventpump.h"
#include "tests/orsk/protocolmanager/sessionwindow.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/scriptedprompt.h"
#include "tests/support/windowtest.h"

using namespace Orsk::FileManager::View;
using Orsk::FileManager::CPartition;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::PumpUntil;

namespace {

// Counts its starts but never arms a real timer, so delayed work runs only when a test calls
// Notify itself. A test can then check the state before and after the delay without waiting.
class CManualTimer : public wxTimer {
public:
    bool Start(int, bool) override
    {
        ++starts;
        return true;
    }
    int starts = 0;
};

class CNoProgress : public Orsk::Zip::IZip {
public:
    int OnProgress(double) override { return 0; }
};

// A pane over "Samp Lib" of a brallo2 instrument with its demo content, on the virtual USB
// bus behind the protocol manager, which the pane's commands go through as the page's
// commands do.
class Librarian : public testing::Test, public Sorvel::Test::CSessionFixture {
protected:
    Librarian() : m_frame(new wxFrame(nullptr, wxID_ANY, "Librarian", wxDefaultPosition, wxSize(1180, 700))) {}
    ~Librarian() override
    {
        // A frame's Destroy only queues the deletion until the event loop is idle, so the frame
        // can outlive the manager reset on the next line. That is why TearDown destroys the pane,
        // which was given raw pointers to the manager, beforehand.
        m_frame->Destroy();
        m_manager.reset();
    }

    void SetUp() override
    {
        Make();
        Sim::SInstrumentProfile profile = Sim::GetModelProfile("brallo2");
        // The demo content has to be in the profile before Connect, which makes the device from
        // it.
        Sim::AddDemoContent(profile, "brallo2");
        m_ftVersion = profile.FileTransferVersion();
        m_device = Connect(profile);
        ASSERT_TRUE(m_device);
        // Empties the log of what connecting wrote, so that a later look for BusyStart or BusyEnd
        // finds only what the test itself caused.
        m_window.Take();
        for (int index = 0; index < m_manager->GetPartitionCount(); ++index)
            if (m_manager->GetPartition(index)->GetName() == "Samp Lib")
                m_index = index;
        // Ends SetUp while m_index is still -1, before Live() would use it as an index. The test
        // body is then skipped, but TearDown still runs with m_pane null.
        ASSERT_GE(m_index, 0);
        const CPartition& live = Live();
        SPartitionFeatures features;
        Model().GetFeatures(live.GetInfo(), m_ftVersion, features);
        m_pane = new CLibrarianCtrl(m_frame);
        m_pane->SetPrompt(&m_prompt);
        m_pane->SetProgress(&m_window);
        m_pane->SetManagerCommand(m_manager.get());
        m_pane->SetPartitionIndex(m_index);
        m_pane->SetFeatures(features);
        m_pane->SetCommand(m_manager.get());
        auto timer = std::make_unique<CManualTimer>();
        // The raw pointer is taken before the move hands the timer to the pane. It is good only
        // while the pane keeps that timer, so a test must not use it once the pane is gone.
        m_searchTimer = timer.get();
        m_pane->SetSearchTimer(std::move(timer));
        // The session was connected before the pane existed, so the pane is handed its first bank
        // description and files directly.
        m_pane->OnPartitionUpdated(m_index, 0, live.GetInfo(), live.GetFiles(), wxString(), false);
        m_frame->Show();
        m_pane->SetSize(m_frame->GetClientSize());
        m_pane->Layout();
    }

    void TearDown() override
    {
        EXPECT_TRUE(m_prompt.IsDone());
        // The pointer is null when SetUp stopped at an assertion, or when a test deleted the pane
        // itself and cleared it. Destroy deletes a child window at once, unlike the frame.
        if (m_pane != nullptr)
            m_pane->Destroy();
    }

    wxString Status() { return m_window.m_status[Sorvel::Test::CSessionWindow::kActivityField]; }
    const CPartition& Live() { return *m_manager->GetPartition(m_index); }
    const Orsk::Product::SPartition& Model() { return Orsk::Product::GetProduct()->GetPartition(Live().GetName()); }
    CFileListCtrl& List() { return m_pane->GetList(); }
    long RowOf(int32_t bank, int32_t location) { return List().GetModel().FindRow(SFileLocation(m_index, bank, location)); }
    // Leaves exactly one row selected. Tests that need more rows call List().Select after this,
    // which adds to the selection.
    void Select(int32_t bank, int32_t location)
    {
        List().DeselectAll();
        List().Select(RowOf(bank, location));
    }
    // Waits for the queue and checks that the instrument holds what the session thinks.
    void Settle()
    {
        // Accepts only an end with result 0, so a command the instrument refuses needs its own
        // wait, as in ARefusalReachesTheUserAndThePaneShowsTheRealState. On a timeout the
        // assertion leaves only this helper, and the calling test goes on to its own checks.
        ASSERT_TRUE(m_window.Await("BusyEnd 0"));
        // Clears the log so that the next Settle of the same test waits for its own BusyEnd and
        // does not find this one.
        m_window.Take();
        Sorvel::Test::Drain();
        EXPECT_TRUE(Differences(*m_device).empty());
    }
    bool HasFile(const wxString& name)
    {
        CFile* file = nullptr;
        return Live().FindFileByName(name, file, false) == CPartition::PARTITION_DONE;
    }
    // Every file of the instrument's partition has its row with its name, and no row names
    // a file the partition does not hold.
    bool ListShowsTheInstrument()
    {
        // Only rows with a name are counted, because organize mode also has rows for empty places.
        // A row left behind after a move makes this count one higher than the file count, which
        // the loop over the files alone would not notice. The check expects every bank to be
        // shown, since the files of a hidden bank would have no row.
        size_t named = 0;
        for (long row = 0; row < List().GetItemCount(); ++row)
            named += List().GetItemText(row, COLUMN_NAME).empty() ? 0 : 1;
        bool same = named == Live().GetFileCount();
        for (const auto& [where, file] : Live().GetFiles()) {
            const long row = RowOf(where.bank, where.location);
            same = same && row >= 0 && List().GetItemText(row, COLUMN_NAME) == file->GetName();
        }
        return same;
    }
    // Names may repeat within a partition: a duplicate keeps the name of its source. HasFile gives
    // the same answer for one file and for two, so copies are checked with this count.
    size_t CountNamed(const wxString& name)
    {
        size_t count = 0;
        for (const auto& [where, file] : Live().GetFiles())
            count += file->GetName() == name ? 1 : 0;
        return count;
    }
    // A sample file of the partition's kind in the scratch folder.
    wxString LocalSample(const wxString& name)
    {
        // Type, version and extension all come from the connected model's own description of the
        // partition, so the file fits whichever instrument the fixture uses. The container is
        // given no name here; tests later find the file on the instrument by the name in its path.
        const Orsk::Product::CFileSpec& spec = Model().GetPrimarySpecs().At(0);
        Sorvel::Test::SContainerFile file;
        file.type = spec.GetType().ToString().ToStdString();
        // A negative minimum version is written as 0.
        file.version = std::max(spec.GetMinVersion(), 0);
        // Bank and location -1 mean that the file brings no place of its own.
        file.bank = -1;
        file.location = -1;
        file.payload.assign(3000, 'x');
        const wxString path = m_scratch.Path("in/" + name + "." + Model().GetExtensionForFile(CFile()));
        Sorvel::Test::WriteContainer(path, file);
        return path;
    }

    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    int m_ftVersion = 0;
    wxFrame* m_frame;
    CLibrarianCtrl* m_pane = nullptr;
    CManualTimer* m_searchTimer = nullptr;
    int m_index = -1;
};

} // namespace

// Without organize mode the list has one row for each file; with it, each location has a row. The
// same bank 1 therefore goes from 3 rows to 32.
TEST_F(Librarian, ListsThePartitionAndItsBanks)
{
    EXPECT_EQ(m_pane->GetInstrumentName(), Orsk::Product::GetProduct()->GetName());
    EXPECT_TRUE(m_pane->IsAllBanksShown());
    EXPECT_EQ(m_pane->GetCurrentBank(), -2);
    EXPECT_EQ(List().GetItemCount(), static_cast<int>(Live().GetFileCount()));
    wxChoice& banks = m_pane->GetBankChoice();
    // The choice has one entry for each real bank and a last one for all banks, so entry 0 is bank
    // 0 and the count is one more than RealBankCount.
    ASSERT_EQ(banks.GetCount(), Live().GetInfo().RealBankCount() + 1);
    EXPECT_TRUE(banks.GetString(0).EndsWith("3 samples"));
    EXPECT_TRUE(banks.GetString(banks.GetCount() - 1).StartsWith("All"));

    m_pane->SelectBank(1);
    EXPECT_FALSE(m_pane->IsAllBanksShown());
    EXPECT_EQ(List().GetItemCount(), 3);
    m_pane->SetOrganizeMode(true);
    EXPECT_EQ(List().GetItemCount(), 32) << "every location of the bank";
    Sorvel::Test::SaveScreenshot(m_frame, "librarian_bank");
}

// Typing only starts the timer, and the filter is applied when the timer fires. The capitals also
// show that case does not matter, and the hit on the second word of "Warm Strings" that the text
// may stand anywhere in the name.
TEST_F(Librarian, SearchFiltersAfterItsDelay)
{
    m_pane->GetSearch().SetValue("STRINGS");
    EXPECT_GE(m_searchTimer->starts, 1);
    EXPECT_EQ(List().GetItemCount(), static_cast<int>(Live().GetFileCount())) << "nothing before the delay";
    m_searchTimer->Notify();
    EXPECT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(List().GetItemText(0, COLUMN_NAME), "Warm Strings");
    EXPECT_EQ(Status(), "Found 1 matches");
    Sorvel::Test::SaveScreenshot(m_frame, "librarian_search");

    m_pane->GetSearch().SetValue("zither");
    m_searchTimer->Notify();
    EXPECT_EQ(Status(), "Found no matches");
    // An empty search is not reported as a search with matches: it clears the status text and
    // brings all rows back.
    m_pane->GetSearch().SetValue("");
    m_searchTimer->Notify();
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(List().GetItemCount(), static_cast<int>(Live().GetFileCount()));
}

// A single file is named in the question, while several are only counted. The answer No must leave
// both the files and the selection as they were, because the second half of the test builds on
// them.
TEST_F(Librarian, DeleteAsksAndRemovesExactlyTheChosenFiles)
{
    Select(0, 1);
    m_prompt.ExpectMessage("Delete", Orsk::Prompt::ANSWER_NO);
    EXPECT_FALSE(m_pane->DeleteSelection());
    EXPECT_EQ(Status(), "Delete cancelled.");
    EXPECT_EQ(m_prompt.GetMessages().back().text, "Are you sure you want to delete the sample \"Brass Section\"?");
    EXPECT_TRUE(m_prompt.GetMessages().back().noDefault);

    const size_t before = Live().GetFileCount();
    // Row 0:1 is still selected from the refused attempt, so this makes two files, 0:1 and 1:0,
    // and the question speaks of 2 samples.
    List().Select(RowOf(1, 0));
    m_prompt.ExpectMessage("Delete", Orsk::Prompt::ANSWER_YES);
    EXPECT_TRUE(m_pane->DeleteSelection());
    EXPECT_EQ(m_prompt.GetMessages().back().text, "Are you sure you want to delete these 2 samples?");
    Settle();
    EXPECT_FALSE(HasFile("Brass Section"));
    EXPECT_FALSE(HasFile("Choir Aahs"));
    EXPECT_EQ(Live().GetFileCount(), before - 2);
    EXPECT_EQ(List().GetItemCount(), static_cast<int>(before - 2)) << "the pane follows the instrument";
}

// Three ways for a file to reach the instrument, each followed by Settle, so that one command has
// ended and its log is cleared before the next one starts.
TEST_F(Librarian, DuplicateDownloadAndUnzipReachTheInstrument)
{
    Select(0, 0);
    m_pane->DuplicateSelection();
    Settle();
    EXPECT_EQ(CountNamed("Warm Strings"), 2u);

    const wxString sample = LocalSample("Dialog Pad");
    m_prompt.ExpectFiles("Sound Download", wxArrayString(1, sample));
    EXPECT_EQ(m_pane->DownloadWithDialog(), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    Settle();
    EXPECT_TRUE(HasFile("Dialog Pad"));

    // A dropped archive is unpacked into a folder that stays until its download has run.
    const wxString inner = LocalSample("Zipped Pad");
    // The extension is in capitals on purpose for this check: the file must still be taken as an
    // archive and unpacked, not sent as a sample.
    const wxString archivePath = m_scratch.Path("drop/Sounds.ZIP");
    wxFileName::Mkdir(m_scratch.Path("drop"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    CNoProgress quiet;
    Orsk::Zip::CZipArchive archive(archivePath, &quiet);
    ASSERT_EQ(archive.Create(wxArrayString(1, inner), m_scratch.Path("in")), Orsk::Zip::CZipArchive::Result_Done);
    Orsk::FileManager::CLocalFileCollection dropped;
    dropped.AddFile(archivePath);
    // Location -1, -1 names no particular place. The call returns 0 while the download is still
    // queued, which is why the unpack folder is counted once right here and again after Settle.
    EXPECT_EQ(m_pane->ProcessLocalFiles(SFileLocation(m_index, -1, -1), dropped, 0), 0);
    EXPECT_EQ(m_pane->GetUnpackFolderCount(), 1u);
    Settle();
    EXPECT_TRUE(HasFile("Zipped Pad"));
    EXPECT_EQ(m_pane->GetUnpackFolderCount(), 0u) << "released once the queue has ended";
}

// The counterpart of the unzip test: ProcessLocalFiles returns 1 instead of 0, the status names
// the reason, and no unpack folder is left.
TEST_F(Librarian, ADamagedArchiveIsRefusedAndNothingIsSent)
{
    const wxString archivePath = m_scratch.Path("drop/broken.zip");
    wxFileName::Mkdir(m_scratch.Path("drop"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // The bytes begin with the signature of a ZIP entry, but no archive structure follows, so
    // extraction has to fail. The temporary wxFile closes at the end of the statement, so the
    // content is on disk before the pane opens it.
    wxFile(archivePath, wxFile::write).Write("PK\x03\x04 not really an archive");
    const size_t before = Live().GetFileCount();
    Orsk::FileManager::CLocalFileCollection dropped;
    dropped.AddFile(archivePath);
    EXPECT_EQ(m_pane->ProcessLocalFiles(SFileLocation(m_index, -1, -1), dropped, 0), 1);
    EXPECT_EQ(Status(), "Unzip failed: Archive extraction error");
    // Pending events are run first, so that a command queued by mistake would have the chance to
    // log its BusyStart. Without this the next check could pass too early.
    Sorvel::Test::Drain();
    EXPECT_FALSE(m_window.Has("BusyStart")) << "nothing was queued";
    EXPECT_EQ(m_pane->GetUnpackFolderCount(), 0u);
    EXPECT_EQ(Live().GetFileCount(), before);
    EXPECT_TRUE(Differences(*m_device).empty());
}

namespace {

// A rename dialog in which the user types a name and presses a button.
class CExpectRename : public wxExpectModalBase<CDlgRename, CExpectRename> {
public:
    CExpectRename(const wxString& name, int button) : m_name(name), m_button(button) {}

protected:
    // Runs in place of showing the dialog, and the returned button becomes the result of its
    // ShowModal. The name must be in the field before the return, because the caller reads it
    // afterwards.
    int OnInvoked(CDlgRename* dialog) const override
    {
        dialog->GetNameField()->SetValue(m_name);
        return m_button;
    }

private:
    wxString m_name;
    int m_button;
};

} // namespace

// Each selected file gets its own dialog, and the names are gathered before any command is queued.
// Cancelling the second dialog therefore also drops the first name, although that one was
// confirmed.
TEST_F(Librarian, RenameSendsNothingUntilEveryDialogIsConfirmed)
{
    Select(0, 0);
    List().Select(RowOf(0, 1));
    wxTEST_DIALOG(m_pane->RenameSelection(), CExpectRename("First New", wxID_OK), CExpectRename("Second New", wxID_CANCEL));
    EXPECT_EQ(Status(), "Rename cancelled.");
    Sorvel::Test::Drain();
    EXPECT_FALSE(m_window.Has("BusyStart")) << "not even the first rename";
    EXPECT_TRUE(HasFile("Warm Strings"));

    // The cancelled attempt kept both rows selected, so the same two files are asked about again.
    // The expected dialogs are used up in the order given: "First New" goes to 0:0 and "Second
    // New" to 0:1.
    wxTEST_DIALOG(m_pane->RenameSelection(), CExpectRename("First New", wxID_OK), CExpectRename("Second New", wxID_OK));
    Settle();
    EXPECT_TRUE(HasFile("First New"));
    EXPECT_TRUE(HasFile("Second New"));
    EXPECT_FALSE(HasFile("Warm Strings"));
    EXPECT_EQ(List().GetItemText(RowOf(0, 0), COLUMN_NAME), "First New");
}

// The instrument refuses a command: the user is told in a box, and the pane shows what the
// instrument really holds afterwards.
TEST_F(Librarian, ARefusalReachesTheUserAndThePaneShowsTheRealState)
{
    using namespace Tavik::Protocol::FileTransfer;
    // The answer is set before the command is sent, so the copy request of DuplicateSelection
    // meets the error status.
    m_device->Access([](Sim::CVirtualInstrument& instrument) {
        instrument.FileServer()->AnswerStatus(CODE_REQ_FILE_COPY, STATUS_FILE_ERROR);
    });
    const size_t before = Live().GetFileCount();
    Select(1, 2);
    m_pane->DuplicateSelection();
    ASSERT_TRUE(PumpUntil([&] { return !m_window.m_errors.empty(); }, 10000));
    EXPECT_NE(m_window.m_errors.front().second.Find("Failed"), wxNOT_FOUND) << m_window.m_errors.front().second;
    // Settle waits for BusyEnd with result 0, which a refused command does not log. Here any line
    // that starts with BusyEnd will do, whatever result follows.
    ASSERT_TRUE(PumpUntil([&] {
        return std::any_of(m_window.m_lines.begin(), m_window.m_lines.end(),
                           [](const std::string& line) { return line.rfind("BusyEnd", 0) == 0; });
    }));
    Sorvel::Test::Drain();
    EXPECT_TRUE(Differences(*m_device).empty());
    EXPECT_EQ(Live().GetFileCount(), before);
    EXPECT_EQ(List().GetItemCount(), static_cast<int>(before)) << "the pane shows the instrument's real state";
}

// The cable is pulled while a command runs: the session ends, the pane empties, and a look
// up of the model after that answers "Not Connected".
TEST_F(Librarian, AnUnplugInTheMiddleEmptiesThePane)
{
    Select(0, 0);
    m_device->Access([](Sim::CVirtualInstrument& instrument) { instrument.UnplugAtFrame(12, -1, 2); });
    m_pane->DuplicateSelection();
    // The device must be gone before Rescan, or the scan would still find it and the session would
    // not end.
    ASSERT_TRUE(PumpUntil([&] { return !m_device->IsPlugged(); }));
    Rescan();
    ASSERT_TRUE(m_window.Await("Disconnected"));
    Sorvel::Test::Drain();
    EXPECT_EQ(List().GetItemCount(), 0) << "no files of an instrument that is gone";
    EXPECT_EQ(m_pane->GetInstrumentName(), "Not Connected");
    // No file choice was announced to the scripted prompt: the pane has to answer before it asks
    // for any files.
    EXPECT_EQ(m_pane->DownloadWithDialog(), Orsk::FileManager::ICommand::RESULT_NOT_CONNECTED);
}

namespace {

// Gives an empty string for a place without a file, so a comparison with "" checks that a move has
// freed its source.
wxString NameAt(const CPartition& partition, int32_t bank, int32_t location)
{
    CFile* file = nullptr;
    if (partition.FindFileByLocation(SFileLocation(partition.GetInfo().index, bank, location), file) !=
        CPartition::PARTITION_DONE)
        return wxString();
    return file->GetName();
}

} // namespace

// Rows dragged within the partition in organize mode: moved, copied or swapped on the
// instrument, which then holds exactly what the list shows.
TEST_F(Librarian, DropsOfInstrumentFilesMoveCopyAndSwap)
{
    IDListDataObject first(m_index);
    first.AddLocation(0, 0);
    // The same drop is made twice, first refused here and then accepted at line level below, with
    // organize mode as the only difference between the two.
    EXPECT_EQ(m_pane->OnIdListDropped(SFileLocation(m_index, 0, 5), first, wxDragMove), wxDragNone)
        << "only in organize mode";
    m_pane->SetOrganizeMode(true);

    EXPECT_EQ(m_pane->OnIdListDropped(SFileLocation(m_index, 0, 5), first, wxDragMove), wxDragMove);
    Settle();
    EXPECT_EQ(NameAt(Live(), 0, 5), "Warm Strings");
    EXPECT_EQ(NameAt(Live(), 0, 0), "");
    EXPECT_TRUE(ListShowsTheInstrument());

    IDListDataObject second(m_index);
    second.AddLocation(0, 1);
    // A copy leaves its source in place, so the name is then found twice in the partition.
    EXPECT_EQ(m_pane->OnIdListDropped(SFileLocation(m_index, 1, 10), second, wxDragCopy), wxDragCopy);
    Settle();
    EXPECT_EQ(CountNamed("Brass Section"), 2u);
    EXPECT_TRUE(ListShowsTheInstrument());

    IDListDataObject third(m_index);
    third.AddLocation(0, 2);
    // A single file moved onto an occupied place changes places with the file there: "Nylon
    // Guitar" goes from 0:2 to 1:0 and "Choir Aahs" from 1:0 to 0:2. Moving several files onto
    // others is refused instead, as EveryRefusedDropSaysWhyAndSendsNothing checks.
    EXPECT_EQ(m_pane->OnIdListDropped(SFileLocation(m_index, 1, 0), third, wxDragMove), wxDragMove);
    Settle();
    EXPECT_EQ(NameAt(Live(), 1, 0), "Nylon Guitar");
    EXPECT_EQ(NameAt(Live(), 0, 2), "Choir Aahs");
    EXPECT_EQ(List().GetItemText(RowOf(1, 0), COLUMN_NAME), "Nylon Guitar");
    EXPECT_TRUE(ListShowsTheInstrument());
    Sorvel::Test::SaveScreenshot(m_frame, "librarian_after_drops");
}

// Moves that need an order, or cross into the next bank while every bank is shown.
TEST_F(Librarian, MovesOfSeveralFilesGoInAnOrderThatFrees)
{
    m_pane->SetOrganizeMode(true);
    // Two neighbours one place down: the lower one has to go first.
    IDListDataObject pair(m_index);
    pair.AddLocation(0, 1);
    pair.AddLocation(0, 2);
    // The files take consecutive places from the target on: 0:1 goes to 0:2 and 0:2 to 0:3. Sent
    // in that order, the first move would find "Nylon Guitar" still at 0:2.
    EXPECT_EQ(m_pane->OnIdListDropped(SFileLocation(m_index, 0, 2), pair, wxDragMove), wxDragMove);
    Settle();
    EXPECT_EQ(NameAt(Live(), 0, 1), "");
    EXPECT_EQ(NameAt(Live(), 0, 2), "Brass Section");
    EXPECT_EQ(NameAt(Live(), 0, 3), "Nylon Guitar");
    EXPECT_TRUE(ListShowsTheInstrument());

    // Three files onto the last two places of a bank: the third one opens the next bank.
    IDListDataObject three(m_index);
    three.AddLocation(1, 0);
    three.AddLocation(1, 1);
    three.AddLocation(1, 2);
    // A bank has 32 places, so the targets are 2:30, 2:31 and then 3:0. Running on into the next
    // bank works only because all banks are shown; with one bank shown, the same overrun is
    // refused.
    EXPECT_EQ(m_pane->OnIdListDropped(SFileLocation(m_index, 2, 30), three, wxDragMove), wxDragMove);
    Settle();
    EXPECT_EQ(NameAt(Live(), 2, 30), "Choir Aahs");
    EXPECT_EQ(NameAt(Live(), 2, 31), "Fretless Bass");
    EXPECT_EQ(NameAt(Live(), 3, 0), "Vibraphone");
    EXPECT_TRUE(ListShowsTheInstrument());
}

// Every drop the partition cannot take is refused with its texts before anything is sent.
TEST_F(Librarian, EveryRefusedDropSaysWhyAndSendsNothing)
{
    struct SCase {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> sources;
        SFileLocation target;
        wxDragResult drag;
        int bank;  // shown bank; -2 every bank
        const char* status;
        const char* boxTitle;  // "" for no box
    };
    const int p = m_index;
    // Three files at 0:30 need places 30, 31 and 32, and a bank ends at 31. Two files at 25:31
    // would need a bank after the last one. In the final case 0:1 goes to 0:0 and 0:0 to 0:1, so
    // each target is held by the other file and no order of moves can begin. The drop onto its own
    // place is no failure, hence neither status nor box.
    const SCase cases[] = {
        {"onto the place it came from", {{0, 0}}, {p, 0, 0}, wxDragMove, -2, "", ""},
        {"past the end of the shown bank", {{0, 0}, {0, 1}, {0, 2}}, {p, 0, 30}, wxDragMove, 0,
         "Files will not fit in this bank.", ""},
        {"past the last bank", {{0, 0}, {0, 1}}, {p, 25, 31}, wxDragMove, -2, "Files will not fit in this bank.", ""},
        {"a copy onto a file", {{0, 0}}, {p, 1, 1}, wxDragCopy, -2, "Duplicate failed: The destination is occupied.",
         "Duplicate Failed"},
        {"an empty place onto a file", {{0, 10}}, {p, 1, 0}, wxDragMove, -2, "Move / swap failed.", "Move/Swap Failed"},
        {"several onto files", {{0, 0}, {0, 1}}, {p, 1, 0}, wxDragMove, -2, "Move failed.", "Move Failed"},
        {"two that wait on each other", {{0, 1}, {0, 0}}, {p, 0, 0}, wxDragMove, -2, "Move failed.", "Move Failed"},
    };
    m_pane->SetOrganizeMode(true);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The bank is chosen anew for each case, because the second case leaves only bank 0 shown
        // and the later ones need all banks.
        m_pane->SelectBank(c.bank);
        // Status and errors are cleared after the bank change and before the drop, so a text left
        // by an earlier case cannot satisfy this one.
        m_window.m_status[Sorvel::Test::CSessionWindow::kActivityField].clear();
        m_window.m_errors.clear();
        IDListDataObject ids(m_index);
        for (const auto& [bank, location] : c.sources)
            ids.AddLocation(bank, location);
        EXPECT_EQ(m_pane->OnIdListDropped(c.target, ids, c.drag), wxDragNone);
        EXPECT_EQ(Status(), c.status);
        if (*c.boxTitle == '\0') {
            EXPECT_TRUE(m_window.m_errors.empty());
        } else {
            // A fatal check, because front() on an empty list would be undefined.
            ASSERT_EQ(m_window.m_errors.size(), 1u);
            EXPECT_EQ(m_window.m_errors.front().second, c.boxTitle);
        }
    }
    // One look at the log covers all cases, since nothing clears it inside the loop.
    Sorvel::Test::Drain();
    EXPECT_FALSE(m_window.Has("BusyStart")) << "nothing was sent";
    EXPECT_EQ(NameAt(Live(), 0, 0), "Warm Strings");
    EXPECT_EQ(NameAt(Live(), 1, 0), "Choir Aahs");
}

// Drops whose list of files does not fit this partition are refused without a message, while a
// copy onto a file and a circular move are explained to the user.
TEST_F(Librarian, RefusedDropsSendNothing)
{
    m_pane->SetOrganizeMode(true);
    IDListDataObject forged(m_index);
    forged.AddLocation(0, 1);
    // Bank 40 does not exist in the partition. One such entry refuses the whole drop, including
    // the valid file at 0:1, so no part of the list is moved.
    forged.AddLocation(40, 3);
    EXPECT_EQ(m_pane->OnIdListDropped(SFileLocation(m_index, 1, 20), forged, wxDragMove), wxDragNone);
    // Location 0:1 exists in this partition too, so only the partition index of the data object
    // tells that the files belong elsewhere.
    IDListDataObject elsewhere(m_index + 1);
    elsewhere.AddLocation(0, 1);
    EXPECT_EQ(m_pane->OnIdListDropped(SFileLocation(m_index, 1, 20), elsewhere, wxDragMove), wxDragNone);

    IDListDataObject copy(m_index);
    copy.AddLocation(0, 0);
    EXPECT_EQ(m_pane->OnIdListDropped(SFileLocation(m_index, 1, 1), copy, wxDragCopy), wxDragNone);
    EXPECT_EQ(Status(), "Duplicate failed: The destination is occupied.");
    // The errors were not cleared since the start of the test, so exactly one box also shows that
    // the two drops before it opened none.
    ASSERT_EQ(m_window.m_errors.size(), 1u);
    EXPECT_EQ(m_window.m_errors.front().second, "Duplicate Failed");

    // Two files dragged in reverse order onto the first of them wait on each other.
    IDListDataObject cycle(m_index);
    cycle.AddLocation(0, 1);
    cycle.AddLocation(0, 0);
    EXPECT_EQ(m_pane->OnIdListDropped(SFileLocation(m_index, 0, 0), cycle, wxDragMove), wxDragNone);
    EXPECT_EQ(Status(), "Move failed.");

    Sorvel::Test::Drain();
    EXPECT_FALSE(m_window.Has("BusyStart")) << "nothing was sent";
    EXPECT_EQ(NameAt(Live(), 0, 0), "Warm Strings");
}

// The drop handler answers at once and only starts the timer; the download is queued when the
// timer fires. The test checks the log on both sides of that moment.
TEST_F(Librarian, FilesOfTheComputerDroppedOnTheListGoInAfterTheDropReturns)
{
    auto timer = std::make_unique<CManualTimer>();
    // The reference is to the timer object, not to the unique_ptr, so it stays valid after the
    // move for as long as the pane holds the timer.
    CManualTimer& delay = *timer;
    m_pane->SetDropTimer(std::move(timer));
    const wxString sample = LocalSample("Dropped Pad");
    EXPECT_EQ(m_pane->OnFilesDropped(SFileLocation(m_index, -1, -1), wxArrayString(1, sample), wxDragCopy), wxDragCopy);
    EXPECT_EQ(delay.starts, 1);
    Sorvel::Test::Drain();
    EXPECT_FALSE(m_window.Has("BusyStart")) << "not before the delay";
    delay.Notify();
    Settle();
    EXPECT_TRUE(HasFile("Dropped Pad"));
    EXPECT_TRUE(ListShowsTheInstrument());
}

// A pane that goes while its drop waits for the delay takes the delay with it: nothing
// arrives later for a pane that is gone.
TEST_F(Librarian, APaneThatGoesTakesItsWaitingDropWithIt)
{
    auto timer = std::make_unique<CManualTimer>();
    const wxTimer* delay = timer.get();
    m_pane->SetDropTimer(std::move(timer));
    m_pane->OnFilesDropped(SFileLocation(m_index, -1, -1), wxArrayString(1, LocalSample("Late Pad")), wxDragCopy);
    EXPECT_EQ(delay->GetOwner(), m_pane) << "the pane owns the delay";
    // A plain delete removes the pane at once, and clearing the pointer keeps TearDown from
    // destroying it again. The timer was handed to the pane, so delay must not be used from here
    // on.
    delete m_pane;
    m_pane = nullptr;
    Sorvel::Test::Drain();
    EXPECT_FALSE(m_window.Has("BusyStart"));
    EXPECT_FALSE(HasFile("Late Pad"));
}

// One file of the computer dropped on an occupied place of a partition whose files are used
// by others: the user may substitute it, just download it, or cancel.
TEST_F(Librarian, ADropOnAnOccupiedPlaceOffersToSubstitute)
{
    SPartitionFeatures features = m_pane->GetList().GetModel().GetFeatures();
    // The question about substituting depends on this feature, so it is switched on in a copy of
    // the features the pane already has, and the rest stays as the model gave it.
    features.localDependencies = true;
    m_pane->SetFeatures(features);
    m_pane->SetOrganizeMode(true);
    wxString replacement;
    // The pane reports the replacement as a command event, which travels up from child to parent
    // window, so the frame can receive it. Its string is the path of the chosen file.
    m_frame->Bind(EVT_LIBRARIAN_REPLACE_WITH_FILE, [&](wxCommandEvent& event) { replacement = event.GetString(); });
    const wxString sample = LocalSample("New Strings");

    Orsk::FileManager::CLocalFileCollection dropped;
    dropped.AddFile(sample);
    m_prompt.ExpectMessage("Substitute", Orsk::Prompt::ANSWER_CANCEL);
    EXPECT_EQ(m_pane->ProcessLocalFiles(SFileLocation(m_index, 0, 0), dropped, 2), 1);
    const Orsk::Prompt::SMessage& question = m_prompt.GetMessages().back();
    EXPECT_EQ(question.yesLabel, "Substitute");
    EXPECT_EQ(question.noLabel, "Just Download");
    EXPECT_TRUE(question.text.StartsWith("The sample \"Warm Strings\" is currently unused.")) << question.text;

    m_prompt.ExpectMessage("Substitute", Orsk::Prompt::ANSWER_YES);
    // The result tells the outcomes apart: 0 for a queued download, 1 when nothing was done, as
    // after Cancel above, and 2 when the file was passed on to the main window.
    EXPECT_EQ(m_pane->ProcessLocalFiles(SFileLocation(m_index, 0, 0), dropped, 2), 2);
    EXPECT_EQ(replacement, sample);
    Sorvel::Test::Drain();
    EXPECT_FALSE(m_window.Has("BusyStart")) << "the main window replaces; the pane sends nothing";
}

namespace {

// Panes over the programs and the pianos of a brallo4 whose first piano is gone, so that
// the program that used it misses it.
class PaneTexts : public testing::Test, public Sorvel::Test::CSessionFixture {
protected:
    PaneTexts() : m_frame(new wxFrame(nullptr, wxID_ANY, "Texts", wxDefaultPosition, wxSize(900, 500))) {}
    ~PaneTexts() override
    {
        m_frame->Destroy();
        m_manager.reset();
    }

    void SetUp() override
    {
        Make();
        Sim::SInstrumentProfile profile = Sim::GetModelProfile("brallo4");
        Sim::AddDemoContent(profile, "brallo4");
        for (Sim::SPartitionProfile& partition : profile.partitions)
            if (partition.name == "Piano")
                partition.content.erase(partition.content.begin());
        m_ftVersion = profile.FileTransferVersion();
        m_device = Connect(profile);
        ASSERT_TRUE(m_device);
        m_frame->Show();
    }

    CLibrarianCtrl* MakePane(const wxString& name)
    {
        int index = -1;
        for (int candidate = 0; candidate < m_manager->GetPartitionCount(); ++candidate)
            if (m_manager->GetPartition(candidate)->GetName() == name)
                index = candidate;
        EXPECT_GE(index, 0) << name;
        const CPartition& live = *m_manager->GetPartition(index);
        SPartitionFeatures features;
        Orsk::Product::GetProduct()->GetPartition(name).GetFeatures(live.GetInfo(), m_ftVersion, features);
        // The pane is a child of the frame, which deletes it, so callers must not. It gets no
        // prompt, as the texts checked here ask the user nothing.
        auto* pane = new CLibrarianCtrl(m_frame);
        pane->SetProgress(&m_window);
        pane->SetManagerCommand(m_manager.get());
        pane->SetPartitionIndex(index);
        pane->SetFeatures(features);
        pane->SetCommand(m_manager.get());
        pane->OnPartitionUpdated(index, 0, live.GetInfo(), live.GetFiles(), wxString(), false);
        return pane;
    }

    const CFile& FileNamed(const CLibrarianCtrl& pane, const wxString& name)
    {
        for (const auto& [where, file] : pane.GetFiles())
            if (file->GetName() == name)
                return *file;
        ADD_FAILURE() << name;
        // The failure is already recorded; the first file is returned only because the function
        // must give a valid reference. That needs a pane with at least one file.
        return *pane.GetFiles().begin()->second;
    }

    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    int m_ftVersion = 0;
    wxFrame* m_frame;
};

} // namespace

// What a file misses and who uses it, as the list's columns and tips show them.
TEST_F(PaneTexts, WhatAFileMissesAndWhoUsesIt)
{
    CLibrarianCtrl* programs = MakePane("Program");
    // Starts at -1, a value no count can have, so the first check proves that the call wrote it.
    int count = -1;
    const wxString missing = programs->GetDependencyText(FileNamed(*programs, "Grand Hall"), count);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(missing.StartsWith("Not found: Piano - ")) << missing;
    EXPECT_EQ(missing.Find(", "), wxNOT_FOUND) << "one part per missing dependency";
    EXPECT_EQ(programs->GetDependencyText(FileNamed(*programs, "Upright Ballad"), count), "");
    EXPECT_EQ(count, 0);

    CLibrarianCtrl* pianos = MakePane("Piano");
    EXPECT_EQ(pianos->GetUsageText(FileNamed(*pianos, "Studio Upright"), count), "Unused");
    EXPECT_EQ(count, 0);
    // A file in use gives an empty text and leaves the number to count, whereas "Unused" comes
    // with count 0. A caller therefore needs both values.
    EXPECT_EQ(pianos->GetUsageText(FileNamed(*pianos, "Bright Grand"), count), "");
    EXPECT_EQ(count, 1) << "Upright Ballad uses it";

    // A pane out of sight works nothing out.
    programs->Hide();
    // This file gave count 1 while the pane was visible. A count of 0 from a hidden pane therefore
    // does not mean that nothing is missing.
    EXPECT_EQ(programs->GetDependencyText(FileNamed(*programs, "Grand Hall"), count), "");
    EXPECT_EQ(count, 0);
}
