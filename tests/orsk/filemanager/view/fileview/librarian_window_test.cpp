// A librarian pane over a partition of the virtual instrument, under a virtual X server:
// what it lists and finds, and its commands, each checked on the instrument's side.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>

#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dir.h>
#include <wx/frame.h>
#include <wx/srchctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/view/fileview/filelistselection.h"
#include "orsk/filemanager/view/banklistview/banklistctrl.h"
#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/renamedialog/dlgrename.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/filemanager/view/fileview/idlistdataobject.h"
#include "orsk/filemanager/view/fileview/librarianctrl.h"
#include "orsk/filemanager/view/fileview/panebanks.h"
#include "orsk/filemanager/view/fileview/panesearch.h"
#include "orsk/filemanager/view/fileview/librarianevents.h"
#include "orsk/filemanager/view/fileview/filelistevents.h"
#include "orsk/filemanager/view/fileview/pendinglocalfiles.h"
#include "orsk/soundlibrary/soundnames.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/progress/iprogress.h"
#include "orsk/zip/izip.h"
#include "orsk/zip/ziparchive.h"
#include "programconverter/service/programconverter.h"
#include "sim/testcontent.h"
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
#include "tests/orsk/filemanager/view/fileview/oldsample.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/orsk/zip/zipbuilder.h"
#include "tests/support/testprofile.h"

using namespace Orsk::FileManager::View;
using Orsk::FileManager::CPartition;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using Sorvel::Test::PumpUntil;

namespace {

// A timer that counts its starts and lets no time pass. Code under test starts it as usual, and a
// test ends the delay when it likes by calling Notify, which wxTimer passes on to the timer's
// owner. That makes "nothing before the delay" something a test can check without waiting.
class CLibrarianTimer : public wxTimer {
public:
    bool Start(int, bool) override
    {
        ++starts;
        return true;
    }
    int starts = 0;
};

// Lets an archive be written without a progress window: every report is answered with "go on".
class CNoProgress : public Orsk::Zip::IZip {
public:
    Orsk::Progress::EProgressAnswer OnProgress(double) override { return Orsk::Progress::PROGRESS_CONTINUE; }
};

// A pane alone commands the manager as its page would hand its commands on, and listens to
// its partition as the page would tell it.
class CManagerCommands final : public IPaneCommand {
public:
    // Connects both directions. Commands of the pane reach the manager through this object, and
    // the manager's news about the partition reaches the pane's contents through the callback. The
    // partition index is read here, so the pane must have it before Attach is called.
    void Attach(CLibrarianCtrl& pane, Orsk::FileManager::ICommand& manager)
    {
        m_manager = &manager;
        pane.SetCommand(this);
        manager.AddCallback(pane.GetPartitionIndex(), &pane.GetContents());
    }

    EResult DownloadFiles(const Orsk::FileManager::SDownloadTarget& target,
                          const Orsk::FileManager::CLocalFileCollection& files,
                          Orsk::FileManager::ICommand::EReplace replace) override
    {
        return m_manager->DownloadFiles(target, files, replace);
    }
    EResult Upload(const Locations& locations) override
    {
        // The pane's command carries only locations. The manager also wants to know how to sort
        // files into bank folders, and it is told to make none.
        return m_manager->Upload(locations, Orsk::FileManager::ICommand::BANK_FOLDER_NONE, wxString());
    }
    EResult Delete(const Locations& locations) override { return m_manager->Delete(locations); }
    EResult Swap(const Locations& first, const Locations& second) override { return m_manager->Swap(first, second); }
    EResult Move(const Locations& sources, const Locations& destinations) override
    {
        return m_manager->Move(sources, destinations);
    }
    EResult Copy(const Locations& sources, const Locations& destinations) override
    {
        return m_manager->Copy(sources, destinations);
    }
    EResult SetFileProps(int what, const Locations& locations, const wxArrayString& names,
                         const std::vector<int32_t>& categories) override
    {
        return m_manager->SetFileProps(what, locations, names, categories);
    }
    EResult SetFocus(const SFileLocation& location) override { return m_manager->SetFocus(location); }
    wxString GetResultText(EResult result) override { return m_manager->GetResultText(result); }
    wxString GetErrorDetail() override { return m_manager->GetErrorDetail(); }

private:
    // Borrowed from the session fixture, not owned. It is null until Attach has run, and each
    // forwarding method uses it without a check.
    Orsk::FileManager::ICommand* m_manager = nullptr;
};

// A pane over "Samp Lib" of a brallo2 instrument with its demo content, on the virtual USB
// bus behind the protocol manager, which the pane's commands go through as the page's
// commands do.
class Librarian : public testing::Test, public Sorvel::Test::CSessionFixture {
protected:
    Librarian() : m_frame(new wxFrame(nullptr, wxID_ANY, "Librarian", wxDefaultPosition, wxSize(1180, 700))) {}
    // The pane went in TearDown, so only the frame is left here. The manager is released by hand
    // in this body, which runs before the fixture's members and bases are torn down.
    ~Librarian() override
    {
        m_frame->Destroy();
        m_manager.reset();
    }

    // Builds everything in the order it depends on: manager, profile, instrument, partition index,
    // features, and then the pane wired to all of them. gtest runs TearDown even when an assertion
    // stops this halfway, so the members must hold usable defaults until they are set.
    void SetUp() override
    {
        Make();
        Sim::SInstrumentProfile profile = Sorvel::Test::ProfileWithTestContent(ModelKey());
        // A derived fixture changes the profile here, before the instrument is made from it. The
        // file transfer version is read after this for the same reason.
        AdjustProfile(profile);
        m_ftVersion = profile.FileTransferVersion();
        m_device = Connect(profile);
        ASSERT_TRUE(m_device);
        // Empties the window's log of what connecting wrote, so that a later look for "BusyStart"
        // sees only what the test itself set off.
        m_window.Take();
        // Partitions are found by name because their index depends on the model. Without a match
        // the index stays -1, and the assertion after the loop stops the set-up.
        for (int index = 0; index < Commands().GetPartitionCount(); ++index)
            if (Commands().GetPartition(index)->GetName() == PartitionName())
                m_index = index;
        ASSERT_GE(m_index, 0);
        const CPartition& live = Live();
        SPartitionFeatures features;
        // The features come from the product model, worked out from the partition's own info and
        // the protocol version. Several tests later take a copy of them and switch one flag on.
        Model().GetFeatures(live.GetInfo(), m_ftVersion, features);
        m_pane = new CLibrarianCtrl(m_frame);
        m_pane->SetPrompt(&m_prompt);
        m_pane->SetProgress(&m_window);
        m_pane->SetManagerCommand(&Commands());
        m_pane->SetPartitionIndex(m_index);
        m_pane->SetFeatures(features);
        // Has to follow SetPartitionIndex, because the callback is registered under the pane's
        // index.
        m_commands.Attach(*m_pane, Commands());
        auto timer = std::make_unique<CLibrarianTimer>();
        // The search takes ownership of the timer. The plain pointer is kept so that tests can
        // fire it, and it is good only while the pane lives.
        m_searchTimer = timer.get();
        m_pane->GetSearch().SetTimer(std::move(timer));
        // The instrument was listed while it connected, before the pane was registered for news of
        // the partition. The first listing is therefore handed over here, through the same entry
        // the manager's callback uses.
        m_pane->GetContents().OnPartitionUpdated(m_index, Orsk::FileManager::RESULT_KIND_SUCCESS, live.GetInfo(),
                                                 live.GetFiles(), wxString(), false);
        m_frame->Show();
        m_pane->SetSize(m_frame->GetClientSize());
        m_pane->Layout();
    }

    void TearDown() override
    {
        // Every question a test has scripted must also have been asked. A dialog that silently
        // stopped appearing fails the test here.
        EXPECT_TRUE(m_prompt.IsDone());
        // Null when the set-up stopped early, or when the test deleted the pane itself and cleared
        // the pointer.
        if (m_pane != nullptr)
            m_pane->Destroy();
    }

    // These three hooks are what derived fixtures change: the model, its profile and the partition
    // shown. They are called from SetUp and not from the constructor, where an override would not
    // be reached yet.
    virtual const char* ModelKey() const { return "brallo2"; }
    virtual void AdjustProfile(Sim::SInstrumentProfile&) {}
    virtual wxString PartitionName() const { return "Samp Lib"; }

    wxString Status() { return m_window.m_status[Sorvel::Test::CSessionWindow::kActivityField]; }
    // The session's view of the partition, looked up afresh on each call. It is what the program
    // believes; only Settle or Differences says whether the instrument agrees.
    const CPartition& Live() { return *Commands().GetPartition(m_index); }
    const Orsk::Product::SPartition& Model() { return Orsk::Product::GetProduct()->GetPartition(Live().GetName()); }
    CFileListCtrl& List() { return m_pane->GetList(); }
    // Rows move with sorting, searching and the bank shown, so a place is turned into a row each
    // time it is needed. A place that is not listed gives a negative row, which
    // ListShowsTheInstrument tests for.
    long RowOf(int32_t bank, int32_t location)
    {
        return FindRow(List().GetModel(), SFileLocation(m_index, bank, location));
    }
    // Replaces the selection with one row. A test that wants more rows adds them afterwards with
    // List().Select, which leaves the earlier ones selected. The place has to be listed at that
    // moment.
    void Select(int32_t bank, int32_t location)
    {
        List().GetSelection().DeselectAll();
        List().Select(RowOf(bank, location));
    }
    // Waits for the queue and checks that the instrument holds what the session thinks.
    void Settle()
    {
        // Waits for the ending marked 0. Tests of refused commands look for any "BusyEnd" line
        // instead, because theirs ends otherwise. An assertion that fails in a helper leaves only
        // the helper, so the test goes on after it.
        ASSERT_TRUE(m_window.Await("BusyEnd 0"));
        // Clears the log, so that the next Settle waits for its own queue and a following check
        // for "BusyStart" is not answered by this one.
        m_window.Take();
        // Lets the events still waiting reach the pane, so that the list can be compared right
        // after Settle.
        Sorvel::Test::Drain();
        EXPECT_TRUE(Differences(*m_device).empty());
    }
    // Asks the session's list of files, not the simulator. After Settle the two are known to
    // agree, which is why the tests settle before asking.
    bool HasFile(const wxString& name)
    {
        CFile* file = nullptr;
        return Live().FindFileByName(name, file, false) == CPartition::PARTITION_DONE;
    }
    // Every file of the instrument's partition has its row with its name, and no row names
    // a file the partition does not hold.
    bool ListShowsTheInstrument()
    {
        // Counts only rows with a name, since organize mode also lists empty places. The count
        // rules out rows that should not be there, and the loop below rules out missing or
        // misnamed ones: with six files there must be six named rows, and each file must sit at
        // its own place. It holds only while the whole partition is listed, not under a search or
        // a single bank.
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
    // Complements HasFile where one name may occur twice: it tells one file called "Warm Strings"
    // from two.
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
        // Takes type, version and extension from the model's first primary kind, so the same
        // helper makes an acceptable file for whichever model the fixture connects.
        const Orsk::Product::CFileSpec& spec = Model().GetKinds().GetPrimarySpecs().At(0);
        Sorvel::Test::SContainerFile file;
        file.type = spec.GetType().ToString().ToStdString();
        // A kind may give a negative minimum version; the file then gets version 0. A minimum of 3
        // stays 3.
        file.version = std::max(spec.GetMinVersion(), 0);
        // No place is recorded in the file, so it does not ask for a bank or location of its own.
        file.bank = -1;
        file.location = -1;
        // Data the instrument reads as a file of that kind and version: it refuses any other.
        file.payload = Sorvel::Test::KindPayload(file.type, file.version, 3000);
        // The file's base name is what the tests later look for on the instrument: "Dialog Pad" in
        // the scratch folder arrives as "Dialog Pad".
        const wxString path = m_scratch.Path("in/" + name + "." + Model().GetKinds().GetExtensionForFile(CFile()));
        Sorvel::Test::WriteContainer(path, file);
        return path;
    }

    // Kept so that tests can script refusals, pull the plug and read the stored files directly,
    // without going through the session.
    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    int m_ftVersion = 0;
    CManagerCommands m_commands;
    wxFrame* m_frame;
    CLibrarianCtrl* m_pane = nullptr;
    CLibrarianTimer* m_searchTimer = nullptr;
    int m_index = -1;
};

} // namespace

TEST_F(Librarian, ListsThePartitionAndItsBanks)
{
    EXPECT_EQ(m_pane->GetInstrumentName(), Orsk::Product::GetProduct()->GetName());
    EXPECT_TRUE(m_pane->IsAllBanksShown());
    // -2 is the bank number for "every bank"; the same value goes into SelectBank to get back to
    // it.
    EXPECT_EQ(m_pane->GetCurrentBank(), -2);
    EXPECT_EQ(List().GetItemCount(), static_cast<int>(Live().GetFileCount()));
    wxChoice& banks = m_pane->GetBanks().GetChoice();
    // One entry for each bank, and one more at the end for all of them.
    ASSERT_EQ(banks.GetCount(), Live().GetInfo().RealBankCount() + 1);
    EXPECT_TRUE(banks.GetString(0).EndsWith("3 samples"));
    EXPECT_TRUE(banks.GetString(banks.GetCount() - 1).StartsWith("All"));
    // Each count ends at the same place, short of the arrow: the labels differ in width by
    // less than the one space that pads them.
    wxClientDC dc(&banks);
    // The measurement must use the font the choice draws with. In another font the padded labels
    // would differ by other amounts, and the comparison would mean nothing.
    dc.SetFont(banks.GetFont());
    const int space = dc.GetTextExtent(" ").x;
    const int first = dc.GetTextExtent(banks.GetString(0)).x;
    for (unsigned entry = 1; entry < banks.GetCount(); ++entry)
        EXPECT_NEAR(dc.GetTextExtent(banks.GetString(entry)).x, first, space) << banks.GetString(entry);

    m_pane->GetBanks().SelectBank(1);
    EXPECT_FALSE(m_pane->IsAllBanksShown());
    EXPECT_EQ(List().GetItemCount(), 3);
    m_pane->SetOrganizeMode(true);
    // Bank 1 holds three files. Organize mode adds its 29 empty places as rows, because files can
    // be dropped on them.
    EXPECT_EQ(List().GetItemCount(), 32) << "every location of the bank";
    Sorvel::Test::SaveScreenshot(m_frame, "librarian_bank");
}

TEST_F(Librarian, SearchFiltersAfterItsDelay)
{
    // SetValue sends the text event that typing would send, which starts the delay. The search
    // ignores case: "STRINGS" finds "Warm Strings".
    m_pane->GetSearch().GetCtrl().SetValue("STRINGS");
    // At least one start, since setting the text may send more than one event.
    EXPECT_GE(m_searchTimer->starts, 1);
    EXPECT_EQ(List().GetItemCount(), static_cast<int>(Live().GetFileCount())) << "nothing before the delay";
    m_searchTimer->Notify();
    EXPECT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(List().GetItemText(0, COLUMN_NAME), "Warm Strings");
    EXPECT_EQ(Status(), "Found 1 match");
    Sorvel::Test::SaveScreenshot(m_frame, "librarian_search");

    m_pane->GetSearch().GetCtrl().SetValue("zither");
    m_searchTimer->Notify();
    EXPECT_EQ(Status(), "Found no matches");
    // Emptying the field must also clear the message of the search before it, and not report the
    // whole partition as matches.
    m_pane->GetSearch().GetCtrl().SetValue("");
    m_searchTimer->Notify();
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(List().GetItemCount(), static_cast<int>(Live().GetFileCount()));
}

// However the search is emptied, the whole partition is listed at once, in the order the
// header's arrow says.
TEST_F(Librarian, AnEmptiedSearchListsEveryFileInTheSortOrderShown)
{
    wxSearchCtrl& search = m_pane->GetSearch().GetCtrl();
    // Sorting twice by the same column turns the order round, so the list now runs from Z to A.
    // The order differs from the one the pane starts with, and a restore that forgot the sorting
    // would show.
    List().SortByColumn(COLUMN_NAME);
    List().SortByColumn(COLUMN_NAME);
    const auto expectWhole = [&](const char* how) {
        EXPECT_EQ(List().GetItemCount(), static_cast<int>(Live().GetFileCount())) << how;
        const CFileListModel& model = List().GetModel();
        for (size_t row = 1; row < model.GetRowCount(); ++row) {
            // The sorter compares in ascending order. In a descending list no row may come before
            // its successor by that measure, and equal names pass.
            EXPECT_FALSE(List().GetModel().GetSorter().Less(model.Row(row - 1), model.Row(row)))
                << how << ": rows " << row - 1 << " and " << row << " out of descending name order";
        }
        wxListItem name;
        // A wxListItem is filled only with the parts its mask asks for; without this the header
        // text would stay empty.
        name.SetMask(wxLIST_MASK_TEXT);
        ASSERT_TRUE(List().GetColumn(COLUMN_NAME, name));
        EXPECT_TRUE(name.GetText().EndsWith(wxString::FromUTF8("\u25BE"))) << how << ": " << name.GetText();
        EXPECT_EQ(Status(), "") << how;
    };
    // Sets up the state each way of clearing starts from. It insists that some rows really went,
    // since otherwise finding the full list again would prove nothing.
    const auto narrow = [&] {
        search.SetValue("strings");
        m_searchTimer->Notify();
        ASSERT_LT(List().GetItemCount(), static_cast<int>(Live().GetFileCount()));
    };

    narrow();
    // The X server is shared with other test programs, whose windows may take the keyboard
    // for a moment: the key is given again until it reaches the field.
    wxUIActionSimulator keys;
    bool emptied = false;
    // Up to five tries of two seconds each. The loop ends with the first one after which the field
    // is empty.
    for (int attempt = 0; attempt < 5 && !emptied; ++attempt) {
        m_frame->Raise();
        search.SetFocus();
        Sorvel::Test::PumpPending();
        keys.Char(WXK_ESCAPE);
        emptied = Sorvel::Test::PumpUntil([&] { return search.GetValue().empty(); }, 2000);
    }
    ASSERT_TRUE(emptied) << "Escape empties the field";
    // The search timer is the counting one and nobody fires it here. A list that fills again has
    // therefore done so without the delay.
    EXPECT_TRUE(Sorvel::Test::PumpUntil([&] { return List().GetItemCount() == static_cast<int>(Live().GetFileCount()); }))
        << "with no delay to wait for";
    expectWhole("Escape");
    Sorvel::Test::SaveScreenshot(m_frame, "librarian_search_escaped");

    narrow();
    // The clear button's own event, sent straight to the control's handlers in place of a click at
    // some pixel position.
    wxCommandEvent clear(wxEVT_SEARCHCTRL_CANCEL_BTN, search.GetId());
    clear.SetEventObject(&search);
    search.GetEventHandler()->ProcessEvent(clear);
    EXPECT_TRUE(search.GetValue().empty());
    expectWhole("the clear button");

    narrow();
    search.SetValue("");
    // Deleting the text by hand is an edit like any other and goes through the delay, unlike
    // Escape and the clear button.
    m_searchTimer->Notify();
    expectWhole("deleting the text");
}

TEST_F(Librarian, DeleteAsksAndRemovesExactlyTheChosenFiles)
{
    Select(0, 1);
    m_prompt.ExpectMessage("Delete", Orsk::Prompt::ANSWER_NO);
    EXPECT_FALSE(m_pane->GetCommands().DeleteSelection());
    EXPECT_EQ(Status(), "Delete cancelled.");
    EXPECT_EQ(m_prompt.GetMessages().back().text, "Are you sure you want to delete the sample \"Brass Section\"?");
    // Without a default button, pressing Enter by habit does not delete anything.
    EXPECT_TRUE(m_prompt.GetMessages().back().noDefault);

    const size_t before = Live().GetFileCount();
    // The refused deletion left "Brass Section" selected. Adding "Choir Aahs" from the next bank
    // makes the two files of the second question, which changes from naming the file to counting.
    List().Select(RowOf(1, 0));
    m_prompt.ExpectMessage("Delete", Orsk::Prompt::ANSWER_YES);
    EXPECT_TRUE(m_pane->GetCommands().DeleteSelection());
    EXPECT_EQ(m_prompt.GetMessages().back().text, "Are you sure you want to delete these 2 samples?");
    Settle();
    EXPECT_FALSE(HasFile("Brass Section"));
    EXPECT_FALSE(HasFile("Choir Aahs"));
    // The exact count shows that nothing else went along with the two named files.
    EXPECT_EQ(Live().GetFileCount(), before - 2);
    EXPECT_EQ(List().GetItemCount(), static_cast<int>(before - 2)) << "the pane follows the instrument";
}

TEST_F(Librarian, DuplicateDownloadAndUnzipReachTheInstrument)
{
    Select(0, 0);
    m_pane->GetCommands().DuplicateSelection();
    Settle();
    // The partition keeps one file of a name: the copy takes a free one.
    EXPECT_EQ(CountNamed("Warm Strings"), 1u);
    EXPECT_EQ(CountNamed("Warm Strings 2"), 1u);

    const wxString sample = LocalSample("Dialog Pad");
    m_prompt.ExpectFiles("Sound Download", wxArrayString(1, sample));
    // The result tells only that the download was accepted. The file is on the instrument after
    // Settle, which is why the name is checked below it.
    EXPECT_EQ(m_pane->GetCommands().DownloadWithDialog(), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    Settle();
    EXPECT_TRUE(HasFile("Dialog Pad"));

    // A dropped archive is unpacked into a folder that stays until its download has run.
    const wxString inner = LocalSample("Zipped Pad");
    // The extension is in capitals on purpose: an archive has to be recognised whatever the case
    // of its ending.
    const wxString archivePath = m_scratch.Path("drop/Sounds.ZIP");
    wxFileName::Mkdir(m_scratch.Path("drop"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    CNoProgress quiet;
    Orsk::Zip::CZipArchive archive(archivePath, &quiet);
    ASSERT_EQ(archive.Create(wxArrayString(1, inner), m_scratch.Path("in")), Orsk::Zip::CZipArchive::Result_Done);
    {
        // The collection lives in a block of its own. Had it outlived the block, it would still
        // hold the unpacked file, and the folder could not be released when the queue ends.
        Orsk::FileManager::CLocalFileCollection dropped;
        dropped.AddFile(archivePath);
        // Bank and location of -1 mean that the drop names no particular place. The answer 0
        // stands for files that were accepted and queued.
        EXPECT_EQ(m_pane->GetDrop().ProcessLocalFiles(SFileLocation(m_index, -1, -1), dropped, 0), 0);
        EXPECT_TRUE(dropped.IsExtracted());
    }
    // The download has been queued but nothing has been pumped yet, so the folder must still be
    // there.
    EXPECT_EQ(m_pane->GetDrop().GetUnpackFolderCount(), 1u);
    Settle();
    EXPECT_TRUE(HasFile("Zipped Pad"));
    EXPECT_EQ(m_pane->GetDrop().GetUnpackFolderCount(), 0u) << "released once the queue has ended";
    Sorvel::Test::SaveScreenshot(m_frame, "librarian_after_downloads");
}

// Each archive's folder stays while anything still reads a file unpacked into it: a second
// drop does not take away the folder of a download still queued, and a folder whose file
// someone holds outlives the queue.
TEST_F(Librarian, UnpackedFoldersStayUntilTheirFilesAreDone)
{
    wxFileName::Mkdir(m_scratch.Path("drop"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    CNoProgress quiet;
    std::vector<wxString> unpacked;
    // Stands for anyone else who keeps a file of the archive. It is overwritten in each round, so
    // after the loop only the second archive's file is held.
    Orsk::FileManager::CLocalFileCollection held;
    for (const wxString name : {"First Zip", "Second Zip"}) {
        const wxString archivePath = m_scratch.Path("drop/" + name + ".zip");
        Orsk::Zip::CZipArchive archive(archivePath, &quiet);
        ASSERT_EQ(archive.Create(wxArrayString(1, LocalSample(name)), m_scratch.Path("in")),
                  Orsk::Zip::CZipArchive::Result_Done);
        Orsk::FileManager::CLocalFileCollection dropped;
        dropped.AddFile(archivePath);
        EXPECT_EQ(m_pane->GetDrop().ProcessLocalFiles(SFileLocation(m_index, -1, -1), dropped, 0), 0);
        ASSERT_EQ(dropped.Size(), 1u);
        // The path inside the unpack folder is kept as plain text, which keeps no file alive and
        // lets the test look at the disk later.
        unpacked.push_back(dropped.At(0)->GetFullPath());
        held = dropped;
    }
    EXPECT_EQ(m_pane->GetDrop().GetUnpackFolderCount(), 2u) << "the first download is still queued";
    EXPECT_TRUE(wxFileExists(unpacked[0]));
    // The two downloads may end in one busy period or in two; the list shows planned files
    // at once, so the instrument's side is what tells that both have gone in.
    ASSERT_TRUE(m_window.Await("BusyEnd 0"));
    // An instrument without differences may still have a command under way, so the manager must be
    // ready as well before the test goes on.
    ASSERT_TRUE(PumpUntil([&] { return Differences(*m_device).empty() && Commands().IsReady(); }))
        << testing::PrintToString(Differences(*m_device));
    Sorvel::Test::Drain();
    m_window.Take();
    EXPECT_TRUE(HasFile("First Zip"));
    EXPECT_TRUE(HasFile("Second Zip"));
    EXPECT_TRUE(wxFileExists(unpacked[1])) << "the test still holds the second one";
    // Only a lower bound: the second folder must be there, while the first may or may not have
    // been released, depending on how the two downloads were grouped.
    EXPECT_GE(m_pane->GetDrop().GetUnpackFolderCount(), 1u);

    // Letting go of the file does not remove the folder by itself. Folders are released when a
    // queue ends, so a duplicate is run below merely to bring about another ending.
    held = Orsk::FileManager::CLocalFileCollection();
    Select(0, 0);
    m_pane->GetCommands().DuplicateSelection();
    Settle();
    EXPECT_EQ(m_pane->GetDrop().GetUnpackFolderCount(), 0u);
    EXPECT_FALSE(wxFileExists(unpacked[0]));
    EXPECT_FALSE(wxFileExists(unpacked[1]));
}

// Archives that cannot be unpacked whole and safely are refused before anything is written
// or sent: a damaged one, and entries that would land outside the unpack folder.
TEST_F(Librarian, ArchivesThatCannotBeUnpackedSafelyAreRefused)
{
    wxFileName::Mkdir(m_scratch.Path("drop"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // In the second case the climbing entry follows a harmless one. The archive is still refused
    // as a whole, with no unpack folder kept and nothing queued for the good entry.
    struct SCase {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;  // none: not an archive at all
    } cases[] = {
        {"a damaged archive", {}},
        {"an entry climbing out", {{"ok.usmp", "x"}, {"../escaped.usmp", "x"}}},
        {"an entry climbing out from a folder", {{"a/../../escaped.usmp", "x"}}},
        {"an absolute entry", {{"/tmp/escaped.usmp", "x"}}},
    };
    const size_t before = Live().GetFileCount();
    for (const SCase& c : cases) {
        const wxString archivePath = m_scratch.Path("drop/hostile.zip");
        if (c.entries.empty()) {
            // Starts with the signature of a zip entry and continues with plain text. A look at
            // the first bytes would take it for an archive, and only reading it further shows that
            // it is none.
            wxFile(archivePath, wxFile::write).Write("PK\x03\x04 not really an archive");
        } else {
            Sorvel::Test::CZipBuilder builder;
            for (const auto& [name, data] : c.entries)
                builder.Add(name, data);
            builder.WriteTo(archivePath.ToStdString());
        }
        Orsk::FileManager::CLocalFileCollection dropped;
        dropped.AddFile(archivePath);
        // The answer 1 marks a drop that was not carried out, against 0 for one that was queued.
        EXPECT_EQ(m_pane->GetDrop().ProcessLocalFiles(SFileLocation(m_index, -1, -1), dropped, 0), 1) << c.what;
        EXPECT_EQ(Status(), "Unzip failed: Archive extraction error") << c.what;
        EXPECT_EQ(m_pane->GetDrop().GetUnpackFolderCount(), 0u) << c.what;
        // An entry that climbed out could land beside the drop folder, and an absolute one under
        // its own path. Both are looked for, since an error message alone would not show whether
        // something had been written first.
        EXPECT_FALSE(wxFileExists(m_scratch.Path("escaped.usmp"))) << c.what;
        EXPECT_FALSE(wxFileExists("/tmp/escaped.usmp")) << c.what;
    }
    // Events still waiting are handled first, so that a download queued by mistake would have
    // reached the log before it is searched.
    Sorvel::Test::Drain();
    EXPECT_FALSE(m_window.Has("BusyStart")) << "nothing was queued";
    EXPECT_EQ(Live().GetFileCount(), before);
    EXPECT_TRUE(Differences(*m_device).empty());
}

namespace {

// A rename dialog in which the user types a name and presses a button.
class CExpectRename : public wxExpectModalBase<CDlgRename, CExpectRename> {
public:
    CExpectRename(const wxString& name, int button) : m_name(name), m_button(button) {}

protected:
    // wxWidgets calls this in place of running the modal dialog, and the value returned becomes
    // the dialog's result. The dialog object is real, so its field and its own handlers work as
    // they do for a user.
    int OnInvoked(CDlgRename* dialog) const override
    {
        // SetValue counts as an edit, because it sends the text event. This is what separates this
        // script from CConfirmAsOpened, which leaves the field alone.
        dialog->GetNameField()->SetValue(m_name);
        return m_button;
    }

private:
    wxString m_name;
    int m_button;
};

// A rename dialog the user confirms as it opened, with the name field as it starts.
class CConfirmAsOpened : public wxExpectModalBase<CDlgRename, CConfirmAsOpened> {
public:
    explicit CConfirmAsOpened(const wxString& shown) : m_shown(shown) {}

protected:
    int OnInvoked(CDlgRename* dialog) const override
    {
        // The text is compared without being touched. The dialog has to report itself unchanged
        // even where the text shown is shorter than the file's real name.
        EXPECT_EQ(dialog->GetNameField()->GetValue(), m_shown);
        EXPECT_FALSE(dialog->IsChanged());
        return wxID_OK;
    }

private:
    wxString m_shown;
};

} // namespace

// The name field starts without a part in brackets ("Brass (live)" shows "Brass"): a dialog
// confirmed as it opened changes nothing, file by file in a rename of several.
TEST_F(Librarian, ARenameConfirmedWithoutAnEditKeepsTheName)
{
    // Selects both files afresh before each rename, since each one ends in a new listing.
    const auto selectBoth = [this] {
        Select(0, 0);
        List().Select(RowOf(0, 1));
    };
    selectBoth();
    m_prompt.ExpectMessage("Rename", Orsk::Prompt::ANSWER_YES);
    // The dialogs are expected in this order, one for each selected file. This first rename only
    // brings names with brackets onto the instrument, for the steps that follow.
    wxTEST_DIALOG(m_pane->GetCommands().RenameSelection(), CExpectRename("Brass (live)", wxID_OK),
                  CExpectRename("Pad (soft)", wxID_OK));
    Settle();
    ASSERT_TRUE(HasFile("Brass (live)"));
    ASSERT_TRUE(HasFile("Pad (soft)"));

    selectBoth();
    m_prompt.ExpectMessage("Rename", Orsk::Prompt::ANSWER_YES);
    // The first field shows "Brass" and is left alone, so "Brass (live)" survives although the
    // text confirmed is shorter. The second is edited, and the new text replaces the whole name:
    // "Pad (soft)" becomes "Warm Pad", with no bracket carried over.
    wxTEST_DIALOG(m_pane->GetCommands().RenameSelection(), CConfirmAsOpened("Brass"), CExpectRename("Warm Pad", wxID_OK));
    Settle();
    EXPECT_TRUE(HasFile("Brass (live)"));
    EXPECT_TRUE(HasFile("Warm Pad"));
    EXPECT_FALSE(HasFile("Pad (soft)"));

    // Nothing edited at all: nothing is sent.
    Select(0, 0);
    // No question is scripted this time. With no name changed, the pane has nothing to ask about
    // and nothing to send.
    wxTEST_DIALOG(m_pane->GetCommands().RenameSelection(), CConfirmAsOpened("Brass"));
    Sorvel::Test::Drain();
    EXPECT_FALSE(m_window.Has("BusyStart"));
    EXPECT_TRUE(HasFile("Brass (live)"));
}

TEST_F(Librarian, RenameSendsNothingUntilEveryDialogIsConfirmed)
{
    Select(0, 0);
    List().Select(RowOf(0, 1));
    // The first dialog is confirmed and the second cancelled. Names are collected from all the
    // dialogs before any is sent, so the cancel takes the first name back too. No question is
    // scripted, because it comes only after the last dialog.
    wxTEST_DIALOG(m_pane->GetCommands().RenameSelection(), CExpectRename("First New", wxID_OK), CExpectRename("Second New", wxID_CANCEL));
    EXPECT_EQ(Status(), "Rename cancelled.");
    Sorvel::Test::Drain();
    EXPECT_FALSE(m_window.Has("BusyStart")) << "not even the first rename";
    EXPECT_TRUE(HasFile("Warm Strings"));

    // The selection is still the same two files. One question covers both renames.
    m_prompt.ExpectMessage("Rename", Orsk::Prompt::ANSWER_YES);
    wxTEST_DIALOG(m_pane->GetCommands().RenameSelection(), CExpectRename("First New", wxID_OK), CExpectRename("Second New", wxID_OK));
    Settle();
    EXPECT_TRUE(HasFile("First New"));
    EXPECT_TRUE(HasFile("Second New"));
    EXPECT_FALSE(HasFile("Warm Strings"));
    EXPECT_EQ(List().GetItemText(RowOf(0, 0), COLUMN_NAME), "First New");
}

// The sample partition takes repeated names: programs that play a sample by its name play
// the first file of that name.
class LibrarianNamesakes : public Librarian {
protected:
    // Runs before the instrument is made, so the flag is part of what the session learns on
    // connecting. Without it the partition keeps one file of a name, and the case of a sample
    // going behind its namesake could not arise.
    void AdjustProfile(Sim::SInstrumentProfile& profile) override
    {
        for (Sim::SPartitionProfile& partition : profile.partitions)
            if (partition.name == "Samp Lib")
                partition.flags[Sim::SPartitionProfile::FLAG_DUPLICATE_NAMES] = true;
    }
};

// Programs the session cannot read may play a sample by its name. A new name that would have
// them play another file (the sample goes behind a file of that name) is refused at once,
// before the question whether they may lose the sample, which no answer could make worth
// asking; a name of its own is asked about, and No sends nothing.
TEST_F(LibrarianNamesakes, ARenameThatWouldShiftANameIsRefusedBeforeAnythingIsAsked)
{
    struct SCase {
        const char* what;
        const char* name;
        const char* refusal;  // empty: the question comes, answered No
    };
    const SCase cases[] = {
        {"behind a sample of that name", "Warm Strings",
         "After this rename, programs that play \"Brass Section\" by its name would play another file of that "
         "name.\n\nPlease choose another name."},
        {"a name of its own", "Solo Brass", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case counts the error boxes from zero.
        m_window.m_errors.clear();
        Select(0, 1);
        // The question is scripted only where it should come. In the refused case the prompt's
        // script stays empty, which is how the test states that nothing was asked.
        if (!*c.refusal)
            m_prompt.ExpectMessage("Rename", Orsk::Prompt::ANSWER_NO);
        wxTEST_DIALOG(m_pane->GetCommands().RenameSelection(), CExpectRename(c.name, wxID_OK));
        Sorvel::Test::Drain();
        EXPECT_TRUE(m_prompt.IsDone());
        EXPECT_FALSE(m_window.Has("BusyStart")) << "nothing was sent";
        EXPECT_TRUE(HasFile("Brass Section"));
        // The refused name belongs to another sample, and there must still be just one file
        // carrying it.
        EXPECT_EQ(CountNamed("Warm Strings"), 1u);
        EXPECT_TRUE(Differences(*m_device).empty());
        if (!*c.refusal) {
            EXPECT_TRUE(m_window.m_errors.empty());
            EXPECT_EQ(Status(), "Rename cancelled.");
            // A question answered No ends here: it leaves a status text and no error box. The
            // checks below are for the refused name.
            continue;
        }
        ASSERT_EQ(m_window.m_errors.size(), 1u);
        EXPECT_EQ(m_window.m_errors.front().first, c.refusal);
        EXPECT_EQ(m_window.m_errors.front().second, "Rename Failed");
        // The status line has its own opening; the box carries the full explanation and the title.
        EXPECT_TRUE(Status().StartsWith("Unable to rename: ")) << Status();
        Sorvel::Test::SaveScreenshot(m_frame, "librarian_rename_refused_before_asking");
    }
}

// The instrument refuses a command: the user is told in a box, and the pane shows what the
// instrument really holds afterwards.
TEST_F(Librarian, ARefusalReachesTheUserAndThePaneShowsTheRealState)
{
    using namespace Tavik::Protocol::FileTransfer;
    // The simulator is told beforehand to answer the copy request with an error. The session then
    // meets the refusal the way a real instrument would deliver it.
    m_device->Access([](Sim::CVirtualInstrument& instrument) {
        instrument.FileServer()->AnswerStatus(CODE_REQ_FILE_COPY, STATUS_FILE_ERROR);
    });
    const size_t before = Live().GetFileCount();
    Select(1, 2);
    m_pane->GetCommands().DuplicateSelection();
    // The box appears only after the request has gone out and the refusal has come back, so the
    // test pumps events for up to ten seconds until it does.
    ASSERT_TRUE(PumpUntil([&] { return !m_window.m_errors.empty(); }, 10000));
    EXPECT_NE(m_window.m_errors.front().second.Find("Failed"), wxNOT_FOUND) << m_window.m_errors.front().second;
    // Settle does not fit here, because it waits for an ending marked 0. After a refusal any
    // "BusyEnd" line will do.
    ASSERT_TRUE(PumpUntil([&] {
        return std::any_of(m_window.m_lines.begin(), m_window.m_lines.end(),
                           [](const std::string& line) { return line.rfind("BusyEnd", 0) == 0; });
    }));
    Sorvel::Test::Drain();
    EXPECT_TRUE(Differences(*m_device).empty());
    // The session may have planned for the copy before sending it. After the refusal the plan has
    // to be gone again, from the partition and from the list.
    EXPECT_EQ(Live().GetFileCount(), before);
    EXPECT_EQ(List().GetItemCount(), static_cast<int>(before)) << "the pane shows the instrument's real state";
}

// The cable is pulled while a command runs: the session ends, the pane empties, and a look
// up of the model after that answers "Not Connected".
TEST_F(Librarian, AnUnplugInTheMiddleEmptiesThePane)
{
    // Made while the instrument is still connected, since the helper asks the current model for
    // the file's kind and extension.
    const wxString late = LocalSample("Late Pad");
    Select(0, 0);
    // The unplugging is scripted before the command starts, so that it falls among the command's
    // own transfers.
    m_device->Access([](Sim::CVirtualInstrument& instrument) { instrument.UnplugAtFrame(12, -1, 2); });
    m_pane->GetCommands().DuplicateSelection();
    // The simulated device is gone first. The session notices when the bus is scanned again, which
    // the test asks for next.
    ASSERT_TRUE(PumpUntil([&] { return !m_device->IsPlugged(); }));
    Rescan();
    ASSERT_TRUE(m_window.Await("Disconnected"));
    Sorvel::Test::Drain();
    EXPECT_EQ(List().GetItemCount(), 0) << "no files of an instrument that is gone";
    EXPECT_EQ(m_pane->GetInstrumentName(), "Not Connected");
    // No file dialog is scripted: the missing connection is found out before the user is asked for
    // anything.
    EXPECT_EQ(m_pane->GetCommands().DownloadWithDialog(), Orsk::FileManager::ICommand::RESULT_NOT_CONNECTED);
    // Nothing that needs the model or a partition runs on a model that has gone.
    Orsk::FileManager::CLocalFileCollection dropped;
    dropped.AddFile(late);
    // The drop is refused with the same answer as any other that was not carried out, and the
    // reason goes to the status line.
    EXPECT_EQ(m_pane->GetDrop().ProcessLocalFiles(SFileLocation(m_index, -1, -1), dropped, 2), 1);
    EXPECT_EQ(Status(), Orsk::FileManager::ICommand::ResultText(Orsk::FileManager::ICommand::RESULT_NOT_CONNECTED));
    m_pane->GetMissingSounds().Restore();
    EXPECT_EQ(Status(), Orsk::FileManager::ICommand::ResultText(Orsk::FileManager::ICommand::RESULT_NOT_CONNECTED));
    // With an empty list there is no file to open a dialog for, and the command ends as if the
    // user had cancelled.
    m_pane->GetCommands().RenameSelection();
    EXPECT_EQ(Status(), "Rename cancelled.");
    Sorvel::Test::SaveScreenshot(m_frame, "librarian_unplugged");
}

namespace {

// Gives an empty text for a place without a file, so a test can check an occupied and an emptied
// place in the same way.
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
    // The drag data carries the index of its partition along with the places.
    // RefusedDropsSendNothing relies on this to have ids of another partition turned away.
    IDListDataObject first(m_index);
    first.AddLocation(0, 0);
    EXPECT_EQ(m_pane->GetListOwner().OnIdListDropped(SFileLocation(m_index, 0, 5), first, wxDragMove), wxDragNone)
        << "only in organize mode";
    m_pane->SetOrganizeMode(true);

    // The return value is what the drag source is told. It names the action that was carried out,
    // and wxDragNone stands for a refusal.
    EXPECT_EQ(m_pane->GetListOwner().OnIdListDropped(SFileLocation(m_index, 0, 5), first, wxDragMove), wxDragMove);
    Settle();
    EXPECT_EQ(NameAt(Live(), 0, 5), "Warm Strings");
    EXPECT_EQ(NameAt(Live(), 0, 0), "");
    EXPECT_TRUE(ListShowsTheInstrument());

    IDListDataObject second(m_index);
    second.AddLocation(0, 1);
    EXPECT_EQ(m_pane->GetListOwner().OnIdListDropped(SFileLocation(m_index, 1, 10), second, wxDragCopy), wxDragCopy);
    Settle();
    // The copy gets a free name just as a duplicate does, since the original stays where it is.
    EXPECT_EQ(NameAt(Live(), 1, 10), "Brass Section 2");
    EXPECT_TRUE(ListShowsTheInstrument());

    IDListDataObject third(m_index);
    third.AddLocation(0, 2);
    // One file moved onto an occupied place becomes a swap: "Nylon Guitar" goes from 0,2 to 1,0,
    // and "Choir Aahs" takes the place it left.
    EXPECT_EQ(m_pane->GetListOwner().OnIdListDropped(SFileLocation(m_index, 1, 0), third, wxDragMove), wxDragMove);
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
    // The files go from 1 to 2 and from 2 to 3. Place 2 is taken, but by a file that is itself
    // moving away. The drop is therefore possible once 2 has gone to 3, and it is not refused like
    // a drop of several files onto others.
    EXPECT_EQ(m_pane->GetListOwner().OnIdListDropped(SFileLocation(m_index, 0, 2), pair, wxDragMove), wxDragMove);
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
    // Banks have 32 places, numbered from 0. Starting at 2,30 the files take 2,30 and 2,31, and
    // the count goes on at 3,0.
    EXPECT_EQ(m_pane->GetListOwner().OnIdListDropped(SFileLocation(m_index, 2, 30), three, wxDragMove), wxDragMove);
    Settle();
    EXPECT_EQ(NameAt(Live(), 2, 30), "Choir Aahs");
    EXPECT_EQ(NameAt(Live(), 2, 31), "Fretless Bass");
    EXPECT_EQ(NameAt(Live(), 3, 0), "Vibraphone");
    EXPECT_TRUE(ListShowsTheInstrument());
}

// Every drop the partition cannot take is refused with its texts before anything is sent.
TEST_F(Librarian, EveryRefusedDropSaysWhyAndSendsNothing)
{
    // One row for each refusal: what is dragged and where to, which bank is shown, and the texts
    // expected. An empty status means the drop ends without a word.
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
    // Two rows are about room. Three files from place 30 would need 30, 31 and 32, and with only
    // bank 0 shown they may not run on into the next. Two files from the last place of bank 25
    // find no bank after it. In the last row the file at 1 wants 0 and the file at 0 wants 1, so
    // neither can go first.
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
        // Whether files may run on into the next bank depends on what is shown, so the bank is
        // chosen anew for each case.
        m_pane->GetBanks().SelectBank(c.bank);
        // The first case expects no text at all, and a text left over from an earlier step would
        // be taken for its own.
        m_window.m_status[Sorvel::Test::CSessionWindow::kActivityField].clear();
        m_window.m_errors.clear();
        IDListDataObject ids(m_index);
        for (const auto& [bank, location] : c.sources)
            ids.AddLocation(bank, location);
        EXPECT_EQ(m_pane->GetListOwner().OnIdListDropped(c.target, ids, c.drag), wxDragNone);
        EXPECT_EQ(Status(), c.status);
        // A drop that does not fit is told in the status line only. Those that fail as a command
        // also bring a box.
        if (*c.boxTitle == '\0') {
            EXPECT_TRUE(m_window.m_errors.empty());
        } else {
            ASSERT_EQ(m_window.m_errors.size(), 1u);
            EXPECT_EQ(m_window.m_errors.front().second, c.boxTitle);
        }
    }
    Sorvel::Test::Drain();
    EXPECT_FALSE(m_window.Has("BusyStart")) << "nothing was sent";
    EXPECT_EQ(NameAt(Live(), 0, 0), "Warm Strings");
    EXPECT_EQ(NameAt(Live(), 1, 0), "Choir Aahs");
}

TEST_F(Librarian, RefusedDropsSendNothing)
{
    m_pane->SetOrganizeMode(true);
    IDListDataObject forged(m_index);
    forged.AddLocation(0, 1);
    // A bank the partition does not have. The whole drop is refused for it, although the first
    // location is a good one.
    forged.AddLocation(40, 3);
    EXPECT_EQ(m_pane->GetListOwner().OnIdListDropped(SFileLocation(m_index, 1, 20), forged, wxDragMove), wxDragNone);
    // Ids that belong to another partition. The same numbers would name a file here, but not the
    // one that was dragged.
    IDListDataObject elsewhere(m_index + 1);
    elsewhere.AddLocation(0, 1);
    EXPECT_EQ(m_pane->GetListOwner().OnIdListDropped(SFileLocation(m_index, 1, 20), elsewhere, wxDragMove), wxDragNone);

    IDListDataObject copy(m_index);
    copy.AddLocation(0, 0);
    EXPECT_EQ(m_pane->GetListOwner().OnIdListDropped(SFileLocation(m_index, 1, 1), copy, wxDragCopy), wxDragNone);
    EXPECT_EQ(Status(), "Duplicate failed: The destination is occupied.");
    // One box in total so far, from the copy. The two drops before it were turned away without
    // one.
    ASSERT_EQ(m_window.m_errors.size(), 1u);
    EXPECT_EQ(m_window.m_errors.front().second, "Duplicate Failed");

    // Two files dragged in reverse order onto the first of them wait on each other.
    IDListDataObject cycle(m_index);
    cycle.AddLocation(0, 1);
    cycle.AddLocation(0, 0);
    EXPECT_EQ(m_pane->GetListOwner().OnIdListDropped(SFileLocation(m_index, 0, 0), cycle, wxDragMove), wxDragNone);
    EXPECT_EQ(Status(), "Move failed.");

    Sorvel::Test::Drain();
    EXPECT_FALSE(m_window.Has("BusyStart")) << "nothing was sent";
    EXPECT_EQ(NameAt(Live(), 0, 0), "Warm Strings");
}

TEST_F(Librarian, FilesOfTheComputerDroppedOnTheListGoInAfterTheDropReturns)
{
    // The drop waits on a delay of its own, separate from the search's. It is replaced by a
    // counting timer, so the test decides when the waiting ends.
    auto timer = std::make_unique<CLibrarianTimer>();
    CLibrarianTimer& delay = *timer;
    m_pane->GetDrop().SetTimer(std::move(timer));
    const wxString sample = LocalSample("Dropped Pad");
    // The source is told at once that the copy was taken, although nothing has been sent. The work
    // starts when the delay fires.
    EXPECT_EQ(m_pane->GetListOwner().OnFilesDropped(SFileLocation(m_index, -1, -1), wxArrayString(1, sample), wxDragCopy),
              wxDragCopy);
    EXPECT_EQ(delay.starts, 1);
    // Pumps whatever is waiting first, so that work started too early would show in the log.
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
    auto timer = std::make_unique<CLibrarianTimer>();
    // For looking only, and only before the pane is deleted: the timer goes with it.
    const wxTimer* delay = timer.get();
    m_pane->GetDrop().SetTimer(std::move(timer));
    // Leaves the drop waiting. The delay is never fired in this test.
    m_pane->GetListOwner().OnFilesDropped(SFileLocation(m_index, -1, -1), wxArrayString(1, LocalSample("Late Pad")),
                                          wxDragCopy);
    EXPECT_EQ(delay->GetOwner(), m_pane) << "the pane owns the delay";
    delete m_pane;
    // Tells TearDown that there is no pane left to destroy.
    m_pane = nullptr;
    Sorvel::Test::Drain();
    EXPECT_FALSE(m_window.Has("BusyStart"));
    EXPECT_FALSE(HasFile("Late Pad"));
}

// One file of the computer dropped on an occupied place of a partition whose files are used
// by others: the user may substitute it, just download it, or cancel.
TEST_F(Librarian, ADropOnAnOccupiedPlaceOffersToSubstitute)
{
    // Works on a copy of the list's features. Only the flag for files used from elsewhere is
    // switched on, which this partition does not have by itself and without which no substitution
    // would be offered.
    SPartitionFeatures features = m_pane->GetList().GetModel().GetFeatures();
    features.localDependencies = true;
    m_pane->SetFeatures(features);
    // In organize mode the place dropped on means something, so an occupied one raises the
    // question.
    m_pane->SetOrganizeMode(true);
    wxString replacement;
    // Command events travel up from the pane to its parent windows, so the frame can listen as the
    // main window would. The path of the chosen file comes along as the event's string.
    m_frame->Bind(EVT_LIBRARIAN_REPLACE_WITH_FILE, [&](wxCommandEvent& event) { replacement = event.GetString(); });
    const wxString sample = LocalSample("New Strings");

    Orsk::FileManager::CLocalFileCollection dropped;
    dropped.AddFile(sample);
    m_prompt.ExpectMessage("Substitute", Orsk::Prompt::ANSWER_CANCEL);
    // Cancel gives 1, the answer for a drop not carried out.
    EXPECT_EQ(m_pane->GetDrop().ProcessLocalFiles(SFileLocation(m_index, 0, 0), dropped, 2), 1);
    const Orsk::Prompt::SMessage& question = m_prompt.GetMessages().back();
    EXPECT_EQ(question.yesLabel, "Substitute");
    EXPECT_EQ(question.noLabel, "Just Download");
    EXPECT_TRUE(question.noDefault) << "Enter deletes nothing";
    EXPECT_TRUE(question.text.StartsWith("The sample \"Warm Strings\" is currently unused.")) << question.text;

    m_prompt.ExpectMessage("Substitute", Orsk::Prompt::ANSWER_YES);
    // The answer 2 differs from the 0 of a queued download: the drop has been handed on, and
    // someone else finishes it. The event has already arrived when the call returns, since the
    // path is compared before anything is pumped.
    EXPECT_EQ(m_pane->GetDrop().ProcessLocalFiles(SFileLocation(m_index, 0, 0), dropped, 2), 2);
    EXPECT_EQ(replacement, sample);
    Sorvel::Test::Drain();
    EXPECT_FALSE(m_window.Has("BusyStart")) << "the main window replaces; the pane sends nothing";
}

namespace {

// A rename dialog in which the user picks the category at that row of its choice.
class CExpectCategory : public wxExpectModalBase<CDlgRename, CExpectCategory> {
public:
    explicit CExpectCategory(int row) : m_row(row) {}

protected:
    // Sets only the category and leaves the name as it opened, so the change that reaches the
    // instrument comes from the choice alone.
    int OnInvoked(CDlgRename* dialog) const override
    {
        EXPECT_NE(dialog->GetCategoryChoice(), nullptr);
        // An expectation that fails does not stop the function. This check keeps a dialog without
        // a category choice from crashing the test.
        if (dialog->GetCategoryChoice() != nullptr)
            dialog->GetCategoryChoice()->SetSelection(m_row);
        return wxID_OK;
    }

private:
    int m_row;
};

// Reads a binary file into text. In ISO 8859-1 each byte stands for one character, so nothing is
// lost or merged, and converting back with the same charset gives the same bytes.
wxString ReadAll(const wxString& path)
{
    wxFile file(path);
    wxString bytes;
    file.ReadAll(&bytes, wxConvISO8859_1);
    return bytes;
}

} // namespace

// Where the partition lets files carry a category, the rename dialog also sets it, and the
// instrument holds the new category afterwards.
TEST_F(Librarian, RecategoriseReachesTheInstrument)
{
    SPartitionFeatures features = List().GetModel().GetFeatures();
    features.canSetCategory = true;
    m_pane->SetFeatures(features);
    // The choice offers the model's categories, then those the files carry besides.
    std::vector<int> offered;
    // Rebuilds the order of the dialog's choice, so that a row number can be turned into the
    // category it stands for. Categories found on files are added once each, in the order of the
    // files.
    for (const auto& entry : Model().GetCategoryList())
        offered.push_back(entry.id);
    for (const auto& [where, file] : Live().GetFiles())
        if (std::find(offered.begin(), offered.end(), file->GetCategory()) == offered.end())
            offered.push_back(file->GetCategory());
    // With a single category there would be no other one to change to.
    ASSERT_GE(offered.size(), 2u);
    Select(0, 2);
    CFile* before = nullptr;
    ASSERT_EQ(Live().FindFileByName("Nylon Guitar", before, false), CPartition::PARTITION_DONE);
    // Picks a row whose category differs from the file's present one: the first, or the second
    // when the first is what the file already has. Choosing the same category again would prove
    // nothing.
    const size_t row = offered[0] == before->GetCategory() ? 1 : 0;
    wxTEST_DIALOG(m_pane->GetCommands().RenameSelection(), CExpectCategory(static_cast<int>(row)));
    Settle();
    CFile* after = nullptr;
    // Looked up again after the change, and not read through the earlier pointer, since the
    // partition may have been listed anew in between.
    ASSERT_EQ(Live().FindFileByName("Nylon Guitar", after, false), CPartition::PARTITION_DONE);
    EXPECT_EQ(after->GetCategory(), offered[row]);
    // Reads the file as the instrument stores it, by partition, bank and place, and so checks more
    // than the session's own belief.
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        const auto* stored = instrument.Content().Find(m_index, {0, 2});
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->category, offered[row]);
    });
    Sorvel::Test::SaveScreenshot(m_frame, "librarian_recategorised");
}

// A file downloaded through the dialog comes back from the instrument as it went in.
TEST_F(Librarian, UploadWritesTheFileBackAsItWentIn)
{
    const wxString sample = LocalSample("Round Trip");
    m_prompt.ExpectFiles("Sound Download", wxArrayString(1, sample));
    EXPECT_EQ(m_pane->GetCommands().DownloadWithDialog(), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    Settle();
    ASSERT_TRUE(HasFile("Round Trip"));
    CFile* onInstrument = nullptr;
    ASSERT_EQ(Live().FindFileByName("Round Trip", onInstrument, false), CPartition::PARTITION_DONE);
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        const auto* stored = instrument.Content().Find(m_index, {onInstrument->GetBank(), onInstrument->GetLocation()});
        ASSERT_NE(stored, nullptr) << "on the instrument's side";
        EXPECT_EQ(stored->name, "Round Trip");
    });
    // The instrument chose where the file went. Its place is therefore taken from the session's
    // entry and not assumed.
    Select(onInstrument->GetBank(), onInstrument->GetLocation());
    const wxString out = m_scratch.Path("out");
    // A fresh folder, so that exactly one file in it afterwards means one file was written.
    wxFileName::Mkdir(out, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    m_prompt.ExpectFolder("Please select the folder where the uploaded files will be placed.", out);
    m_pane->GetCommands().UploadSelection();
    Settle();
    wxArrayString written;
    wxDir::GetAllFiles(out, &written);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(wxFileName(written[0]).GetName() == "Round Trip") << written[0];
    // The container's header records where the file was on the instrument; the data it
    // carries is the instrument's, byte for byte, and the one that went in.
    const std::string back = ReadAll(written[0]).ToStdString(wxConvISO8859_1);
    const std::string sent = ReadAll(sample).ToStdString(wxConvISO8859_1);
    // Equal length first. The headers may differ in the recorded place, but both files have the
    // same layout, so the data starts at the same offset in each.
    ASSERT_EQ(back.size(), sent.size());
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        const auto* stored = instrument.Content().Find(m_index, {onInstrument->GetBank(), onInstrument->GetLocation()});
        ASSERT_NE(stored, nullptr);
        const std::string held(stored->data.begin(), stored->data.end());
        ASSERT_LE(held.size(), back.size());
        // The data is the tail of the file. Of a file of 3100 bytes with 3000 bytes of data, the
        // comparison starts at byte 100 and leaves the header out.
        EXPECT_TRUE(back.compare(back.size() - held.size(), held.size(), held) == 0);
        EXPECT_TRUE(sent.compare(sent.size() - held.size(), held.size(), held) == 0);
    });
}

// A file the partition does not take is refused with a box, and nothing is sent.
TEST_F(Librarian, AFileThatFailsItsChecksIsRefusedWithABox)
{
    Sorvel::Test::SContainerFile file;
    // The type is one the partition does not know, while the extension used below is the right
    // one. The file passes for a sample by its name and fails on what it says inside.
    file.type = "zzzz";
    file.version = 1;
    file.payload.assign(100, 'z');
    const wxString odd = m_scratch.Path("in/Odd." + Model().GetKinds().GetExtensionForFile(CFile()));
    Sorvel::Test::WriteContainer(odd, file);
    const size_t before = Live().GetFileCount();
    m_prompt.ExpectFiles("Sound Download", wxArrayString(1, odd));
    EXPECT_NE(m_pane->GetCommands().DownloadWithDialog(), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    EXPECT_TRUE(Status().StartsWith("Download failed: ")) << Status();
    ASSERT_EQ(m_window.m_errors.size(), 1u);
    EXPECT_EQ(m_window.m_errors.front().second, "Download Failed");
    // Only the presence of a reason is checked here; the wording belongs to other tests.
    EXPECT_FALSE(m_window.m_errors.front().first.empty());
    Sorvel::Test::Drain();
    EXPECT_FALSE(m_window.Has("BusyStart")) << "nothing was queued";
    EXPECT_EQ(List().GetItemCount(), static_cast<int>(before));
    EXPECT_TRUE(Differences(*m_device).empty());
}

namespace {

// Words of the program's own insides that a user must never read: request and reply
// records, states, status numbers, the flash file system's codes.
std::string InternalWords(const wxString& text)
{
    static const std::regex kInternal(R"(\bC(Req|Ack|Rpy|Qry|FT)[A-Za-z]*|m_state|Async\b|\bFFS[A-Z]|\(\d+\)|: -?\d+$)");
    std::smatch found;
    const std::string plain = text.ToStdString();
    return std::regex_search(plain, found, kInternal) ? found.str() : std::string();
}

} // namespace

// Each command the instrument refuses: the box and the status line name the file and the
// instrument's reason in plain words, and the instrument holds what it held.
TEST_F(Librarian, EveryRefusalNamesTheFileAndTheReasonInPlainWords)
{
    using namespace Tavik::Protocol::FileTransfer;
    const wxString late = LocalSample("Late Pad");
    const wxString out = m_scratch.Path("out");
    ASSERT_TRUE(wxFileName::Mkdir(out, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // Drags a single file inside the shown partition. The partition numbers in the two arguments
    // are not used: the drop is made with the fixture's own index, and only banks and places
    // count.
    const auto drop = [&](SFileLocation from, SFileLocation to, wxDragResult kind) {
        IDListDataObject dragged(m_index);
        dragged.AddLocation(from.bank, from.location);
        m_pane->GetListOwner().OnIdListDropped(SFileLocation(m_index, to.bank, to.location), dragged, kind);
    };
    // One command with the request it sends and the status the instrument will answer. The names
    // and the reason have to appear in the box.
    struct SCase {
        const char* command;
        int32_t code;
        int32_t status;
        std::function<void()> run;
        std::vector<const char*> named;
        const char* reason;
    };
    // Two kinds of status can have the same plain words: the move and the copy meet different
    // codes and both must say "File exists". The cases build on the same files one after another,
    // which works because a refused command leaves them where they were.
    const std::vector<SCase> cases = {
        {"duplicate", CODE_REQ_FILE_COPY, STATUS_FFS_NOT_ENOUGH_SPACE,
         [&] {
             Select(0, 1);
             m_pane->GetCommands().DuplicateSelection();
         },
         {"Brass Section"}, "Not enough space"},
        {"move by drag", CODE_REQ_FILE_MOVE, STATUS_FILE_EXISTS, [&] { drop({m_index, 0, 0}, {m_index, 0, 5}, wxDragMove); },
         {"Warm Strings"}, "File exists"},
        {"swap by drag", CODE_REQ_FILE_SWAP, STATUS_SWAP_ERROR, [&] { drop({m_index, 0, 0}, {m_index, 0, 1}, wxDragMove); },
         {"Warm Strings", "Brass Section"}, "Swap error"},
        {"copy by drag", CODE_REQ_FILE_COPY, STATUS_FFS_FILE_EXISTS,
         [&] { drop({m_index, 0, 2}, {m_index, 1, 10}, wxDragCopy); }, {"Nylon Guitar"}, "File exists"},
        {"delete", CODE_REQ_FILE_DELETE, STATUS_FILE_DELETE_ERROR,
         [&] {
             Select(1, 2);
             m_prompt.ExpectMessage("Delete", Orsk::Prompt::ANSWER_YES);
             m_pane->GetCommands().DeleteSelection();
         },
         {"Vibraphone"}, "File delete error"},
        {"rename", CODE_REQ_FILE_RENAME, STATUS_RENAME_ERROR,
         [&] {
             // The box must name the file as it is on the instrument, "Fretless Bass", and not the
             // new name that was refused.
             Select(1, 1);
             m_prompt.ExpectMessage("Rename", Orsk::Prompt::ANSWER_YES);
             wxTEST_DIALOG(m_pane->GetCommands().RenameSelection(), CExpectRename("Fretted Bass", wxID_OK));
         },
         {"Fretless Bass"}, "Rename error"},
        {"upload", CODE_REQ_FILE_OPEN, STATUS_FFS_FILE_IS_ALREADY_OPEN,
         [&] {
             Select(1, 0);
             m_prompt.ExpectFolder("Please select the folder where the uploaded files will be placed.", out);
             m_pane->GetCommands().UploadSelection();
         },
         {"Choir Aahs"}, "File is already open"},
        {"download", CODE_REQ_FILE_CREATE, STATUS_FFS_NOT_ENOUGH_SPACE,
         [&] {
             m_prompt.ExpectFiles("Sound Download", wxArrayString(1, late));
             m_pane->GetCommands().DownloadWithDialog();
         },
         {"Late Pad"}, "Not enough space"},
    };
    // The three drags are accepted only in organize mode; the other commands work in it as well.
    m_pane->SetOrganizeMode(true);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.command);
        // Scripted before the command runs, and for that command's request only.
        m_device->Access([&](Sim::CVirtualInstrument& instrument) { instrument.FileServer()->AnswerStatus(c.code, c.status); });
        m_window.m_errors.clear();
        // The log is emptied for each case. Without this the wait below would be satisfied by the
        // ending of the case before.
        m_window.Take();
        c.run();
        ASSERT_TRUE(PumpUntil([&] { return !m_window.m_errors.empty(); }, 10000)) << "no box; status: " << Status();
        ASSERT_TRUE(PumpUntil([&] {
            return std::any_of(m_window.m_lines.begin(), m_window.m_lines.end(),
                               [](const std::string& line) { return line.rfind("BusyEnd", 0) == 0; });
        }));
        Sorvel::Test::Drain();
        const auto& [box, title] = m_window.m_errors.front();
        // Box, title and status line are all read by the user, so all three are searched for
        // inside words.
        for (const wxString& shown : {box, title, Status()}) {
            EXPECT_EQ(InternalWords(shown), "") << shown;
        }
        for (const char* name : c.named) {
            // The name is looked for with its quotation marks, so a word that merely occurs in the
            // sentence does not count.
            EXPECT_NE(box.Find(wxString::Format("\"%s\"", name)), wxNOT_FOUND) << box;
        }
        EXPECT_NE(box.Find(c.reason), wxNOT_FOUND) << box;
        // The refusal must leave session and instrument in agreement, or the next case would start
        // from a wrong picture.
        EXPECT_TRUE(Differences(*m_device).empty()) << testing::PrintToString(Differences(*m_device));
        EXPECT_TRUE(ListShowsTheInstrument());
    }
    EXPECT_FALSE(HasFile("Fretted Bass"));
    EXPECT_FALSE(HasFile("Late Pad"));
    Sorvel::Test::SaveScreenshot(m_frame, "librarian_after_refusals");
}

// Ten thousand selected rows go through a new listing of the partition and a click on a
// column header: the pane hears once per change, gathers what the selection uses once, and
// every row stays selected. (How long that takes is the librarian benchmark's to measure.)
TEST(LibrarianSelection, TenThousandSelectedRowsSurviveAListingAndASortWithOneNotificationEach)
{
    // No instrument takes part. The partition info and its files are made up here and handed to
    // the pane as the manager would hand them over.
    constexpr int kFiles = 10000;
    SPartitionInfo info;
    info.index = 1;
    info.name = "Samp Lib";
    info.bankCount = 32;
    info.eraseBlockSize = 4096;
    info.maxNameLength = 32;
    for (auto& bank : info.banks)
        bank.size = 1024;
    Orsk::Protocol::FileTransfer::CFileMap files;
    for (int i = 0; i < kFiles; ++i) {
        // Spreads the files over the 32 banks in turn, so no two share a place. File 33 goes to
        // bank 1, place 1, and the last, 9999, to bank 15, place 312, well inside the 1024 places
        // of a bank.
        auto file = std::make_unique<CFile>(SFileLocation(1, i % 32, i / 32));
        // The multiplier shares no factor with 100000, so all names differ and their order has
        // nothing to do with the places: file 1 is "Sound 07919" and file 13 is "Sound 02947". The
        // later sort therefore has real moving to do.
        file->SetName(wxString::Format("Sound %05d", (i * 7919) % 100000));
        file->SetSize(1000 + i);
        files.Insert(std::move(file));
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Selection", wxDefaultPosition, wxSize(1180, 700));
    auto* pane = new CLibrarianCtrl(frame);
    pane->SetPartitionIndex(1);
    frame->Show();
    pane->SetSize(frame->GetClientSize());
    pane->GetContents().OnPartitionUpdated(1, Orsk::FileManager::RESULT_KIND_SUCCESS, info, files, wxString(), false);
    pane->GetBanks().SelectBank(-2);
    pane->GetList().GetSelection().SelectAll();
    // The events of selecting everything are used up before the counters are attached, so they are
    // not counted.
    Sorvel::Test::Drain();
    ASSERT_EQ(pane->GetList().GetSelectedItemCount(), kFiles);

    std::map<std::string, int> heard;
    // Makes one counting handler for each kind of event. Skip passes the event on, so the pane's
    // own handling still runs and the test watches without changing anything.
    const auto count = [&](const char* what) {
        return [&heard, what](wxCommandEvent& event) {
            ++heard[what];
            event.Skip();
        };
    };
    pane->Bind(EVT_FILE_LIST_SELECTED, count("selected"));
    pane->Bind(EVT_FILE_LIST_DESELECTED, count("deselected"));
    pane->Bind(EVT_FILE_LIST_PROGRAM_SELECTION, count("gathered"));
    // Compared as a whole map, so an unexpected "deselected" entry fails the test just as a second
    // "selected" does.
    const std::map<std::string, int> once{{"gathered", 1}, {"selected", 1}};

    pane->GetContents().OnPartitionUpdated(1, Orsk::FileManager::RESULT_KIND_SUCCESS, info, files, wxString(), false);
    Sorvel::Test::Drain();
    EXPECT_EQ(heard, once) << "a new listing";
    EXPECT_EQ(pane->GetList().GetSelectedItemCount(), kFiles);

    heard.clear();
    // A click on the header without a mouse. wxQueueEvent takes ownership of the event, so it has
    // to be allocated and is not deleted here.
    auto* click = new wxListEvent(wxEVT_LIST_COL_CLICK, CFileListCtrl::kListId);
    click->SetEventObject(&pane->GetList());
    click->m_col = COLUMN_NAME;
    wxQueueEvent(&pane->GetList(), click);
    Sorvel::Test::Drain();
    EXPECT_EQ(heard, once) << "a sort";
    EXPECT_EQ(pane->GetList().GetSelectedItemCount(), kFiles);
    // Takes the pane along, as its child.
    frame->Destroy();
}

// A sample file whose data is not a sample's is refused by the instrument: the user is told,
// and the instrument holds what it held, nothing half written or marked left behind.
TEST_F(Librarian, ASampleWhoseDataTheInstrumentCannotReadIsRefusedAndLeavesNothing)
{
    // A snapshot taken in the simulator: place, name, status and checksum of every file in the
    // partition. Comparing two of them shows a file added, moved, marked or changed in its data,
    // which a count would miss.
    const auto held = [&] {
        std::vector<std::string> files;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            for (const auto& [key, file] : instrument.Content().Files(m_index))
                files.push_back(std::to_string(key.bank) + "/" + std::to_string(key.location) + " " + file.name + " " +
                                std::to_string(file.fileStatus) + " " + std::to_string(file.Crc()));
        });
        return files;
    };
    const Orsk::Product::CFileSpec& spec = Model().GetKinds().GetPrimarySpecs().At(0);
    // Both files have a header that is right for a sample. Only the data is wrong: once it is
    // another kind's, once it is nothing at all. The checks on the computer let them pass, and the
    // refusal has to come from the instrument.
    const struct {
        const char* name;
        std::string payload;
    } cases[] = {{"Piano As Sample", Sorvel::Test::PianoPayload(0) + std::string(3000, 'p')},
                 {"Noise", std::string(3000, 'x')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sorvel::Test::SContainerFile file;
        file.type = spec.GetType().ToString().ToStdString();
        file.version = std::max(spec.GetMinVersion(), 0);
        file.bank = -1;
        file.location = -1;
        file.payload = c.payload;
        const wxString path = m_scratch.Path(wxString("in/") + c.name + "." + Model().GetKinds().GetExtensionForFile(CFile()));
        Sorvel::Test::WriteContainer(path, file);
        const auto before = held();
        m_window.m_errors.clear();
        m_prompt.ExpectFiles("Sound Download", wxArrayString(1, &path));
        m_pane->GetCommands().DownloadWithDialog();
        // The ending alone is not enough. The manager must also be ready again, so that the
        // clearing up after the failed download is over before the instrument is compared.
        ASSERT_TRUE(PumpUntil([&] {
            return std::any_of(m_window.m_lines.begin(), m_window.m_lines.end(),
                               [](const std::string& line) { return line.starts_with("BusyEnd"); }) &&
                   Commands().IsReady();
        }));
        Sorvel::Test::Drain();
        // Clears the endings of this case, so that the next one waits for its own.
        m_window.Take();
        EXPECT_TRUE(Status().StartsWith("Download failed: ")) << Status();
        EXPECT_NE(Status().Find("Not supported"), wxNOT_FOUND) << Status();
        EXPECT_EQ(m_window.m_errors.size(), 1u);
        EXPECT_EQ(held(), before) << testing::PrintToString(held());
        EXPECT_FALSE(HasFile(c.name));
        EXPECT_TRUE(Differences(*m_device).empty());
    }
    Sorvel::Test::SaveScreenshot(m_frame, "librarian_unreadable_sample_refused");
}

// A model whose programs use the demo's samples.
class LibrarianWithPrograms : public Librarian {
protected:
    // Only the model changes. The pane still shows the sample partition, which now has a program
    // partition beside it.
    const char* ModelKey() const override { return "brallo4"; }
};

// A sample that programs use: the question says so, with its own icon.
TEST_F(LibrarianWithPrograms, DeletingAFileInUseSaysWhoUsesIt)
{
    SPartitionFeatures features = List().GetModel().GetFeatures();
    features.localDependencies = true;
    m_pane->SetFeatures(features);
    // The programs' dependency lists are read first, as the program page does.
    for (int index = 0; index < Commands().GetPartitionCount(); ++index) {
        if (Commands().GetPartition(index)->GetName() != "Program")
            continue;
        std::vector<SFileLocation> programs;
        for (const auto& [where, file] : Commands().GetPartition(index)->GetFiles())
            programs.push_back(where);
        ASSERT_EQ(Commands().GetDependency(programs), Orsk::FileManager::ICommand::RESULT_SUCCESS);
        // The request returning success means it was accepted. The lists arrive later, file by
        // file, so the wait ends only when no program is left without one.
        ASSERT_TRUE(PumpUntil([&] {
            for (const auto& [where, file] : Commands().GetPartition(index)->GetFiles())
                if (file->GetDependencyStatus() == CFile::DEPENDENCIES_NOT_FETCHED)
                    return false;
            return true;
        }));
        Sorvel::Test::Drain();
    }
    Select(0, 1);
    m_prompt.ExpectMessage("Delete", Orsk::Prompt::ANSWER_NO);
    EXPECT_FALSE(m_pane->GetCommands().DeleteSelection());
    const Orsk::Prompt::SMessage& question = m_prompt.GetMessages().back();
    EXPECT_TRUE(question.text.StartsWith("Are you sure you want to delete the sample \"Brass Section\"?\n\nThis sample is in use."))
        << question.text;
    // The warning goes beyond a plain "in use": it also says what becomes of the files that use
    // the sample.
    EXPECT_TRUE(question.text.Contains("will be incomplete.")) << question.text.ToStdString();
    EXPECT_EQ(question.icon, Orsk::Prompt::ICON_WARNING);
    EXPECT_TRUE(HasFile("Brass Section"));
}

TEST_F(Librarian, FindFocusesTheSearchWithItsTextSelected)
{
    // ChangeValue sends no text event, unlike SetValue, so the field is filled without starting a
    // search.
    m_pane->GetSearch().GetCtrl().ChangeValue("pad");
    m_pane->GetSearch().Find();
    long from = 0;
    long to = 0;
    m_pane->GetSearch().GetCtrl().GetSelection(&from, &to);
    // The selection runs from before the first letter to behind the last of "pad", so the next key
    // typed replaces the whole text.
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 3);
}

namespace {

// The demo's first program plays a sample by name that the instrument lacks; the sound
// library knows nothing of it.
class LibrarianRestore : public Librarian {
protected:
    // A sound library whose list is empty, so that looking up a missing sound ends without a find.
    LibrarianRestore() : m_library(Sorvel::Test::ListDocument(""), std::nullopt) {}

    const char* ModelKey() const override { return "brallo4"; }
    wxString PartitionName() const override { return "Program"; }
    // Changes the programs' dependencies before the instrument is made. A failed assertion here
    // leaves only this method, so later steps would run on an unchanged profile.
    void AdjustProfile(Sim::SInstrumentProfile& profile) override
    {
        const int32_t samples = Sorvel::Test::PartitionIndex(profile, "Samp Lib");
        const int32_t programs = Sorvel::Test::PartitionIndex(profile, "Program");
        ASSERT_GE(samples, 0);
        ASSERT_GE(programs, 0);
        int kind = 0;
        ASSERT_TRUE(Orsk::SoundLibrary::CSoundNames::KindFromPartitionName("Samp Lib", &kind));
        Orsk::SoundLibrary::CSoundNames::Get().Register(kind, "Violin");
        Tavik::Protocol::FileTransfer::SDepSpec violin;
        // The dependency is by name and not by place. Name and hash are set together and belong
        // together, as both describe the same sample.
        violin.depType = Tavik::Protocol::FileTransfer::SDepSpec::DEP_BY_NAME;
        violin.status = Tavik::Protocol::FileTransfer::SDepSpec::STATUS_PRESENT;
        violin.partition = samples;
        violin.SetName("Violin");
        violin.nameHash = Orsk::SoundLibrary::CSoundNames::IdOf("Violin");
        // Replaces all dependencies of the first program with this one, so exactly one sound is
        // missing for it.
        profile.partitions[static_cast<size_t>(programs)].content.front().file.dependencies = {violin};
        // The third program plays a sample the instrument holds, by name.
        Tavik::Protocol::FileTransfer::SDepSpec strings = violin;
        strings.SetName("Warm Strings");
        strings.nameHash = Orsk::SoundLibrary::CSoundNames::IdOf("Warm Strings");
        profile.partitions[static_cast<size_t>(programs)].content.at(2).file.dependencies = {strings};
    }

    void SetUp() override
    {
        // The base set-up comes first, because it makes the pane. The dependency lists are then
        // fetched, as "missing" can be worked out only for programs whose lists have been read.
        Librarian::SetUp();
        m_pane->SetSoundLibrary(&m_library.Library());
        std::vector<SFileLocation> programs;
        for (const auto& [where, file] : Live().GetFiles())
            programs.push_back(where);
        ASSERT_EQ(Commands().GetDependency(programs), Orsk::FileManager::ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(PumpUntil([&] {
            for (const auto& [where, file] : Live().GetFiles())
                if (file->GetDependencyStatus() == CFile::DEPENDENCIES_NOT_FETCHED)
                    return false;
            return true;
        }));
        Sorvel::Test::Drain();
    }
    void TearDown() override
    {
        // The pane goes first, while the library it points to still exists. The list of pending
        // files is shared by the whole program and has to be emptied for the next test, and the
        // library must be idle before it is destroyed.
        Librarian::TearDown();
        CPendingLocalFiles::Get().Clear();
        Sorvel::Test::WaitIdle(m_library.Library());
    }
    // The pane reads the partition afresh, as after a refresh.
    void Refresh()
    {
        m_pane->GetContents().OnPartitionUpdated(m_index, Orsk::FileManager::RESULT_KIND_SUCCESS, Live().GetInfo(),
                                                 Live().GetFiles(), wxString(), false);
    }

    Sorvel::Test::CLibraryFixture m_library;
};

} // namespace

TEST_F(LibrarianRestore, RestoreLooksUpWhatTheProgramsLack)
{
    Refresh();
    // What is missing is kept as a name together with its partition. The partition is taken from
    // the dependency itself.
    const CPaneMissingSounds::Missing expected{{"Violin", Live().GetFiles().begin()->second->GetDependencies()[0].partition}};
    EXPECT_EQ(m_pane->GetMissingSounds().GetMissing(), expected);
    int count = 0;
    EXPECT_EQ(m_pane->GetListOwner().GetDependencyText(*Live().GetFiles().begin()->second, count),
              "Not found: Samp Lib - Violin");
    EXPECT_EQ(count, 1);
    Sorvel::Test::SaveScreenshot(m_frame, "librarian_missing_sample");

    m_prompt.ExpectMessage("", Orsk::Prompt::ANSWER_OK);
    // Nothing is selected, so the restore is about what the whole partition lacks. The library
    // knows nothing of "Violin", and the user is told so.
    m_pane->GetMissingSounds().Restore();
    ASSERT_FALSE(m_prompt.GetMessages().empty());
    EXPECT_TRUE(m_prompt.GetMessages().back().text.StartsWith(
        "The following missing dependencies could not be found in the Sound Library"));
    EXPECT_TRUE(m_prompt.GetMessages().back().text.Contains("Violin"));

    // A selection that lacks nothing has nothing to look up, and the user is told so.
    const size_t asked = m_prompt.GetMessages().size();
    // The second program lacks nothing, so the selection narrows the question to it although the
    // first program still lacks its sample.
    Select(0, 1);
    m_prompt.ExpectMessage("Restore", Orsk::Prompt::ANSWER_OK);
    m_pane->GetMissingSounds().Restore();
    Sorvel::Test::Drain();
    ASSERT_EQ(m_prompt.GetMessages().size(), asked + 1);
    EXPECT_EQ(m_prompt.GetMessages().back().text,
              "Nothing to restore: every sound the selected files use is on the instrument.");
}

// A sound deleted through another pane is missing for this one at once, before this pane
// lists its own partition again.
TEST_F(LibrarianRestore, ASoundDeletedMeanwhileIsOfferedAtOnce)
{
    Refresh();
    int samples = -1;
    for (int index = 0; index < Commands().GetPartitionCount(); ++index)
        if (Commands().GetPartition(index)->GetName() == "Samp Lib")
            samples = index;
    ASSERT_GE(samples, 0);
    // The sample is there at first, so its later appearance among the missing can only come from
    // the deletion.
    EXPECT_FALSE(m_pane->GetMissingSounds().GetMissing().contains({"Warm Strings", samples}));
    CFile* strings = nullptr;
    ASSERT_EQ(Commands().GetPartition(samples)->FindFileByName("Warm Strings", strings, false),
              CPartition::PARTITION_DONE);
    // Goes straight to the manager and past this pane, as another pane's command would.
    ASSERT_EQ(Commands().Delete({strings->GetFileLocation()}), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(PumpUntil([&] {
        CFile* gone = nullptr;
        return Commands().GetPartition(samples)->FindFileByName("Warm Strings", gone, false) !=
               CPartition::PARTITION_DONE;
    }));
    Sorvel::Test::Drain();

    // Checked without calling Refresh. The answer must come from the present state of the sample
    // partition and not from what was worked out at this pane's last listing.
    EXPECT_TRUE(m_pane->GetMissingSounds().GetMissing().contains({"Warm Strings", samples}));
    // The third program is the one that plays "Warm Strings" by its name. Selecting it leaves
    // "Violin" out of the message, which is compared in full.
    Select(0, 2);
    m_prompt.ExpectMessage("", Orsk::Prompt::ANSWER_OK);
    m_pane->GetMissingSounds().Restore();
    ASSERT_FALSE(m_prompt.GetMessages().empty());
    EXPECT_EQ(m_prompt.GetMessages().back().text,
              "The following missing dependencies could not be found in the Sound Library \n\nWarm Strings\n");
}

// A dropped program that arrives lacking a sample: the pane offers the restore once.
TEST_F(LibrarianRestore, ADroppedFileThatArrivesLackingSomethingOffersARestoreOnce)
{
    Sorvel::Test::SContainerFile program;
    program.type = "ub4p";
    const wxString path = m_scratch.Path("in/Grand Hall.prg");
    Sorvel::Test::WriteContainer(path, program);
    Orsk::FileManager::CLocalFileCollection dropped;
    dropped.AddFile(path);
    // Nothing is downloaded in this test. The pending list names a program the partition already
    // holds, and the refresh below plays the part of its arrival.
    CPendingLocalFiles::Get().Replace(dropped);
    ASSERT_EQ(CPendingLocalFiles::Get().GetNames(), wxArrayString(1, "Grand Hall"));

    // Two boxes in a row: the offer, and after Yes the report that the library has no such sound.
    m_prompt.ExpectMessage("Restore missing files", Orsk::Prompt::ANSWER_YES);
    m_prompt.ExpectMessage("", Orsk::Prompt::ANSWER_OK);
    Refresh();
    Sorvel::Test::Drain();
    ASSERT_GE(m_prompt.GetMessages().size(), 2u);
    EXPECT_EQ(m_prompt.GetMessages()[0].text,
              "The dropped files have missing dependencies. Do you want to try to restore them?");
    EXPECT_TRUE(m_prompt.GetMessages()[1].text.Contains("Violin"));
    // The pending list is emptied once the offer has been made. This is why the second refresh has
    // nothing to ask about.
    EXPECT_EQ(CPendingLocalFiles::Get().Size(), 0u);

    Refresh();
    Sorvel::Test::Drain();
    EXPECT_EQ(m_prompt.GetMessages().size(), 2u) << "asked once";
}

// A sample dropped in a format older than the model reads is converted first, when the user
// agrees, and the converted copy goes in; the pane takes no drop meanwhile.
TEST_F(LibrarianWithPrograms, ADroppedOlderSampleIsConvertedOnItsWayIn)
{
    const Orsk::FileManager::CLocalFilePtr old =
        Sorvel::Test::WriteOlderSample(m_scratch, "in/Old Strings.usmp3");
    const size_t before = Live().GetFileCount();
    {
        Orsk::FileManager::CLocalFileCollection dropped;
        dropped.Add(old);
        m_prompt.ExpectMessage("Sample Conversion Required", Orsk::Prompt::ANSWER_NO);
        // The answer 5 stands for a drop given up at the conversion, and differs from the 1 of
        // other refusals.
        EXPECT_EQ(m_pane->GetDrop().ProcessLocalFiles(SFileLocation(m_index, -1, -1), dropped, 2), 5);
        Sorvel::Test::Drain();
        EXPECT_FALSE(m_window.Has("BusyStart")) << "declined: nothing sent";
    }
    // Starts again with a new collection holding the original file, whatever the declined drop did
    // to the first one.
    Orsk::FileManager::CLocalFileCollection dropped;
    dropped.Add(old);
    m_prompt.ExpectMessage("Sample Conversion Required", Orsk::Prompt::ANSWER_YES);
    // The answer 2 says that the work goes on after the call: the conversion has started, and the
    // download follows once it is done.
    EXPECT_EQ(m_pane->GetDrop().ProcessLocalFiles(SFileLocation(m_index, -1, -1), dropped, 2), 2);
    EXPECT_FALSE(m_pane->IsEnabled()) << "while the conversion runs";
    // The pane is enabled again when the conversion is over, which may take up to a minute. The
    // download is waited for after that, as it has a queue of its own.
    ASSERT_TRUE(PumpUntil([&] { return m_pane->IsEnabled(); }, 60000));
    Settle();
    EXPECT_EQ(Live().GetFileCount(), before + 1);
    EXPECT_TRUE(HasFile("Old Strings"));
}

// The samples the selected programs play are marked in the sample library's list.
TEST_F(LibrarianWithPrograms, TheSamplesOfSelectedProgramsAreMarked)
{
    int programs = -1;
    for (int index = 0; index < Commands().GetPartitionCount(); ++index)
        if (Commands().GetPartition(index)->GetName() == "Program")
            programs = index;
    ASSERT_GE(programs, 0);
    std::vector<SFileLocation> all;
    for (const auto& [where, file] : Commands().GetPartition(programs)->GetFiles())
        all.push_back(where);
    // The programs' lists must be read before the selection, since the marks are worked out from
    // them.
    ASSERT_EQ(Commands().GetDependency(all), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& [where, file] : Commands().GetPartition(programs)->GetFiles())
            if (file->GetDependencyStatus() == CFile::DEPENDENCIES_NOT_FETCHED)
                return false;
        return true;
    }));
    // A second pane shows the programs; the user selects "Brass Stabs", which plays "Brass Section".
    auto* programPane = new CLibrarianCtrl(m_frame);
    programPane->SetManagerCommand(&Commands());
    programPane->SetPartitionIndex(programs);
    const CPartition& live = *Commands().GetPartition(programs);
    programPane->GetContents().OnPartitionUpdated(programs, Orsk::FileManager::RESULT_KIND_SUCCESS, live.GetInfo(),
                                                  live.GetFiles(), wxString(), false);
    const long row = FindRow(programPane->GetList().GetModel(), SFileLocation(programs, 0, 3));
    ASSERT_GE(row, 0);
    programPane->GetList().Select(row);
    Sorvel::Test::Drain();

    CFile* brass = nullptr;
    CFile* strings = nullptr;
    ASSERT_EQ(Live().FindFileByName("Brass Section", brass, false), CPartition::PARTITION_DONE);
    ASSERT_EQ(Live().FindFileByName("Warm Strings", strings, false), CPartition::PARTITION_DONE);
    EXPECT_EQ(m_pane->GetListOwner().GetSelectionText(*brass), "Included in current Program/Preset selection");
    // "Warm Strings" is the check in the other direction: a sample the selected program does not
    // play stays unmarked.
    EXPECT_EQ(m_pane->GetListOwner().GetSelectionText(*strings), "");

    programPane->GetList().GetSelection().DeselectAll();
    // The event is sent by hand once the selection has been cleared, so the handlers find nothing
    // selected when they run.
    wxCommandEvent deselected(EVT_FILE_LIST_DESELECTED, programPane->GetList().GetId());
    programPane->GetList().GetEventHandler()->ProcessEvent(deselected);
    Sorvel::Test::Drain();
    EXPECT_EQ(m_pane->GetListOwner().GetSelectionText(*brass), "") << "no program selected any more";
    programPane->Destroy();
}

namespace {

// The sample library kept in one bank: the sound library's categories stand for banks.
class LibrarianCategories : public Librarian {
protected:
    LibrarianCategories()
        : m_library(Sorvel::Test::ListDocument(R"(<sound_libraries><lib name="Samples" type="sample">
            <bank name="Strings" category="1,0"/><bank name="Brass" category="2,0"/></lib></sound_libraries>)"),
                    std::nullopt)
    {
    }

    // Squeezes the partition into one bank. Files of the banks that are gone would have no valid
    // place, so all of them are numbered from 0 on in the remaining one.
    void AdjustProfile(Sim::SInstrumentProfile& profile) override
    {
        for (auto& partition : profile.partitions) {
            if (partition.name != "Samp Lib")
                continue;
            partition.banks.resize(1);
            int32_t location = 0;
            for (auto& placed : partition.content)
                placed.key = {0, location++};
        }
    }
    void SetUp() override
    {
        // The base set-up lists the partition before the pane has its sound library. The listing
        // is repeated afterwards, now that categories can be looked up.
        Librarian::SetUp();
        m_pane->SetSoundLibrary(&m_library.Library());
        m_pane->GetContents().OnPartitionUpdated(m_index, Orsk::FileManager::RESULT_KIND_SUCCESS, Live().GetInfo(),
                                                 Live().GetFiles(), wxString(), false);
    }
    void TearDown() override
    {
        Librarian::TearDown();
        Sorvel::Test::WaitIdle(m_library.Library());
    }
    // Sorted by name, so that a comparison does not depend on the order the list happens to have.
    std::vector<wxString> Shown()
    {
        std::vector<wxString> names;
        for (int row = 0; row < List().GetItemCount(); ++row)
            names.push_back(List().GetItemText(row, COLUMN_NAME));
        std::sort(names.begin(), names.end());
        return names;
    }

    Sorvel::Test::CLibraryFixture m_library;
};

} // namespace

TEST_F(LibrarianCategories, ACategoryChosenInTheBankListFiltersTheFiles)
{
    ASSERT_TRUE(m_pane->IsSingleBank());
    EXPECT_FALSE(m_pane->GetBanks().GetChoice().IsShown());
    // The main window's bank list shows the categories and tells the pane the chosen row.
    auto* bankList = new CBankListCtrl(m_frame);
    bankList->AddCallback(&m_pane->GetBanks());
    // A category code holds the high number in its upper 16 bits and the low one below: category
    // 1,0 becomes 65536 and 2,0 becomes 131072. The bank list adds a last row for all of them,
    // with the code -1.
    bankList->Fill(Live().GetInfo(), Live().GetFiles(), m_pane->GetCurrentBank(),
                   {{"Strings", 1 << 16}, {"Brass", 2 << 16}});
    const auto& rows = bankList->GetRows();
    EXPECT_TRUE(rows.IsCategoryMode());
    EXPECT_EQ(rows.GetCategoryCodes(), (std::vector<int32_t>{1 << 16, 2 << 16, -1}));
    // In this mode the pane's "bank" is a row of the bank list, and row 2 comes after the two
    // categories.
    EXPECT_EQ(m_pane->GetCurrentBank(), 2) << "at first the row for every category";
    EXPECT_EQ(Shown().size(), 6u);

    m_pane->GetBanks().OnBankSelected(1);
    EXPECT_EQ(Shown(), std::vector<wxString>{"Brass Section"});
    m_pane->GetBanks().OnBankSelected(0);
    EXPECT_EQ(Shown(), std::vector<wxString>{"Warm Strings"});
    Sorvel::Test::SaveScreenshot(m_frame, "librarian_category");
    // Files are arranged by place, so organize mode lists all places again although a category is
    // still chosen.
    m_pane->SetOrganizeMode(true);
    EXPECT_GE(List().GetItemCount(), 6) << "organize mode shows every place";
    m_pane->SetOrganizeMode(false);
    m_pane->GetBanks().OnBankSelected(2);
    EXPECT_EQ(Shown().size(), 6u) << "the last row stands for every category";
    bankList->Destroy();
}

// The sound library beside a single-bank library partition lists the category chosen in
// the bank list, named as the library names it; the window above hears of every choice.
TEST_F(LibrarianCategories, TheSoundLibraryBanksFollowTheChosenCategory)
{
    // Turns each entry into "name high,low". An entry without a name keeps the space in front, so
    // " -1,-1" is the nameless one for every category.
    auto banks = [&] {
        std::vector<Orsk::SoundLibrary::SBankCategory> entries;
        m_pane->GetListOwner().GetInstruments(entries);
        std::vector<std::string> texts;
        for (const auto& entry : entries)
            texts.push_back(wxString::Format("%s %d,%d", entry.m_name, entry.m_categoryHigh, entry.m_categoryLow).ToStdString());
        return texts;
    };
    int changes = 0;
    m_frame->Bind(EVT_LIBRARIAN_BANK_CHANGED, [&](wxCommandEvent&) { ++changes; });
    EXPECT_EQ(banks(), std::vector<std::string>{" -1,-1"}) << "nothing chosen: every category";
    m_pane->GetBanks().OnBankSelected(1);
    EXPECT_EQ(banks(), std::vector<std::string>{"Brass 2,0"});
    // The model shows a synth category beside the strings, which this library lacks; the
    // strings themselves are listed once although the model's group names them again.
    m_pane->GetBanks().OnBankSelected(0);
    // One chosen row can give more than one entry. The second has no name, because this library
    // has no bank for that category.
    EXPECT_EQ(banks(), (std::vector<std::string>{"Strings 1,0", " 10,3"}));
    m_pane->GetBanks().OnBankSelected(2);
    EXPECT_EQ(banks(), std::vector<std::string>{" -1,-1"}) << "the last row stands for every category";
    // One event for each of the three choices, including the return to the last row.
    EXPECT_EQ(changes, 3);
}

namespace {

class LibrarianProgramDrops : public Librarian {
protected:
    const char* ModelKey() const override { return "brallo4"; }
    wxString PartitionName() const override { return "Program"; }
};

} // namespace

// A program of the older model dropped on the list goes to the converter first; one that
// cannot be converted stops the drop before anything is sent.
TEST_F(LibrarianProgramDrops, AnOlderProgramThatCannotBeConvertedIsNotSent)
{
    // The converter is the program's one; its boxes outlive this test's prompt.
    static Sorvel::Test::CScriptedPrompt converterBoxes;
    programConverter::CProgramConverter::GetInstance().SetPrompt(converterBoxes);
    converterBoxes.ExpectMessage("Conversion Error", Orsk::Prompt::ANSWER_OK);
    const size_t before = Live().GetFileCount();
    Orsk::FileManager::CLocalFileCollection dropped;
    dropped.AddFile(Sorvel::Test::WriteOlderProgram(m_scratch, "in/Broken Hall.ub3f", true));
    // The answer 5 marks a drop given up at the conversion, the same as when the user declines
    // one.
    EXPECT_EQ(m_pane->GetDrop().ProcessLocalFiles(SFileLocation(m_index, -1, -1), dropped, 2), 5);
    EXPECT_EQ(Status(), "Conversion cancelled.");
    ASSERT_FALSE(converterBoxes.GetMessages().empty());
    EXPECT_EQ(converterBoxes.GetMessages().back().text, "The program is corrupted");
    Sorvel::Test::Drain();
    EXPECT_FALSE(m_window.Has("BusyStart")) << "nothing sent";
    EXPECT_EQ(Live().GetFileCount(), before);
    // The converter failed on the computer, so the instrument must not have been touched.
    EXPECT_TRUE(Differences(*m_device).empty());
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
        Sim::SInstrumentProfile profile = Sorvel::Test::ProfileWithTestContent("brallo4");
        // Removes only the piano itself. The program that used it keeps its dependency entry,
        // which now leads nowhere.
        for (Sim::SPartitionProfile& partition : profile.partitions)
            if (partition.name == "Piano")
                partition.content.erase(partition.content.begin());
        m_ftVersion = profile.FileTransferVersion();
        m_device = Connect(profile);
        ASSERT_TRUE(m_device);
        m_frame->Show();
    }

    // Wires a pane much as the Librarian fixture does, for whichever partition is named, so one
    // test can have several panes on the same session. The frame owns the pane. No prompt is set,
    // as these tests only read texts.
    CLibrarianCtrl* MakePane(const wxString& name)
    {
        int index = -1;
        for (int candidate = 0; candidate < Commands().GetPartitionCount(); ++candidate)
            if (Commands().GetPartition(candidate)->GetName() == name)
                index = candidate;
        EXPECT_GE(index, 0) << name;
        const CPartition& live = *Commands().GetPartition(index);
        SPartitionFeatures features;
        Orsk::Product::GetProduct()->GetPartition(name).GetFeatures(live.GetInfo(), m_ftVersion, features);
        auto* pane = new CLibrarianCtrl(m_frame);
        pane->SetProgress(&m_window);
        pane->SetManagerCommand(&Commands());
        pane->SetPartitionIndex(index);
        pane->SetFeatures(features);
        m_commands.Attach(*pane, Commands());
        pane->GetContents().OnPartitionUpdated(index, Orsk::FileManager::RESULT_KIND_SUCCESS, live.GetInfo(),
                                               live.GetFiles(), wxString(), false);
        return pane;
    }

    // Gives a reference into the pane's own files, good until they are listed anew. When the name
    // is not found the test is marked as failed, and the first file is returned so that there is
    // something to refer to; the partition must therefore not be empty.
    const CFile& FileNamed(const CLibrarianCtrl& pane, const wxString& name)
    {
        for (const auto& [where, file] : pane.GetFiles())
            if (file->GetName() == name)
                return *file;
        ADD_FAILURE() << name;
        return *pane.GetFiles().begin()->second;
    }

    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    int m_ftVersion = 0;
    CManagerCommands m_commands;
    wxFrame* m_frame;
};

} // namespace

// The list's headers for each kind of partition: a partition counted in locations has no
// sizes to show, one counted in bytes shows them; the status column has its title in both.
TEST_F(PaneTexts, APartitionCountedInLocationsShowsNoSize)
{
    struct SCase {
        const char* partition;
        bool locationCounted;
    };
    for (const SCase& each : {SCase{"Program", true}, SCase{"Piano", false}}) {
        CLibrarianCtrl* pane = MakePane(each.partition);
        pane->SetSize(m_frame->GetClientSize());
        EXPECT_EQ(pane->GetPartitionInfo().HasFlag(
                      Orsk::Protocol::FileTransfer::SPartitionInfo::FLAG_LOCATION_COUNTED),
                  each.locationCounted);
        CFileListCtrl& list = pane->GetList();
        ASSERT_EQ(list.GetColumnCount(), COLUMN_COUNT - 1) << each.partition;
        wxListItem size;
        // Only the title is asked for. GetColumn fills the parts named in the mask and leaves the
        // others alone.
        size.SetMask(wxLIST_MASK_TEXT);
        list.GetColumn(COLUMN_SIZE, size);
        // Sizes are whole blocks of the instrument's memory, and the title says so.
        EXPECT_EQ(size.GetText(), "Space Used");
        // The column stays in the list with a width of 0, so the numbers of the columns after it
        // are the same for every partition.
        EXPECT_EQ(list.GetColumnWidth(COLUMN_SIZE) == 0, each.locationCounted) << each.partition;
        const CFile& first = *pane->GetFiles().begin()->second;
        const long row = FindRow(list.GetModel(), first.GetFileLocation());
        ASSERT_GE(row, 0);
        // The text is left out as well, so hiding the column is not the only thing that keeps a
        // size from being seen.
        EXPECT_EQ(list.GetItemText(row, COLUMN_SIZE).empty(), each.locationCounted) << each.partition;
        wxListItem status;
        status.SetMask(wxLIST_MASK_TEXT);
        list.GetColumn(COLUMN_STATUS, status);
        EXPECT_EQ(status.GetText(), "Status");
        Sorvel::Test::SaveScreenshot(m_frame, wxString::Format("librarian_columns_%s", each.partition).Lower());
        pane->Destroy();
    }
}

// What a file misses and who uses it, as the list's columns and tips show them.
TEST_F(PaneTexts, WhatAFileMissesAndWhoUsesIt)
{
    CLibrarianCtrl* programs = MakePane("Program");
    // Starts at a value no count can have, so that a call which forgot to set it would be noticed.
    int count = -1;
    const wxString missing = programs->GetListOwner().GetDependencyText(FileNamed(*programs, "Grand Hall"), count);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(missing.StartsWith("Not found: Piano - ")) << missing;
    EXPECT_EQ(missing.Find(", "), wxNOT_FOUND) << "one part per missing dependency";
    EXPECT_EQ(programs->GetListOwner().GetDependencyText(FileNamed(*programs, "Upright Ballad"), count), "");
    EXPECT_EQ(count, 0);

    CLibrarianCtrl* pianos = MakePane("Piano");
    EXPECT_EQ(pianos->GetListOwner().GetUsageText(FileNamed(*pianos, "Studio Upright"), count), "Unused");
    EXPECT_EQ(count, 0);
    // A file in use gives an empty text and tells its users through the count; only an unused one
    // is put in words.
    EXPECT_EQ(pianos->GetListOwner().GetUsageText(FileNamed(*pianos, "Bright Grand"), count), "");
    EXPECT_EQ(count, 1) << "Upright Ballad uses it";

    // A pane out of sight works nothing out.
    programs->Hide();
    EXPECT_EQ(programs->GetListOwner().GetDependencyText(FileNamed(*programs, "Grand Hall"), count), "");
    EXPECT_EQ(count, 0);
}
