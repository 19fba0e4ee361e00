// Where the window's file and folder choosers open: in the folder the user last chose in any
// of them, never on the desktop's list of recent files.
#include <cstdlib>
#include <string>
#include <vector>

#include <dlfcn.h>

#include <gtest/gtest.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/testing.h>
#include <wx/xrc/xmlres.h>

#include "orsk/filemanager/view/filelistmodel/efilelistmenuid.h"
#include "orsk/upload/dialog/dialogupload.h"
#include "tests/src/journeyfixture.h"
#include "tests/support/envoverride.h"
#include "tests/support/expectchooser.h"

namespace {

using Sorvel::Test::CEnvOverride;
using Sorvel::Test::CExpectFile;
using Sorvel::Test::CExpectFolder;
using Sorvel::Test::Journey;

// A chooser the user looks into and closes: the folder it opened in is kept for the test.
// Its title names it in the test's messages.
class CLookIntoFile : public wxExpectModalBase<wxFileDialog, CLookIntoFile> {
public:
    CLookIntoFile(std::vector<std::string>& seen) : m_seen(seen) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        m_seen.push_back(dialog->GetMessage().ToStdString() + " | " + dialog->GetDirectory().ToStdString());
        return wxID_CANCEL;
    }

private:
    std::vector<std::string>& m_seen;
};

// The folder chooser tells its folder only once the user accepts; the toolkit's chooser
// underneath knows where it opened, and is asked through the toolkit already loaded.
wxString FolderShownBy(wxDirDialog& dialog)
{
    using SGetFolder = char* (*)(void*);
    using SFree = void (*)(void*);
    const auto getFolder = reinterpret_cast<SGetFolder>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_current_folder"));
    const auto release = reinterpret_cast<SFree>(dlsym(RTLD_DEFAULT, "g_free"));
    if (!getFolder || !release)
        return "(the toolkit does not say)";
    wxString shown;
    // The chooser takes its folder on the event loop.
    Sorvel::Test::PumpUntil([&] {
        char* folder = getFolder(dialog.GetHandle());
        shown = folder ? wxString::FromUTF8(folder) : wxString();
        release(folder);
        return !shown.empty();
    }, 3000);
    return shown;
}

class CLookIntoFolder : public wxExpectModalBase<wxDirDialog, CLookIntoFolder> {
public:
    CLookIntoFolder(std::vector<std::string>& seen) : m_seen(seen) {}

protected:
    int OnInvoked(wxDirDialog* dialog) const override
    {
        m_seen.push_back(dialog->GetMessage().ToStdString() + " | " + FolderShownBy(*dialog).ToStdString());
        return wxID_CANCEL;
    }

private:
    std::vector<std::string>& m_seen;
};

// The upload dialog answered Upload with its first bank as the source.
class CUploadABank : public wxExpectModalBase<Orsk::Upload::CDialogUpload, CUploadABank> {
protected:
    int OnInvoked(Orsk::Upload::CDialogUpload* dialog) const override
    {
        auto* bank = XRCCTRL(*dialog, "ID_RADIOBUTTON_BANK", wxRadioButton);
        EXPECT_NE(bank, nullptr);
        if (!bank)
            return wxID_CANCEL;
        bank->SetValue(true);
        wxCommandEvent radio(wxEVT_RADIOBUTTON, bank->GetId());
        radio.SetEventObject(bank);
        dialog->GetEventHandler()->ProcessEvent(radio);
        dialog->Hide();
        return Orsk::Upload::CDialogUpload::ANSWER_UPLOAD;
    }
};

class Choosers : public Journey {
protected:
    // Every chooser of the window once, with a file selected, each closed at once; what
    // each opened in.
    std::vector<std::string> LookIntoEveryChooser(CPartitionPage& samples, const Sim::SFileKey& selected)
    {
        std::vector<std::string> seen;
        Select(samples, selected);
        wxTEST_DIALOG(ListCommand(samples, Orsk::FileManager::View::MENU_DOWNLOAD), CLookIntoFile(seen));
        wxTEST_DIALOG(Send("ID_MENUITEM_SOUND_UPLOAD"), Sorvel::Test::CAnswerUpload("journey-choosers-upload-dialog"), CLookIntoFolder(seen));
        wxTEST_DIALOG(Send("ID_MENUITEM_SOUND_UPLOAD"), CUploadABank(), CLookIntoFolder(seen));
        wxTEST_DIALOG(Send("ID_MENUITEM_BACKUP"), CLookIntoFile(seen));
        wxTEST_DIALOG(Send("ID_MENUITEM_RESTORE"), CLookIntoFile(seen));
        // Bundles are made of programs: their choosers open from the program page.
        ShowPartition("Program");
        EXPECT_TRUE(Idle());
        wxTEST_DIALOG(Send("ID_MENUITEM_BUNDLE_UPLOAD"), Sorvel::Test::CAnswerUpload("journey-choosers-upload-dialog"), CLookIntoFile(seen));
        wxTEST_DIALOG(Send("ID_MENUITEM_BUNDLE_DOWNLOAD"), CLookIntoFile(seen));
        ShowPartition("Samp Lib");
        EXPECT_TRUE(Idle());
        wxTEST_DIALOG(Send("ID_MENUITEM_EXPORT"), CLookIntoFolder(seen));
        EXPECT_TRUE(Idle());
        return seen;
    }
    // The choosers that did not open in the folder.
    static std::vector<std::string> NotIn(const std::vector<std::string>& seen, const wxString& folder)
    {
        std::vector<std::string> elsewhere;
        const std::string suffix = " | " + folder.ToStdString();
        for (const std::string& chooser : seen)
            if (chooser.size() < suffix.size() || chooser.compare(chooser.size() - suffix.size(), suffix.size(), suffix) != 0)
                elsewhere.push_back(chooser);
        return elsewhere;
    }
};

// A file brought in from one folder, then a selection written to another: every chooser
// opens where the user went last, and the program keeps that folder for its next start.
TEST_F(Choosers, EveryChooserOpensInTheLastFolderUsed)
{
    m_journey = "choosers";
    // The system's temporary folder is never taken as the user's folder, and this machine's
    // scratch folders lie in it: the program gets a temporary folder of its own.
    wxFileName::Mkdir(m_scratch.Path("temporary"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const CEnvOverride temporary("TMPDIR", std::string(m_scratch.Path("temporary").utf8_str()));
    Open();
    auto device = Connect("brallo4");
    CPartitionPage& samples = ShowPartition("Samp Lib");
    ASSERT_TRUE(Idle());

    const wxString pad = LocalFile("Samp Lib", "Soft Pad");
    const wxString computer = wxFileName(pad).GetPath();
    wxTEST_DIALOG(ListCommand(samples, Orsk::FileManager::View::MENU_DOWNLOAD), CExpectFile(pad));
    ASSERT_TRUE(Idle());
    const Sim::SFileKey soft = FilesOn(*device, "Samp Lib").at("Soft Pad");
    std::vector<std::string> seen = LookIntoEveryChooser(samples, soft);
    EXPECT_EQ(seen.size(), 8u) << testing::PrintToString(seen);
    EXPECT_TRUE(NotIn(seen, computer).empty()) << "not in " << computer << ":\n"
                                               << testing::PrintToString(NotIn(seen, computer));

    // Written out into a folder of another name: that one is the last folder now.
    const wxString written = m_scratch.Path("written out #2");
    ASSERT_TRUE(wxFileName::Mkdir(written, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    Select(samples, soft);
    wxTEST_DIALOG(Send("ID_MENUITEM_SOUND_UPLOAD"), Sorvel::Test::CAnswerUpload("journey-choosers-upload-dialog"),
                  CExpectFolder("Please select the folder where the uploaded files will be placed.", written));
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(wxFileName::FileExists(written + "/Soft Pad." + wxFileName(pad).GetExt()));
    seen = LookIntoEveryChooser(samples, soft);
    EXPECT_TRUE(NotIn(seen, written).empty()) << "not in " << written << ":\n"
                                              << testing::PrintToString(NotIn(seen, written));
    Step("after-choosers");

    // The program keeps it for its next start.
    ASSERT_TRUE(Close());
    ASSERT_TRUE(Sorvel::Test::PumpUntil([&] { return Gone(); }));
    EXPECT_EQ(Sorvel::Test::Config().Read("/Window/WorkingDir"), written);
}

} // namespace
