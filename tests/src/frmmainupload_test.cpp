// The main window's upload commands from the menus against the virtual instrument: the
// upload dialog, the folder and file choices answered as a user does, and the files written
// compared with what the instrument holds.
#include <algorithm>
#include <functional>
#include <set>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/testing.h>
#include <wx/xrc/xmlres.h>

#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/view/fileview/filelistevents.h"
#include "orsk/upload/dialog/dialogupload.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "src/ipartitionpage.h"
#include "tests/src/mainwindowonprograms.h"
#include "tests/support/expectchooser.h"
#include "tests/support/expectmessage.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/testprofile.h"
#include "tests/support/windowtest.h"

namespace {

using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Upload::CDialogUpload;
using Sorvel::Test::CExpectFile;
using Sorvel::Test::CExpectFolder;
using Sorvel::Test::MainWindowOnPrograms;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;

// The upload dialog: what the test does in it as a user, a picture of it, then the answer.
class CExpectUpload : public wxExpectModalBase<CDialogUpload, CExpectUpload> {
public:
    using CAction = std::function<void(CDialogUpload&)>;
    CExpectUpload(int answer, CAction act, const char* screenshot)
        : m_answer(answer), m_act(std::move(act)), m_screenshot(screenshot)
    {
    }

protected:
    int OnInvoked(CDialogUpload* dialog) const override
    {
        if (m_act)
            m_act(*dialog);
        if (m_screenshot) {
            EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog, m_screenshot).empty());
        }
        dialog->Hide();
        return m_answer;
    }

private:
    int m_answer;
    CAction m_act;
    const char* m_screenshot;
};

// The bundle's file chooser, answered as a user who takes the name offered in the folder
// shown; the name offered is checked.
class CTakeOffered : public wxExpectModalBase<wxFileDialog, CTakeOffered> {
public:
    CTakeOffered(const wxString& offered, const wxString& folder, const char* screenshot)
        : m_offered(offered), m_folder(folder), m_screenshot(screenshot)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetFilename(), m_offered);
        EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog, m_screenshot).empty());
        dialog->SetDirectory(m_folder);
        // The chooser, once it has shown its first folder, answers that folder until it has
        // moved to the new one: the path is waited for whole.
        const wxString path = wxFileName(m_folder, m_offered).GetFullPath();
        EXPECT_TRUE(PumpUntil([&] { return dialog->GetPath() == path; })) << "the chooser never took " << path;
        return wxID_OK;
    }

private:
    wxString m_offered;
    wxString m_folder;
    const char* m_screenshot;
};

// The upload dialog's controls, used as a user does.
void ChooseBank(CDialogUpload& dialog, int entry)
{
    auto* bank = XRCCTRL(dialog, "ID_RADIOBUTTON_BANK", wxRadioButton);
    bank->SetValue(true);
    wxCommandEvent radio(wxEVT_RADIOBUTTON, bank->GetId());
    radio.SetEventObject(bank);
    dialog.GetEventHandler()->ProcessEvent(radio);
    auto* combo = XRCCTRL(dialog, "ID_COMBOBOX_SOURCE", wxComboBox);
    combo->SetSelection(entry);
    wxCommandEvent chosen(wxEVT_COMBOBOX, combo->GetId());
    chosen.SetEventObject(combo);
    chosen.SetInt(entry);
    dialog.GetEventHandler()->ProcessEvent(chosen);
}

// The names of the files below a folder, without folders and extensions.
std::set<std::string> BaseNames(const std::vector<std::string>& files)
{
    std::set<std::string> names;
    for (const std::string& file : files)
        if (!file.empty() && file.back() != '/')
            names.insert(wxFileName(file).GetName().utf8_string());
    return names;
}

class MainWindowUploads : public MainWindowOnPrograms {
protected:
    // The names of the programs the instrument holds in a bank.
    std::set<std::string> InstrumentPrograms(int bank) { return InstrumentNames(*m_device, m_programs, bank); }

    Sorvel::Test::CScratchFolder m_scratch;
};

} // namespace

TEST_F(MainWindowUploads, ABankUploadsIntoAFolderNamedAfterTheBank)
{
    Open();
    ConnectPrograms();
    const wxString label = Live()->GetInfo().banks[1].GetLabel();
    wxTEST_DIALOG(Send("ID_MENUITEM_SOUND_UPLOAD"),
                  CExpectUpload(CDialogUpload::ANSWER_UPLOAD, [](CDialogUpload& dialog) { ChooseBank(dialog, 1); },
                                "upload-dialog-sound-upload"),
                  CExpectFolder("Please select where the bank folder should be created.", m_scratch.GetPath()));
    ASSERT_TRUE(PumpUntil([&] { return BaseNames(m_scratch.List()).size() == 4; }, 10000))
        << testing::PrintToString(m_scratch.List()) << " status: " << Status(0);
    ASSERT_TRUE(Idle());
    const std::vector<std::string> written = m_scratch.List();
    EXPECT_EQ(BaseNames(written), InstrumentPrograms(1));
    // The session puts the bank's folder into one of the partition's.
    for (const std::string& file : written) {
        if (file.back() != '/') {
            EXPECT_TRUE(wxString::FromUTF8(file).StartsWith(Live()->GetName() + "/" + label + "/")) << file;
        }
    }
}

TEST_F(MainWindowUploads, TheSelectionUploadsWhereTheSessionAsks)
{
    Open();
    ConnectPrograms();
    Frame().GetCurrentPage()->SelectLocations({{m_programs, 0, 0}, {m_programs, 0, 2}});
    PumpPending();
    wxTEST_DIALOG(Send("ID_MENUITEM_SOUND_UPLOAD"),
                  CExpectUpload(CDialogUpload::ANSWER_UPLOAD,
                                [](CDialogUpload& dialog) {
                                    EXPECT_FALSE(dialog.IsBankSource());
                                    EXPECT_EQ(XRCCTRL(dialog, "ID_RADIOBUTTON_SELECTION", wxRadioButton)->GetLabel(),
                                              "Selection (2 programs)");
                                },
                                nullptr),
                  CExpectFolder("Please select the folder where the uploaded files will be placed.",
                                m_scratch.GetPath()));
    ASSERT_TRUE(PumpUntil([&] { return BaseNames(m_scratch.List()).size() == 2; }, 10000))
        << testing::PrintToString(m_scratch.List()) << " status: " << Status(0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(BaseNames(m_scratch.List()), (std::set<std::string>{"Grand Hall", "Strings Pad"}));
}

TEST_F(MainWindowUploads, ASelectionUploadsToABundle)
{
    Open();
    ConnectPrograms();
    Frame().GetCurrentPage()->SelectLocations({{m_programs, 0, 0}, {m_programs, 0, 2}});
    PumpPending();
    const wxString bundle = m_scratch.Path("Two Programs.ub4pbundle");
    wxTEST_DIALOG(Send("ID_MENUITEM_BUNDLE_UPLOAD"),
                  CExpectUpload(CDialogUpload::ANSWER_UPLOAD, nullptr, "upload-dialog-bundle-upload"),
                  CExpectFile(bundle, "Program Bundle Upload"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(m_scratch.List(), (std::vector<std::string>{"Two Programs.ub4pbundle"})) << Status(0);
    EXPECT_EQ(Status(0).utf8_string(), "Bundle uploaded successfully.");
    EXPECT_TRUE(ProgressAtRest()) << Frame().GetTransferProgress().GetProgressBar()->GetValue();
}

TEST_F(MainWindowUploads, TheFileListsUploadToBundleSavesTheSelectionWithoutTheDialog)
{
    Open();
    ConnectPrograms();
    IPartitionPage* page = Frame().GetCurrentPage();
    page->SelectLocations({{m_programs, 1, 0}, {m_programs, 1, 1}});
    PumpPending();
    const wxString bundle = m_scratch.Path("Listed.ub4pbundle");
    wxCommandEvent upload(Orsk::FileManager::View::EVT_FILE_LIST_UPLOAD_TO_BUNDLE);
    upload.SetEventObject(page->GetWindow());
    wxTEST_DIALOG(page->GetWindow()->GetEventHandler()->ProcessEvent(upload),
                  CExpectFile(bundle, "Program Bundle Upload"));
    ASSERT_TRUE(PumpUntil([&] { return wxFileExists(bundle); }, 10000)) << Status(0);
    ASSERT_TRUE(Idle());
    // The bundle names the two programs.
    const std::string written = Sorvel::Test::ReadFile(bundle);
    for (const std::string& name : InstrumentPrograms(1))
        EXPECT_EQ(written.find(name) != std::string::npos, name == "Guitar Duo" || name == "Choir Layer") << name;
}

TEST_F(MainWindowUploads, SavingABundleOverAnExistingFileAsksFirst)
{
    Open();
    ConnectPrograms();
    Frame().GetCurrentPage()->SelectLocations({{m_programs, 0, 1}});
    PumpPending();
    // The name is typed without its extension: the chooser itself saw no file of that name.
    const wxString existing = m_scratch.Write("Ballad.ub4pbundle", "kept");
    wxTEST_DIALOG(Send("ID_MENUITEM_BUNDLE_UPLOAD"), CExpectUpload(CDialogUpload::ANSWER_UPLOAD, nullptr, nullptr),
                  CExpectFile(m_scratch.Path("Ballad")),
                  Sorvel::Test::CExpectMessage("The file Ballad.ub4pbundle already exists.\nDo you want to replace it?",
                                               "Program Bundle Upload", wxNO),
                  wxExpectDismissableModal<wxFileDialog>(wxID_CANCEL));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Sorvel::Test::ReadFile(existing), "kept");

    // The whole name: the chooser's own question is the toolkit's; the bundle's follows.
    wxTEST_DIALOG(Send("ID_MENUITEM_BUNDLE_UPLOAD"), CExpectUpload(CDialogUpload::ANSWER_UPLOAD, nullptr, nullptr),
                  CExpectFile(existing),
                  Sorvel::Test::CExpectSafeQuestion("A Program Bundle with this file name already exists.\n\nDo you "
                                                    "wish to update this Program Bundle?",
                                                    "Program Bundle Upload", wxNO));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Sorvel::Test::ReadFile(existing), "kept");
    EXPECT_EQ(m_scratch.List(), (std::vector<std::string>{"Ballad.ub4pbundle"}));
}

TEST_F(MainWindowUploads, AnInstrumentThatGoesWhileTheDialogIsOpenEndsTheCommand)
{
    Open();
    const std::pair<const char*, const char*> items[] = {{"ID_MENUITEM_SOUND_UPLOAD", "Program Upload"},
                                                         {"ID_MENUITEM_BUNDLE_UPLOAD", "Program Bundle Upload"}};
    for (const auto& [item, title] : items) {
        ConnectPrograms();
        // The session lets its partitions go while the dialog is open; no chooser follows,
        // only the box that says why.
        wxTEST_DIALOG(Send(item),
                      CExpectUpload(CDialogUpload::ANSWER_UPLOAD,
                                    [&](CDialogUpload& dialog) {
                                        ChooseBank(dialog, 0);
                                        m_session.Unplug(*m_device);
                                        m_session.Rescan();
                                        EXPECT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }));
                                    },
                                    nullptr),
                      Sorvel::Test::CExpectMessage(
                          "The instrument changed while the upload was chosen, so nothing was uploaded.", title));
        EXPECT_TRUE(m_scratch.List().empty()) << item;
        EXPECT_FALSE(Session()->IsReady());
    }
}

TEST_F(MainWindowUploads, CancellingTheUploadDialogAsksNothingMore)
{
    Open();
    ConnectPrograms();
    for (const char* item : {"ID_MENUITEM_SOUND_UPLOAD", "ID_MENUITEM_BUNDLE_UPLOAD"})
        wxTEST_DIALOG(Send(item), CExpectUpload(CDialogUpload::ANSWER_CANCEL, nullptr, nullptr));
    EXPECT_TRUE(m_scratch.List().empty());
    EXPECT_TRUE(Enabled("ID_MENUITEM_BACKUP"));
}

// Names from the instrument with a "/" in them: the bundle of a program or of a bank so named
// is offered under one file name, as an upload writes such names on disk, and is saved in the
// folder the chooser shows when the user takes what is offered.
TEST_F(MainWindowUploads, ABundleOfAProgramOrABankNamedWithASlashIsOfferedOneFileName)
{
    Open();
    Sim::SInstrumentProfile profile = Sorvel::Test::ProfileWithTestContent("brallo4");
    for (Sim::SPartitionProfile& partition : profile.partitions) {
        if (partition.name != "Program")
            continue;
        ASSERT_GE(partition.banks.size(), 2u);
        partition.banks[1].name = "Pads/Strings";
        for (Sim::SPlacedFile& placed : partition.content)
            if (placed.file.name == "Upright Ballad")
                placed.file.name = "Str/Pad";
    }
    m_device = m_session.Plug(profile);
    m_session.Rescan();
    ASSERT_TRUE(PumpUntil([&] { return Session() && Session()->IsReady() && Status(0).empty(); }, 10000)) << Status(0);
    m_programs = Frame().GetCurrentPage()->GetPartitionIndex();
    ASSERT_TRUE(PumpUntil([&] { return Live() && Live()->GetFileCount() == 8; }));
    struct SCase {
        const char* name;
        int bank;  // the bank chosen in the dialog; -1: the program selected
        const char* offered;
        const char* screenshot;
    };
    const SCase cases[] = {
        {"program", -1, "Str%2FPad.ub4pbundle", "bundle-upload-program-name-with-slash"},
        {"bank", 1, "Pads_Strings.ub4pbundle", "bundle-upload-bank-name-with-slash"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Frame().GetCurrentPage()->SelectLocations({{m_programs, 0, 1}});
        PumpPending();
        wxTEST_DIALOG(Send("ID_MENUITEM_BUNDLE_UPLOAD"),
                      CExpectUpload(CDialogUpload::ANSWER_UPLOAD,
                                    [&](CDialogUpload& dialog) {
                                        if (c.bank >= 0)
                                            ChooseBank(dialog, c.bank);
                                    },
                                    nullptr),
                      CTakeOffered(c.offered, m_scratch.GetPath(), c.screenshot));
        ASSERT_TRUE(Idle());
        EXPECT_EQ(Status(0).utf8_string(), "Bundle uploaded successfully.");
        const std::vector<std::string> written = m_scratch.List();
        EXPECT_NE(std::find(written.begin(), written.end(), c.offered), written.end())
            << testing::PrintToString(written);
    }
    EXPECT_EQ(m_scratch.List().size(), 2u) << testing::PrintToString(m_scratch.List());
}

namespace {

// The bundle's file chooser answered only after the user did something to the connection
// while it was open.
class CExpectFileAfter : public wxExpectModalBase<wxFileDialog, CExpectFileAfter> {
public:
    CExpectFileAfter(std::function<void()> meanwhile, const wxString& path)
        : m_meanwhile(std::move(meanwhile)), m_path(path)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        m_meanwhile();
        // The chooser has shown its first folder by now: it answers a path at once, the
        // one set only once it has loaded its folder.
        dialog->SetPath(m_path);
        EXPECT_TRUE(PumpUntil([&] { return dialog->GetPath() == m_path; })) << "the chooser never took " << m_path;
        return wxID_OK;
    }

private:
    std::function<void()> m_meanwhile;
    wxString m_path;
};

} // namespace

// The programs chosen belong to the instrument connected when the chooser opened: when it
// went while the file was chosen, with another instrument, the same one again or none
// connected by then, nothing is fetched by the old positions and the user is told so.
TEST_F(MainWindowUploads, ABundleIsNotMadeWhenTheInstrumentChangedWhileItsFileWasChosen)
{
    Open();
    enum EThen { THEN_ANOTHER, THEN_SAME_AGAIN, THEN_NONE };
    struct SCase {
        const char* name;
        EThen then;
        const char* screenshot;
    };
    const SCase cases[] = {
        {"another instrument", THEN_ANOTHER, "bundle-upload-refused-another-instrument"},
        {"the same instrument again", THEN_SAME_AGAIN, "bundle-upload-refused-same-instrument-again"},
        {"no instrument", THEN_NONE, "bundle-upload-refused-no-instrument"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectPrograms();
        Frame().GetCurrentPage()->SelectLocations({{m_programs, 0, 0}, {m_programs, 0, 2}});
        PumpPending();
        const wxString bundle = m_scratch.Path("Chosen.ub4pbundle");
        std::shared_ptr<Sim::CVirtualUSBDevice> connected = m_device;
        const auto meanwhile = [&] {
            m_session.Unplug(*m_device);
            m_session.Rescan();
            ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }));
            if (c.then == THEN_NONE)
                return;
            if (c.then == THEN_SAME_AGAIN) {
                m_session.Replug(*m_device);
            } else {
                connected = m_session.Plug(AnotherInstrument());
            }
            AwaitPrograms();
        };
        wxTEST_DIALOG(Send("ID_MENUITEM_BUNDLE_UPLOAD"), CExpectUpload(CDialogUpload::ANSWER_UPLOAD, nullptr, nullptr),
                      CExpectFileAfter(meanwhile, bundle),
                      Sorvel::Test::CExpectMessage("The instrument changed while the file was chosen, so nothing "
                                                   "was uploaded.",
                                                   "Program Bundle Upload"));
        PumpPending();
        if (c.then != THEN_NONE) {
            ASSERT_TRUE(Idle());
        }
        Screenshot(c.screenshot);
        EXPECT_NE(Status(0).utf8_string(), "Bundle uploaded successfully.");
        EXPECT_TRUE(m_scratch.List().empty())
            << testing::PrintToString(m_scratch.List()) << " holding: " << Sorvel::Test::ReadFile(bundle);
        if (c.then != THEN_NONE) {
            m_session.Unplug(*connected);
            m_session.Rescan();
            ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }));
        }
    }
}
