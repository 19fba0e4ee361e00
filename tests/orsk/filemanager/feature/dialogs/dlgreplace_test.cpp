// The replace feature's dialogs under a virtual X server: their texts, the rows they offer,
// when the action may be taken and what they answer.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include "orsk/filemanager/feature/dialogs/replace/dlgdepselect.h"
#include "orsk/filemanager/feature/dialogs/replace/dlgreplace.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/soundtransfer/sampleconversion.h"
#include "orsk/product/currentproduct.h"
#include "orsk/protocol/filetransfer/file.h"
#include "tests/support/partitionscommand.h"
#include "tests/support/scriptedprompt.h"
#include "tests/support/windowsapp.h"
#include "tests/support/windowtest.h"

using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Feature;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SDepSpec;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

namespace {

// Gives each test the same small instrument: a program "Jazz" that uses the piano "Grand", a
// second piano "Upright" and one sample "Strings". The row counts and locations the tests expect
// follow from these records, so a file added in SetUp changes them.
class ReplaceDialogs : public testing::Test {
protected:
    // The values are partition indexes and must keep the order of the AddPartition calls in SetUp.
    enum EPartition { PROGRAM = 0, PIANO = 1, SAMPLES = 2 };

    void SetUp() override
    {
        ASSERT_EQ(Orsk::Product::SelectProduct(Orsk::Product::SCaps{45, 100, 1, 10, 0}), 0);
        m_command.AddPartition("Program", {SPartitionInfo::FLAG_DEPENDENCIES}, {"1", "2"});
        m_command.AddPartition("Piano", {}, {"Grand", "Upright"});
        m_command.AddPartition("Samp Lib", {}, {"A"});
        Put(PIANO, 0, 0, "Grand");
        Put(PIANO, 0, 1, "Upright");
        Put(SAMPLES, 0, 0, "Strings");
        Put(PROGRAM, 0, 0, "Jazz");
        // "Jazz" gets two dependencies, one present and one with no sound at all. The chooser
        // shows a row for both, which is why its test expects 2 rows although only "Grand" is
        // named.
        SDepSpec piano;
        piano.status = SDepSpec::STATUS_PRESENT;
        piano.partition = PIANO;
        piano.SetName("Grand");
        SDepSpec empty;
        empty.status = SDepSpec::STATUS_NONE;
        m_command.GetPartition(PROGRAM)->SetDependencies({PROGRAM, 0, 0}, CFile::DEPENDENCIES_VALID, {piano, empty});
    }

    // The records differ only in their place and name; the fixed time keeps them the same on every
    // run. A failed ASSERT leaves only this helper, not the SetUp that called it.
    void Put(int partition, int bank, int location, const wxString& name)
    {
        const CFile record(SFileLocation(partition, bank, location), name, 1, 100, Orsk::FileStream::STypeCode("upno"),
                           wxDateTime((time_t)1700000000), 600, 0, 1, 0);
        ASSERT_EQ(m_command.GetPartition(partition)->AddFile(record), 0);
    }

    // The id must name a control of exactly this kind or one derived from it: the cast gives null
    // otherwise, and the result is dereferenced unchecked.
    template <class T> static T& Control(wxWindow& dialog, int id) { return *dynamic_cast<T*>(dialog.FindWindow(id)); }

    // Setting a selection from code raises no event in wxWidgets, so the tests first set the row
    // on the control and then send the event a user's click would have caused. The handler has run
    // when this returns.
    static void Send(wxWindow& dialog, wxEventType type, int id, int selection = -1)
    {
        wxCommandEvent event(type, id);
        event.SetEventObject(dialog.FindWindow(id));
        event.SetInt(selection);
        dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(event);
    }

    Sorvel::Test::CPartitionsCommand m_command;
    Sorvel::Test::CScriptedPrompt m_prompt;
    const Orsk::Codec::SEncoderInfo m_creator = Orsk::FileManager::Util::CreatorOf("Sorvel", 1);
};

} // namespace

// Stands outside the unnamed namespace because it defines a function declared in Sorvel::Test.
// Each call makes a new app and leaves it to the caller.
wxApp* Sorvel::Test::MakeWindowTestApp() { return new Sorvel::Test::CWindowsApp; }

TEST_F(ReplaceDialogs, ARelinkOffersTheSoundsAndAnswersTheOneChosen)
{
    // No list of partitions is given, so the dialog stays with the request's own partition and
    // hides the choice.
    IReplaceDialogs::SRequest request;
    request.partition = PIANO;
    request.mode = IReplaceDialogs::MODE_RELINK_SOUND;
    request.name = "Grand";
    CDlgReplace dialog(nullptr, m_command, m_prompt, m_creator, request);
    EXPECT_EQ(dialog.GetTitle(), "Relink");
    EXPECT_FALSE(Control<wxChoice>(dialog, CDlgReplace::ID_PARTITION).IsShown()) << "only the sound's partition";
    EXPECT_EQ(Control<wxStaticText>(dialog, CDlgReplace::ID_CHOOSE_TEXT).GetLabel(), "Choose new piano:");
    EXPECT_TRUE(Control<wxStaticText>(dialog, CDlgReplace::ID_MESSAGE).GetLabel().StartsWith("This will relink all "));
    wxListBox& files = Control<wxListBox>(dialog, CDlgReplace::ID_FILES);
    ASSERT_EQ(files.GetCount(), 2u);
    EXPECT_FALSE(Control<wxButton>(dialog, CDlgReplace::ID_ACTION).IsEnabled());

    // Row 1 is "Upright", put at bank 0, location 1, so the answer expected below is (PIANO, 0,
    // 1). The action button follows the event, not the bare SetSelection.
    files.SetSelection(1);
    Send(dialog, wxEVT_LISTBOX, CDlgReplace::ID_FILES, 1);
    EXPECT_TRUE(Control<wxButton>(dialog, CDlgReplace::ID_ACTION).IsEnabled());
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&dialog, "replace-relink").empty());
    const IReplaceDialogs::SSelection selection = dialog.GetSelection();
    EXPECT_TRUE(selection.instrumentFile);
    EXPECT_EQ(selection.location, SFileLocation(PIANO, 0, 1));
}

TEST_F(ReplaceDialogs, AChoiceOfPartitionsListsTheOneChosen)
{
    IReplaceDialogs::SRequest request;
    request.partition = PIANO;
    request.mode = IReplaceDialogs::MODE_RELINK_DEPENDENCY;
    request.name = "Grand";
    request.noun = "program";
    // The rows of the choice follow this list: row 0 is the pianos, selected at first because
    // request.partition names them, and row 1 the samples.
    request.partitions = {PIANO, SAMPLES};
    CDlgReplace dialog(nullptr, m_command, m_prompt, m_creator, request);
    wxChoice& partitions = Control<wxChoice>(dialog, CDlgReplace::ID_PARTITION);
    ASSERT_TRUE(partitions.IsShown());
    ASSERT_EQ(partitions.GetCount(), 2u);
    EXPECT_EQ(partitions.GetSelection(), 0);
    partitions.SetSelection(1);
    Send(dialog, wxEVT_CHOICE, CDlgReplace::ID_PARTITION, 1);
    // Choosing the samples fills the list anew: the two pianos give way to the single "Strings",
    // and the noun in the label changes with them.
    EXPECT_EQ(Control<wxListBox>(dialog, CDlgReplace::ID_FILES).GetCount(), 1u);
    EXPECT_EQ(Control<wxStaticText>(dialog, CDlgReplace::ID_CHOOSE_TEXT).GetLabel(), "Choose new sample:");
    EXPECT_EQ(dialog.GetChoice().GetPartition(), SAMPLES);
    // The label is the message wrapped to the dialog's width.
    wxString shown = Control<wxStaticText>(dialog, CDlgReplace::ID_MESSAGE).GetLabel();
    shown.Replace("\n", " ");
    // The sentence draws on both partitions: "program" is the request's noun, "sample" comes from
    // the partition just chosen, and "piano" with "Grand" still describes the sound being
    // replaced.
    EXPECT_EQ(shown, "This will relink the selected program to use the new sample instead of the current piano \"Grand\".");
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&dialog, "replace-relink-dependency").empty());
}

TEST_F(ReplaceDialogs, ASubstituteWaitsForAFile)
{
    IReplaceDialogs::SRequest request;
    request.partition = PIANO;
    request.mode = IReplaceDialogs::MODE_SUBSTITUTE;
    request.name = "Grand";
    CDlgReplace dialog(nullptr, m_command, m_prompt, m_creator, request);
    EXPECT_EQ(dialog.GetTitle(), "Substitute");
    EXPECT_EQ(Control<wxStaticText>(dialog, CDlgReplace::ID_FILE_STATUS).GetLabel(), "No file selected.");
    // A substitute needs a file, and the test picks none, so the action stays disabled and the
    // selection does not claim a file of the instrument.
    EXPECT_FALSE(Control<wxButton>(dialog, CDlgReplace::ID_ACTION).IsEnabled());
    EXPECT_TRUE(Control<wxStaticText>(dialog, CDlgReplace::ID_MESSAGE).GetLabel().StartsWith("This will delete \"Grand\""));
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&dialog, "replace-substitute").empty());
    EXPECT_FALSE(dialog.GetSelection().instrumentFile);
}

TEST_F(ReplaceDialogs, TheDependencyChooserListsAProgramsSounds)
{
    CDlgDepSelect dialog(nullptr, m_command, {PROGRAM, 0, 0});
    EXPECT_EQ(dialog.GetRowCount(), 2u);
    EXPECT_TRUE(Control<wxStaticText>(dialog, CDlgDepSelect::ID_HEADER).GetLabel().StartsWith("This program uses 2 "));
    EXPECT_FALSE(Control<wxButton>(dialog, wxID_OK).IsEnabled());
    // Row 0 is the dependency on "Grand"; OK stays disabled until a row has been chosen.
    Control<wxListBox>(dialog, CDlgDepSelect::ID_DEPENDENCIES).SetSelection(0);
    Send(dialog, wxEVT_LISTBOX, CDlgDepSelect::ID_DEPENDENCIES, 0);
    EXPECT_TRUE(Control<wxButton>(dialog, wxID_OK).IsEnabled());
    EXPECT_EQ(dialog.GetSelectedRow(), 0);
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&dialog, "replace-dependency-chooser").empty());

    // SetUp puts no program at bank 1, location 5. The chooser then opens with no rows and a
    // general header instead of a count.
    CDlgDepSelect missing(nullptr, m_command, {PROGRAM, 1, 5});
    EXPECT_EQ(missing.GetRowCount(), 0u);
    EXPECT_EQ(Control<wxStaticText>(missing, CDlgDepSelect::ID_HEADER).GetLabel(), "Select program to relink:");
}
