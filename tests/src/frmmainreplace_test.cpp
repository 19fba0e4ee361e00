// Substitute, relink and replace from the main window's menus and the pages' events against
// the virtual instrument: the replace feature's dialogs answered as a user does, the result
// checked in the instrument's files.
#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/testing.h>

#include "orsk/filemanager/feature/dialogs/replace/dlgdepselect.h"
#include "orsk/filemanager/feature/dialogs/replace/dlgreplace.h"
#include "orsk/filemanager/feature/replace/replacechoice.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filestream/metadata.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/filemanager/view/fileview/partitionevents.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "src/ipartitionpage.h"
#include "tests/src/mainwindowfixture.h"
#include "tests/src/replaceexpectations.h"
#include "tests/support/containerwriter.h"
#include "tests/support/expectchooser.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/windowtest.h"

namespace {

using Orsk::FileManager::Feature::CDlgReplace;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::CExpectDependency;
using Sorvel::Test::CExpectReplace;
using Sorvel::Test::MainWindowWithInstrument;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;

// The replace dialog's substitute: a sound file from the computer, chosen with its browse
// button (the file chooser that follows is the next expectation).
class CExpectSubstitute : public wxExpectModalBase<CDlgReplace, CExpectSubstitute> {
protected:
    int OnInvoked(CDlgReplace* dialog) const override
    {
        wxCommandEvent browse(wxEVT_BUTTON, CDlgReplace::ID_BROWSE);
        browse.SetEventObject(dialog->FindWindow(CDlgReplace::ID_BROWSE));
        dialog->GetEventHandler()->ProcessEvent(browse);
        EXPECT_TRUE(PumpUntil([&] { return dialog->GetChoice().IsActionEnabled(); }, 10000));
        EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog, "replace-dialog-substitute").empty());
        dialog->Hide();
        return wxID_OK;
    }
};

class MainWindowReplace : public MainWindowWithInstrument {
protected:
    void ConnectPrograms()
    {
        m_device = Connect("brallo4");
        ASSERT_NE(Frame().GetCurrentPage(), nullptr);
        m_programs = Frame().GetCurrentPage()->GetPartitionIndex();
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            for (int i = 0; i < instrument.Content().PartitionCount(); ++i)
                if (instrument.Content().Layout(i).name == "Piano")
                    m_pianos = i;
        });
        ASSERT_GE(m_pianos, 0);
        ASSERT_TRUE(PumpUntil([&] {
            const auto* live = std::as_const(*Frame().GetSession()->GetCommand()).GetPartition(m_programs);
            return live && live->GetFileCount() == 8;
        }));
    }
    // The first dependency of the program at the location, as the instrument holds it.
    Tavik::Protocol::FileTransfer::SDepSpec Dependency(SFileLocation program)
    {
        Tavik::Protocol::FileTransfer::SDepSpec dependency;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            const Sim::SStoredFile* file = instrument.Content().Find(m_programs, {program.bank, program.location});
            if (file && !file->dependencies.empty())
                dependency = file->dependencies.front();
        });
        return dependency;
    }
    // A piano file on the computer of a kind the model keeps in the first piano bank.
    wxString LocalPiano(const wxString& name)
    {
        const Orsk::Product::CFileSpec& spec =
            Orsk::Product::GetProduct()->GetPartition("Piano").GetKinds().GetPrimarySpecs().At(0);
        Sorvel::Test::SContainerFile file;
        file.type = spec.GetType().ToString().ToStdString();
        file.version = std::max(spec.GetMinVersion(), 0);
        const wxString path = m_scratch.Path(name + ".upno");
        for (int kind = 0; kind < 64; ++kind) {
            file.payload = Sorvel::Test::PianoPayload(kind);
            Sorvel::Test::WriteContainer(path, file);
            if (Orsk::FileManager::CLocalFile::Create(path)->GetMetaData()->GetBank() == 0)
                return path;
        }
        ADD_FAILURE() << "no piano kind of the first bank";
        return path;
    }
    // The piano page with the first piano of bank A selected; null without the page.
    IPartitionPage* SelectFirstPiano()
    {
        Frame().SelectPartitionTab(Frame().GetTabRow().FindTabIndex("Piano"));
        IPartitionPage* piano = Frame().GetCurrentPage();
        if (piano != nullptr)
            piano->SelectLocations({{m_pianos, 0, 0}});
        PumpPending();
        return piano;
    }
    // "Concert Grand" gave way to the local "Concert", which the program that played the
    // grand plays now.
    void ExpectSubstituted()
    {
        ASSERT_TRUE(PumpUntil([&] { return Pianos().count("Concert") == 1 && Pianos().count("Concert Grand") == 0; },
                              10000))
            << testing::PrintToString(Pianos()) << " " << Status(0);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(Status(0), "Substitute completed successfully.");
        const auto dependency = Dependency({m_programs, 0, 0});
        EXPECT_EQ(dependency.partition, m_pianos);
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            const Sim::SStoredFile* used = instrument.Content().Find(m_pianos, {dependency.bank, dependency.location});
            ASSERT_NE(used, nullptr);
            EXPECT_EQ(used->name, "Concert");
        });
    }
    // The names of the sounds the instrument holds in its piano partition.
    std::set<std::string> Pianos()
    {
        std::set<std::string> names;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            for (const auto& [key, file] : instrument.Content().Files(m_pianos))
                names.insert(file.name);
        });
        return names;
    }

    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    int m_programs = -1;
    int m_pianos = -1;
    Sorvel::Test::CScratchFolder m_scratch;
};

} // namespace

TEST_F(MainWindowReplace, RelinkFromTheMenuLinksTheProgramToTheChosenSound)
{
    Open();
    ConnectPrograms();
    const SFileLocation grandHall{m_programs, 0, 0};
    ASSERT_EQ(Dependency(grandHall).location, 0);
    Frame().GetCurrentPage()->SelectLocations({grandHall});
    PumpPending();
    wxTEST_DIALOG(Send("ID_MENUITEM_RELINK"), CExpectDependency(0),
                  CExpectReplace("Bright Grand", "replace-dialog-relink"));
    ASSERT_TRUE(PumpUntil([&] { return Dependency(grandHall).bank == 1; }, 10000))
        << Dependency(grandHall).GetName() << " " << Dependency(grandHall).bank << " " << Status(0);
    ASSERT_TRUE(Idle());
    const auto dependency = Dependency(grandHall);
    EXPECT_EQ(dependency.partition, m_pianos);
    EXPECT_EQ(dependency.location, 0) << "Bright Grand is the first piano of the second bank";
}

TEST_F(MainWindowReplace, ThePagesRelinkOfADependencyRowAsksOnlyForTheSound)
{
    Open();
    ConnectPrograms();
    const SFileLocation grandHall{m_programs, 0, 0};
    IPartitionPage* page = Frame().GetCurrentPage();
    page->SelectLocations({grandHall});
    PumpPending();
    // The inspector's row of the program's piano: no question which dependency.
    wxCommandEvent relink(Orsk::FileManager::View::EVT_PARTITION_RELINK);
    relink.SetInt(0);
    relink.SetEventObject(page->GetWindow());
    wxTEST_DIALOG(page->GetWindow()->GetEventHandler()->ProcessEvent(relink),
                  CExpectReplace("Felt Piano", "replace-dialog-relink-row"));
    ASSERT_TRUE(PumpUntil([&] { return Dependency(grandHall).bank == 1 && Dependency(grandHall).location == 1; }, 10000))
        << Status(0);
    ASSERT_TRUE(Idle());
}

TEST_F(MainWindowReplace, SubstituteFromTheMenuPutsTheChosenFileInPlaceOfTheSound)
{
    Open();
    ConnectPrograms();
    const wxString concert = LocalPiano("Concert");
    IPartitionPage* piano = SelectFirstPiano();
    ASSERT_NE(piano, nullptr);
    wxTEST_DIALOG(Send("ID_MENUITEM_REPLACE"), CExpectSubstitute(), Sorvel::Test::CExpectFile(concert));
    ExpectSubstituted();
}

TEST_F(MainWindowReplace, AFileDroppedOnASoundReplacesIt)
{
    Open();
    ConnectPrograms();
    const wxString concert = LocalPiano("Concert");
    IPartitionPage* piano = SelectFirstPiano();
    ASSERT_NE(piano, nullptr);
    wxCommandEvent replace(Orsk::FileManager::View::EVT_PARTITION_REPLACE_WITH_FILE);
    replace.SetString(concert);
    replace.SetEventObject(piano->GetWindow());
    piano->GetWindow()->GetEventHandler()->ProcessEvent(replace);
    ExpectSubstituted();
}

// Four programs selected and relinked from the menu: the row chosen on the first is relinked
// in every one of them, and nothing else on the instrument changes.
TEST_F(MainWindowReplace, RelinkOfFourSelectedProgramsRelinksEveryOne)
{
    Open();
    ConnectPrograms();
    const std::vector<SFileLocation> four{
        {m_programs, 0, 0}, {m_programs, 0, 1}, {m_programs, 0, 2}, {m_programs, 0, 3}};
    const SFileLocation brightGrand{m_pianos, 1, 0};
    // What the instrument must hold afterwards: the same store, each of the four programs'
    // first sound pointed at the bright grand, by place or by name as the entry names it.
    std::optional<Sim::CInstrumentContent> expected;
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        expected.emplace(instrument.Content());
        const Sim::SStoredFile* bright = instrument.Content().Find(m_pianos, {brightGrand.bank, brightGrand.location});
        ASSERT_NE(bright, nullptr);
        ASSERT_EQ(bright->name, "Bright Grand");
        for (const SFileLocation& program : four)
            expected->Change(m_programs, {program.bank, program.location}, [&](Sim::SStoredFile& file) {
                ASSERT_FALSE(file.dependencies.empty()) << file.name;
                auto& entry = file.dependencies.front();
                entry.partition = m_pianos;
                entry.status = Tavik::Protocol::FileTransfer::SDepSpec::STATUS_PRESENT;
                if (entry.depType == Tavik::Protocol::FileTransfer::SDepSpec::DEP_BY_LOCATION) {
                    entry.bank = brightGrand.bank;
                    entry.location = brightGrand.location;
                } else {
                    entry.SetName(bright->name.c_str());
                }
            });
    });
    ASSERT_TRUE(expected);

    Frame().GetCurrentPage()->SelectLocations(four);
    PumpPending();
    ASSERT_EQ(Frame().GetCurrentPage()->GetSelection().size(), 4u);
    Sorvel::Test::SaveScreenshot(&Frame(), "relink-four-programs-selected");
    wxTEST_DIALOG(Send("ID_MENUITEM_RELINK"), CExpectDependency(0),
                  CExpectReplace("Bright Grand", "replace-dialog-relink-four"));
    ASSERT_TRUE(PumpUntil([&] { return Status(0) == "Relink completed successfully."; }, 10000)) << Status(0);
    ASSERT_TRUE(Idle());
    Sorvel::Test::SaveScreenshot(&Frame(), "relink-four-programs-relinked");
    EXPECT_SAME_INSTRUMENT(Sorvel::Test::Snapshot(*expected), Sorvel::Test::Snapshot(*m_device));
}
