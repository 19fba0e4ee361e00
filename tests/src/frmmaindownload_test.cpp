// The main window's download commands from the menus against the virtual instrument: the
// bank download's dialog filled from a folder as a user does, the result checked in the
// instrument's files.
#include <map>
#include <set>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/testing.h>

#include "orsk/filemanager/feature/bankdownload/bankdownloadchoice.h"
#include "orsk/filemanager/feature/bundledialog/dlgbundledownload.h"
#include "orsk/filemanager/feature/dialogs/bankdownload/dlgbankdownload.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/view/fileview/filelistevents.h"
#include "orsk/filemanager/view/fileview/librarianctrl.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/soundlibrary/downloadstatus.h"
#include "orsk/soundlibrary/instrumenttransfers.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/soundlibrary/view/libraryview/downloadstatuspanel.h"
#include "orsk/widget/checkboxbutton.h"
#include "orsk/widget/dlgmsg.h"
#include "programconverter/definitions/brallo3.h"
#include "programconverter/image/programimage.h"
#include "programconverter/service/programconverter.h"
#include "sim/contentdependencies.h"
#include "sim/fileserver.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "src/ipartitionpage.h"
#include "src/partitionpage.h"
#include "src/soundlibrarypanes.h"
#include "src/tabrow.h"
#include "tests/src/mainwindowfixture.h"
#include "tests/src/unplugundermessage.h"
#include "tests/support/expectchooser.h"
#include "tests/support/expectmessage.h"
#include "tests/support/recordedmessage.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/testprofile.h"
#include "tests/support/windowtest.h"

namespace {

using Orsk::FileManager::Feature::CBankDownloadChoice;
using Orsk::FileManager::Feature::CDlgBankDownload;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::MainWindowWithInstrument;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;

// The bank download's dialog: its folder button pressed (the folder chooser that follows is
// the next expectation), unless it came with a dropped folder's files, then Download once the
// files are read; or Cancel, when nothing of the folder is new to the instrument and Download
// stays off.
class CExpectBankDownload : public wxExpectModalBase<CDlgBankDownload, CExpectBankDownload> {
public:
    CExpectBankDownload(bool somethingNew, const char* screenshot, bool chooseFolder = true)
        : m_somethingNew(somethingNew), m_screenshot(screenshot), m_chooseFolder(chooseFolder)
    {
    }

protected:
    int OnInvoked(CDlgBankDownload* dialog) const override
    {
        if (m_chooseFolder) {
            wxCommandEvent folder(wxEVT_BUTTON, CDlgBankDownload::ID_FOLDER);
            folder.SetEventObject(dialog->FindWindow(CDlgBankDownload::ID_FOLDER));
            dialog->GetEventHandler()->ProcessEvent(folder);
        }
        const CBankDownloadChoice& choice = dialog->GetChoice();
        EXPECT_TRUE(PumpUntil([&] { return !choice.IsSourceEmpty() && !choice.IsConverting(); }, 10000));
        EXPECT_EQ(choice.IsDownloadEnabled(), m_somethingNew);
        EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog, m_screenshot).empty());
        dialog->Hide();
        return m_somethingNew ? wxID_OK : wxID_CANCEL;
    }

private:
    bool m_somethingNew;
    const char* m_screenshot;
    bool m_chooseFolder;
};

// A drop waits for no timer here: the test runs the pane's drop delay out itself.
class CHeldTimer : public wxTimer {
public:
    bool Start(int, bool) override { return true; }
};

// The program converter's result box, a box of the program's own since its buttons carry
// their own words, answered with one of them.
class CExpectConversionResult : public wxExpectModalBase<Orsk::Widget::CDlgMsg, CExpectConversionResult> {
public:
    CExpectConversionResult(const wxString& text, int answer, const char* screenshot)
        : m_text(text), m_answer(answer), m_screenshot(screenshot)
    {
    }

protected:
    int OnInvoked(Orsk::Widget::CDlgMsg* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Program Converter");
        EXPECT_EQ(dialog->GetMessage(), m_text);
        EXPECT_EQ(dialog->GetButton(Orsk::Widget::SMsgLayout::BUTTON_YES)->GetLabel(), "View Log");
        EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog, m_screenshot).empty());
        return m_answer;
    }

private:
    wxString m_text;
    int m_answer;
    const char* m_screenshot;
};

// The bundle download's wizard, answered with Download and its first choices.
class CExpectBundleWizard
    : public wxExpectModalBase<Orsk::FileManager::Feature::BundleDialog::CDlgBundleDownload, CExpectBundleWizard> {
protected:
    int OnInvoked(Orsk::FileManager::Feature::BundleDialog::CDlgBundleDownload* dialog) const override
    {
        EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog, "bundle-download-wizard").empty());
        dialog->Hide();
        return wxID_OK;
    }
};

class MainWindowDownloads : public MainWindowWithInstrument {
protected:
    std::set<std::string> InstrumentPrograms(int bank) { return InstrumentNames(*m_device, m_programs, bank); }

    // The program page, whichever page the window's saved settings put first.
    CPartitionPage* ShowPrograms()
    {
        Frame().SelectPartitionTab(Frame().GetTabRow().FindTabIndex("Program"));
        auto* page = dynamic_cast<CPartitionPage*>(Frame().GetCurrentPage());
        if (page == nullptr || page->GetLeft().GetListOwner().GetPartitionName() != "Program")
            return nullptr;
        m_programs = page->GetPartitionIndex();
        return page;
    }

    // Shows bank `bank` of the page with its drop delay held, so the test runs a drop's delay
    // out itself through the timer returned.
    static CHeldTimer* HoldDrops(CPartitionPage& page, int bank)
    {
        auto timer = std::make_unique<CHeldTimer>();
        CHeldTimer* held = timer.get();
        page.GetLeft().GetDrop().SetTimer(std::move(timer));
        page.SelectBank(bank);
        PumpPending();
        return held;
    }

    // Saves the four programs of bank A into the scratch folder, as a bank upload does.
    void SaveBankA()
    {
        const std::vector<SFileLocation> bank{{m_programs, 0, 0}, {m_programs, 0, 1}, {m_programs, 0, 2},
                                              {m_programs, 0, 3}};
        ASSERT_EQ(Session()->GetManager().GetFileCommands().Upload(bank, Orsk::FileManager::ICommand::BANK_FOLDER_NONE, m_scratch.GetPath()),
                  Orsk::FileManager::ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(PumpUntil([&] { return m_scratch.List().size() == 4; }, 10000));
        ASSERT_TRUE(Idle());
    }

    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    int m_programs = -1;
    Sorvel::Test::CScratchFolder m_scratch;
};

} // namespace

TEST_F(MainWindowDownloads, ABankDownloadPutsWhatIsNewInTheFolderIntoTheBank)
{
    Open();
    m_device = Connect("brallo4");
    ASSERT_NE(ShowPrograms(), nullptr);
    ASSERT_NO_FATAL_FAILURE(SaveBankA());
    auto& session = Session()->GetManager().GetFileCommands();
    const std::set<std::string> before = InstrumentPrograms(0);
    ASSERT_EQ(session.Delete({{m_programs, 0, 3}}), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(PumpUntil([&] { return InstrumentPrograms(0).size() == 3; }, 10000));
    ASSERT_TRUE(Idle());

    Frame().GetCurrentPage()->SelectBank(0);
    PumpPending();
    wxTEST_DIALOG(Send("ID_MENUITEM_SOUND_DOWNLOAD"), CExpectBankDownload(true, "bank-download-dialog"),
                  Sorvel::Test::CExpectFolder(CBankDownloadChoice::GetFolderTitle(), m_scratch.GetPath()));
    ASSERT_TRUE(PumpUntil([&] { return InstrumentPrograms(0) == before; }, 10000))
        << testing::PrintToString(InstrumentPrograms(0)) << " " << Status(0);
    ASSERT_TRUE(Idle());

    wxTEST_DIALOG(Send("ID_MENUITEM_SOUND_DOWNLOAD"), CExpectBankDownload(false, "bank-download-dialog-nothing-new"),
                  Sorvel::Test::CExpectFolder(CBankDownloadChoice::GetFolderTitle(), m_scratch.GetPath()));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(InstrumentPrograms(0), before);
}

// A program whose copy on the instrument has changed since the folder was saved: the
// session asks before replacing it, and Cancel there ends the download with nothing sent
// and no text left saying that one is being prepared.
TEST_F(MainWindowDownloads, ABankDownloadCancelledAtTheReplaceQuestionLeavesNoPreparingText)
{
    Open();
    m_device = Connect("brallo4");
    ASSERT_NE(ShowPrograms(), nullptr);
    ASSERT_NO_FATAL_FAILURE(SaveBankA());
    auto& session = Session()->GetManager().GetFileCommands();
    // The first program of the bank as the session sees it: its name and its content's CRC.
    const auto first = [&] {
        Orsk::Protocol::FileTransfer::CFile* file = nullptr;
        std::as_const(session).GetPartition(m_programs)->FindFileByLocation({m_programs, 0, 0}, file);
        return file ? std::pair(file->GetName().utf8_string(), file->GetCRC()) : std::pair(std::string(), 0);
    };
    const auto [changed, saved] = first();
    ASSERT_FALSE(changed.empty());
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        instrument.Content().Change(m_programs, {0, 0}, [](Sim::SStoredFile& file) {
            for (uint8_t& byte : file.data)
                byte ^= 0x5A;
        });
    });
    ASSERT_EQ(session.RefreshPartition(m_programs), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(PumpUntil([&] { return first().second != saved; }, 10000));
    ASSERT_TRUE(Idle());

    Frame().GetCurrentPage()->SelectBank(0);
    PumpPending();
    wxTEST_DIALOG(Send("ID_MENUITEM_SOUND_DOWNLOAD"), CExpectBankDownload(true, "bank-download-dialog-changed"),
                  Sorvel::Test::CExpectFolder(CBankDownloadChoice::GetFolderTitle(), m_scratch.GetPath()),
                  Sorvel::Test::CExpectMessage("The program " + changed +
                                                   " does already exist in the instrument, but its content "
                                                   "differs.\n\nDo you want to replace this file?",
                                               "Download", wxID_CANCEL));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Status(0).utf8_string(), "");
    EXPECT_NE(first().second, saved);
}

TEST_F(MainWindowDownloads, ABundleFromTheMenuPutsItsProgramsBackIntoTheBank)
{
    Open();
    // Each program names its sounds in its data, as a real one does: the instrument that
    // receives a bundle reads the list from there.
    Sim::SInstrumentProfile profile = Sorvel::Test::ProfileWithTestContent("brallo4");
    for (Sim::SPartitionProfile& partition : profile.partitions) {
        if (partition.name == "Program")
            Sim::NameDependenciesInData(partition);
    }
    m_device = m_session.Plug(profile);
    m_session.Rescan();
    ASSERT_TRUE(PumpUntil([&] { return Session() && Session()->IsReady() && Status(0).empty(); }, 10000)) << Status(0);
    IPartitionPage* page = ShowPrograms();
    ASSERT_NE(page, nullptr);
    const std::set<std::string> before = InstrumentPrograms(1);
    // A bundle of two programs of the second bank, made by the program itself.
    page->SelectLocations({{m_programs, 1, 0}, {m_programs, 1, 1}});
    PumpPending();
    const wxString bundle = m_scratch.Path("Two.ub4pbundle");
    wxCommandEvent upload(Orsk::FileManager::View::EVT_FILE_LIST_UPLOAD_TO_BUNDLE);
    upload.SetEventObject(page->GetWindow());
    wxTEST_DIALOG(page->GetWindow()->GetEventHandler()->ProcessEvent(upload), Sorvel::Test::CExpectFile(bundle));
    ASSERT_TRUE(PumpUntil([&] { return wxFileExists(bundle); }, 10000)) << Status(0);
    ASSERT_TRUE(Idle());
    auto& session = Session()->GetManager().GetFileCommands();
    ASSERT_EQ(session.Delete({{m_programs, 1, 0}, {m_programs, 1, 1}}), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(PumpUntil([&] { return InstrumentPrograms(1).size() == 2; }, 10000));
    ASSERT_TRUE(Idle());

    page = Frame().GetCurrentPage();
    page->SelectBank(1);
    PumpPending();
    wxTEST_DIALOG(Send("ID_MENUITEM_BUNDLE_DOWNLOAD"), Sorvel::Test::CExpectFile(bundle),
                  CExpectBundleWizard());
    ASSERT_TRUE(PumpUntil([&] { return InstrumentPrograms(1) == before; }, 20000))
        << testing::PrintToString(InstrumentPrograms(1)) << " " << Status(0);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(ProgressAtRest()) << Frame().GetTransferProgress().GetProgressBar()->GetValue();
}

// A folder of an older model's programs dropped on the program page goes to the bank
// download as the folder chosen in its dialog does: the dialog converts the programs, and
// the bank receives them.
TEST_F(MainWindowDownloads, ADroppedFolderOfOlderProgramsIsConvertedByTheBankDownload)
{
    Open();
    m_device = Connect("brallo4");
    CPartitionPage* page = ShowPrograms();
    ASSERT_NE(page, nullptr);
    const std::set<std::string> before = InstrumentPrograms(0);
    ASSERT_TRUE(wxFileName::Mkdir(m_scratch.Path("old")));
    for (const char* name : {"Vintage Keys", "Old Organ"}) {
        programConverter::CProgramImage image(programConverter::brallo3::kDefinition);
        image.SetFormatNumber(304);
        ASSERT_TRUE(image.Save(m_scratch.Path(wxString("old/") + name + ".ub3f")));
    }
    CHeldTimer* drop = HoldDrops(*page, 0);

    wxArrayString dropped;
    dropped.push_back(m_scratch.Path("old"));
    EXPECT_EQ(page->GetLeft().GetListOwner().OnFilesDropped(SFileLocation(m_programs, 0, -1), dropped, wxDragCopy),
              wxDragCopy);
    wxTEST_DIALOG(drop->Notify(),
                  CExpectConversionResult("Done!\n\n2 programs converted with minor issues.\n\nView log for details",
                                          wxID_NO, "program-converter-result-two"),
                  CExpectBankDownload(true, "bank-download-dialog-dropped-folder", false));
    std::set<std::string> expected = before;
    expected.insert({"Vintage Keys", "Old Organ"});
    ASSERT_TRUE(PumpUntil([&] { return InstrumentPrograms(0) == expected; }, 10000))
        << testing::PrintToString(InstrumentPrograms(0)) << " " << Status(0);
    ASSERT_TRUE(Idle());
}

// One program of the older model dropped on the program page is converted on its way in:
// the converter's result box, which reports minor issues, is the application's own, and Ok
// there lets the converted program go into the bank.
TEST_F(MainWindowDownloads, AnOlderProgramDroppedOnThePageArrivesAfterItsConversionResult)
{
    Open();
    m_device = Connect("brallo4");
    CPartitionPage* page = ShowPrograms();
    ASSERT_NE(page, nullptr);
    // No sound identifies its pianos: the conversion reports minor issues.
    programConverter::CProgramImage image(programConverter::brallo3::kDefinition);
    image.SetFormatNumber(304);
    const wxString program = m_scratch.Path("Vintage Keys.ub3f");
    ASSERT_TRUE(image.Save(program));
    CHeldTimer* drop = HoldDrops(*page, 0);
    std::set<std::string> expected = InstrumentPrograms(0);
    expected.insert("Vintage Keys");

    wxArrayString dropped;
    dropped.push_back(program);
    EXPECT_EQ(page->GetLeft().GetListOwner().OnFilesDropped(SFileLocation(m_programs, 0, -1), dropped, wxDragCopy),
              wxDragCopy);
    wxTEST_DIALOG(drop->Notify(),
                  CExpectConversionResult("Done!\n\n1 program converted with minor issues.\n\nView log for details",
                                          wxID_NO, "program-converter-result"));
    ASSERT_TRUE(PumpUntil([&] { return InstrumentPrograms(0) == expected; }, 10000))
        << testing::PrintToString(InstrumentPrograms(0)) << " " << Status(0);
    ASSERT_TRUE(Idle());
    EXPECT_NE(Status(0), "Conversion cancelled.");
}

// A program of the folder whose copy in bank A has changed, added to bank C with Yes to the
// question whether to replace it: the instrument keeps one program of a name, so it is
// replaced where it was, and the others stay where they are; the box at the end names each
// program and its bank, and no text of the preparation stays behind.
TEST_F(MainWindowDownloads, ABankDownloadSaysWhichFilesWentElsewhereThanTheChosenBank)
{
    Open();
    m_device = Connect("brallo4");
    ASSERT_NE(ShowPrograms(), nullptr);
    ASSERT_NO_FATAL_FAILURE(SaveBankA());
    std::string changed;
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        changed = instrument.Content().Find(m_programs, {0, 0})->name;
        instrument.Content().Change(m_programs, {0, 0}, [](Sim::SStoredFile& file) {
            for (uint8_t& byte : file.data)
                byte ^= 0x5A;
        });
    });
    auto& session = Session()->GetManager().GetFileCommands();
    ASSERT_EQ(session.RefreshPartition(m_programs), Orsk::FileManager::ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(Idle());
    // Only the changed program is new to the instrument: the others are left out as already
    // downloaded.

    Frame().GetCurrentPage()->SelectBank(2);
    PumpPending();
    wxTEST_DIALOG(
        {
            Send("ID_MENUITEM_SOUND_DOWNLOAD");
            EXPECT_TRUE(Idle());
        },
        CExpectBankDownload(true, "bank-download-add-to-c"),
                  Sorvel::Test::CExpectFolder(CBankDownloadChoice::GetFolderTitle(), m_scratch.GetPath()),
                  Sorvel::Test::CExpectMessage("The program " + changed +
                                                   " does already exist in the instrument, but its content "
                                                   "differs.\n\nDo you want to replace this file?",
                                               "Download", wxID_YES),
                  Sorvel::Test::CExpectMessage("Not in bank C:\n\"" + changed +
                                                   "\" is in bank A.\n\"Brass Stabs\" is in bank A.\n\"Strings Pad\" is "
                                                   "in bank A.\n\"Upright Ballad\" is in bank A.\n\nThe Program "
                                                   "partition keeps one file of a name, wherever it lies.",
                                               "Bank Download"));
    ASSERT_TRUE(Idle());
    Sorvel::Test::SaveScreenshot(&Frame(), "bank-download-add-to-c-done");
    EXPECT_EQ(InstrumentPrograms(2), std::set<std::string>{}) << "the instrument holds one program of a name";
    EXPECT_TRUE(InstrumentPrograms(0).contains(changed));
    EXPECT_EQ(Status(0), "Download completed. Not every file is in bank C.");
}

// Programs saved from bank A and dropped back on the page, two of which the instrument has
// changed since: the first asks whether to replace its copy, and under that question the
// user pulls the cable and plugs the instrument in again, and only then answers. The
// download was planned on the connection that went: whatever the answer, no more questions
// of it are asked (neither the second program's nor the note on what is left out), one box
// says that nothing was downloaded, and the instrument keeps what it held.
TEST_F(MainWindowDownloads, PluggingInAgainUnderADroppedDownloadsQuestionAsksNoMoreAndSendsNothing)
{
    Open();
    m_device = Connect("brallo4");
    CPartitionPage* page = ShowPrograms();
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(SaveBankA());
    wxArrayString dropped;
    for (const std::string& name : m_scratch.List())
        dropped.push_back(m_scratch.Path(name));
    const auto bankA = [&] {
        std::map<int32_t, std::vector<uint8_t>> held;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            for (const auto& [key, file] : instrument.Content().Files(m_programs))
                if (key.bank == 0)
                    held[key.location] = file.data;
        });
        return held;
    };
    const auto saved = bankA();
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        for (const int32_t location : {0, 1})
            instrument.Content().Change(m_programs, {0, location}, [](Sim::SStoredFile& file) {
                for (uint8_t& byte : file.data)
                    byte ^= 0x5A;
            });
    });
    ASSERT_EQ(Session()->GetManager().GetFileCommands().RefreshPartition(m_programs),
              Orsk::FileManager::ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(Idle());
    const auto changed = bankA();
    ASSERT_NE(changed, saved);
    const auto reconnect = [&] {
        m_session.Unplug(*m_device);
        m_session.Rescan();
        EXPECT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }, 10000));
        m_session.Replug(*m_device);
        m_session.Rescan();
        EXPECT_TRUE(PumpUntil([&] { return Session() && Session()->IsReady() && Status(0).empty(); }, 10000))
            << Status(0);
    };

    for (const int answer : {wxID_YES, wxID_NO}) {
        SCOPED_TRACE(answer == wxID_YES ? "Yes" : "No");
        // The page of the connection the drop is made on.
        page = ShowPrograms();
        ASSERT_NE(page, nullptr);
        CHeldTimer* drop = HoldDrops(*page, 0);
        EXPECT_EQ(page->GetLeft().GetListOwner().OnFilesDropped(SFileLocation(m_programs, 0, -1), dropped, wxDragCopy),
                  wxDragCopy);
        Sorvel::Test::SMessageRecord question;
        wxTEST_DIALOG(drop->Notify(), Sorvel::Test::CUnplugUnderMessage(question, reconnect, answer),
                      Sorvel::Test::CExpectMessage("The instrument was disconnected while the download waited for an "
                                                   "answer, so nothing was downloaded.",
                                                   "Download Failed"));
        EXPECT_EQ(question.caption, "Download");
        EXPECT_TRUE(question.message.Contains("its content differs")) << question.message;
        ASSERT_TRUE(Idle());
        EXPECT_EQ(bankA(), changed);
        m_device->Access([](Sim::CVirtualInstrument& instrument) {
            EXPECT_TRUE(instrument.Violations().empty()) << testing::PrintToString(instrument.Violations());
            EXPECT_EQ(instrument.FileServer()->OpenPartition(), -1);
        });
    }
}

// A program saved from an instrument that reports no checksums for its programs, whose copy there has changed
// since without changing its size, dropped back on the page: the instrument cannot tell
// whether its program is the saved one, so the user is asked rather than told that it is
// already there; Yes puts the saved program back in its place, No leaves the instrument's.
TEST_F(MainWindowDownloads, ADroppedProgramTheInstrumentCannotVouchForIsAskedAbout)
{
    Open();
    Sim::SInstrumentProfile profile = Sorvel::Test::ProfileWithTestContent("brallo4");
    for (Sim::SPartitionProfile& partition : profile.partitions)
        partition.flags[Sim::SPartitionProfile::FLAG_CRC_VALID] = false;
    m_device = m_session.Plug(profile);
    m_session.Rescan();
    ASSERT_TRUE(PumpUntil([&] { return Session() && Session()->IsReady() && Status(0).empty(); }, 10000)) << Status(0);
    CPartitionPage* page = ShowPrograms();
    ASSERT_NE(page, nullptr);
    const Orsk::FileManager::CPartition* live =
        std::as_const(Session()->GetManager().GetFileCommands()).GetPartition(m_programs);
    ASSERT_TRUE(live != nullptr && live->FilesBegin() != live->FilesEnd());
    const SFileLocation first = live->FilesBegin()->second->GetFileLocation();
    ASSERT_EQ(Session()->GetManager().GetFileCommands().Upload({first}, Orsk::FileManager::ICommand::BANK_FOLDER_NONE,
                                                               m_scratch.GetPath()),
              Orsk::FileManager::ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(PumpUntil([&] { return m_scratch.List().size() == 1; }, 10000));
    ASSERT_TRUE(Idle());
    const auto held = [&] {
        std::vector<uint8_t> data;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) { data = instrument.Content().Find(m_programs, {first.bank, first.location})->data; });
        return data;
    };
    const std::vector<uint8_t> saved = held();
    std::string name;
    m_device->Access([&](Sim::CVirtualInstrument& instrument) { name = instrument.Content().Find(m_programs, {first.bank, first.location})->name; });
    wxArrayString dropped;
    dropped.push_back(m_scratch.Path(m_scratch.List().front()));

    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        instrument.Content().Change(m_programs, {first.bank, first.location}, [](Sim::SStoredFile& file) {
            for (uint8_t& byte : file.data)
                byte ^= 0x5A;
        });
    });
    ASSERT_EQ(Session()->GetManager().GetFileCommands().RefreshPartition(m_programs),
              Orsk::FileManager::ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(Idle());
    const std::vector<uint8_t> changed = held();
    ASSERT_NE(changed, saved);

    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_YES ? "Yes" : "No");
        page = ShowPrograms();
        ASSERT_NE(page, nullptr);
        CHeldTimer* drop = HoldDrops(*page, first.bank);
        EXPECT_EQ(page->GetLeft().GetListOwner().OnFilesDropped(SFileLocation(m_programs, first.bank, -1), dropped,
                                                                wxDragCopy),
                  wxDragCopy);
        wxTEST_DIALOG(drop->Notify(),
                      Sorvel::Test::CExpectSafeQuestion(
                          "The program " + name +
                              " does already exist in instrument. The instrument reports no checksum for it, so it "
                              "cannot tell whether its content is that of the file you are downloading.\n\n"
                              "Do you want to replace this file?",
                          "Download", answer));
        const std::vector<uint8_t> expected = answer == wxID_YES ? saved : changed;
        ASSERT_TRUE(PumpUntil([&] { return held() == expected; }, 10000)) << Status(0);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(held(), expected);
        m_device->Access([](Sim::CVirtualInstrument& instrument) {
            EXPECT_TRUE(instrument.Violations().empty()) << testing::PrintToString(instrument.Violations());
        });
    }
}

// A program sent from a file whose name carries an escape ("Take%232.ub4p" for "Take#2"): the
// instrument stores it under the name the file stands for, and the Downloads pane lists it as
// arrived, of the program page, where it looked for the file's own name in the hidden native
// piano partition, found none and said "Transfer Error".
TEST_F(MainWindowDownloads, TheDownloadsPaneListsASentFileAsArrivedWhateverNameTheInstrumentGaveIt)
{
    Open();
    m_device = Connect("brallo4");
    CPartitionPage* page = ShowPrograms();
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(SaveBankA());
    const wxString sent = m_scratch.Path("Take%232.ub4p");
    ASSERT_TRUE(wxCopyFile(m_scratch.Path(m_scratch.List().front()), sent));
    CHeldTimer* drop = HoldDrops(*page, 1);
    wxArrayString dropped;
    dropped.push_back(sent);
    EXPECT_EQ(page->GetLeft().GetListOwner().OnFilesDropped(SFileLocation(m_programs, 1, -1), dropped, wxDragCopy),
              wxDragCopy);
    drop->Notify();
    ASSERT_TRUE(PumpUntil([&] { return InstrumentPrograms(1).contains("Take#2"); }, 10000))
        << testing::PrintToString(InstrumentPrograms(1)) << " " << Status(0);
    ASSERT_TRUE(Idle());

    Orsk::SoundLibrary::CSoundLibrary* library = Frame().GetSoundLibrary();
    ASSERT_NE(library, nullptr);
    std::vector<Orsk::SoundLibrary::SDownloadStatus> entries;
    library->GetTransfers().GetDownloadList(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].m_state, Orsk::SoundLibrary::DOWNLOAD_TRANSFERRED) << entries[0].m_reason;
    EXPECT_EQ(entries[0].m_reason, "");
    EXPECT_EQ(entries[0].m_libraryType, "Program") << "the page it went to, not a hidden one that takes every kind";

    // As the button at the end of the tab row sends its click.
    Orsk::Widget::CCheckboxButton* showDownloads = Frame().GetTabRow().GetShowDownloadsButton();
    ASSERT_NE(showDownloads, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, showDownloads->GetId());
    click.SetEventObject(showDownloads);
    showDownloads->GetEventHandler()->ProcessEvent(click);
    PumpPending();
    Orsk::SoundLibrary::View::CDownloadStatusPanel* pane = Frame().GetSoundLibraryPanes()->GetDownloads();
    ASSERT_NE(pane, nullptr);
    pane->Refresh();
    wxListCtrl* rows = pane->GetList();
    ASSERT_EQ(rows->GetItemCount(), 1);
    wxString statusShown;
    for (int column = 0; column < rows->GetColumnCount(); ++column)
        statusShown << rows->GetItemText(0, column) << "|";
    EXPECT_TRUE(statusShown.Contains("Transfer Complete")) << statusShown;
    EXPECT_FALSE(statusShown.Contains("Error")) << statusShown;
    EXPECT_TRUE(statusShown.EndsWith("|Program|")) << statusShown;
    EXPECT_FALSE(Screenshot("downloads-pane-sent-file-arrived").empty());
}
