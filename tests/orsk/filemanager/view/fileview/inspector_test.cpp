/*
 * Drives the inspector, a column of one panel per selected file, over the fixture's partitions.
 * The features set first decide the wording and whether a panel tells what a file uses or what
 * uses it; ShowSelection then fills the panels, which the tests read back through GetShownPanels.
 * Changed features are therefore followed by a new selection in each test. The last test checks
 * the summary sentence alone, without a window.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "orsk/filemanager/view/fileview/filelistsimple.h"
#include "orsk/filemanager/view/fileview/inspector.h"
#include "orsk/filemanager/view/fileview/pnlinfo.h"
#include "tests/orsk/filemanager/view/fileview/viewfixture.h"
#include "tests/support/windowtest.h"

namespace {

using Orsk::FileManager::View::CInspector;
using Orsk::FileManager::View::CPnlInfo;
using Orsk::FileManager::View::SPartitionFeatures;
using Sorvel::Test::CViewFixture;

// Files that carry their own dependencies give "Using ..." summaries. The item noun names the
// selected file, while the singular and plural nouns name what is counted.
SPartitionFeatures Programs()
{
    SPartitionFeatures features;
    features.hasDependencies = true;
    features.itemNoun = "program";
    features.singularNoun = "sound";
    features.pluralNoun = "sounds";
    return features;
}

// With local dependencies the direction turns round: the summary counts the programs that use a
// sample, so the counted nouns are now the programs.
SPartitionFeatures Samples()
{
    SPartitionFeatures features;
    features.localDependencies = true;
    features.itemNoun = "sample";
    features.singularNoun = "program";
    features.pluralNoun = "programs";
    return features;
}

class Inspector : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Inspector", wxDefaultPosition, wxSize(420, 700));
        m_inspector = new CInspector(m_frame, wxID_ANY);
        m_inspector->SetFileManager(&m_fixture.command);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_inspector, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    // Keeps the order of the panels, so comparing with a list of names checks the order as well as
    // the content.
    std::vector<wxString> Names() const
    {
        std::vector<wxString> names;
        for (CPnlInfo* panel : m_inspector->GetShownPanels())
            names.push_back(panel->GetName());
        return names;
    }

    wxFrame* m_frame = nullptr;
    CInspector* m_inspector = nullptr;
    CViewFixture m_fixture;
};

TEST_F(Inspector, AnEmptySelectionNamesTheItemNoun)
{
    m_inspector->SetFeatures(Programs());
    m_inspector->ShowSelection({});
    EXPECT_TRUE(m_inspector->IsNoSelectionShown());
    EXPECT_EQ(m_inspector->GetNoSelectionText(), "No program selected.");
    EXPECT_TRUE(m_inspector->GetShownPanels().empty());
}

TEST_F(Inspector, ShowsEachSelectedFileUpToTheFirstPlaceWithoutOne)
{
    m_inspector->SetFeatures(Programs());
    m_inspector->ShowSelection({{2, 0, 0}, {2, 0, 1}, {2, 0, 2}});
    EXPECT_FALSE(m_inspector->IsNoSelectionShown());
    EXPECT_EQ(Names(), (std::vector<wxString>{"Hall", "Layer", "Strings Pad"}));
    // The second place holds nothing: the later files are not shown.
    m_inspector->ShowSelection({{2, 0, 0}, {2, 0, 7}, {2, 0, 2}});
    EXPECT_EQ(Names(), (std::vector<wxString>{"Hall"}));
    // A name is shown as it is, "&" and all.
    m_fixture.Add({2, 0, 3}, "Bass & Drums", 100);
    m_inspector->ShowSelection({{2, 0, 3}});
    EXPECT_EQ(Names(), (std::vector<wxString>{"Bass & Drums"}));
}

TEST_F(Inspector, ShowsAtMostTenPanelsAndKeepsThemForLaterSelections)
{
    // The fixture already has files at places 0 to 2. Adding 3 to 11 gives twelve neighbours
    // without a gap, so the limit on panels cuts the list and not an empty place.
    for (int location = 3; location < 12; ++location)
        m_fixture.Add({2, 0, location}, "Extra", 100);
    std::vector<CViewFixture::SFileLocation> twelve;
    for (int location = 0; location < 12; ++location)
        twelve.push_back({2, 0, location});
    m_inspector->SetFeatures(Programs());
    m_inspector->ShowSelection(twelve);
    EXPECT_EQ(m_inspector->GetShownPanels().size(), CInspector::kMaxPanels);
    m_inspector->ShowSelection({{2, 0, 2}});
    // After a full inspector a single file must leave one panel showing, with none of the earlier
    // ten still counted as shown.
    EXPECT_EQ(Names(), (std::vector<wxString>{"Strings Pad"}));
}

TEST_F(Inspector, SummarisesWhatAFileUsesOrWhatUsesIt)
{
    m_inspector->SetFeatures(Programs());
    m_inspector->ShowSelection({{2, 0, 0}, {2, 0, 2}});
    ASSERT_EQ(m_inspector->GetShownPanels().size(), 2u);
    EXPECT_EQ(m_inspector->GetShownPanels()[0]->GetSummary(), "Using 3 sounds:");
    EXPECT_EQ(m_inspector->GetShownPanels()[1]->GetSummary(), "Using 1 sound:");

    // The same inspector switches direction: the features go in before the selection, because the
    // panels are worded while it is shown.
    m_inspector->SetFeatures(Samples());
    m_inspector->ShowSelection({{1, 0, 0}, {1, 0, 2}});
    ASSERT_EQ(m_inspector->GetShownPanels().size(), 2u);
    EXPECT_EQ(m_inspector->GetShownPanels()[0]->GetSummary(), "Used by 1 program:");
    EXPECT_EQ(m_inspector->GetShownPanels()[1]->GetSummary(), "Not used by any programs.");
    // The panel with nothing to list also hides its list, leaving only the sentence.
    EXPECT_FALSE(m_inspector->GetShownPanels()[1]->GetList()->IsShown());

    // A partition whose files carry no dependencies and whose users are not worked out.
    m_inspector->SetFeatures(SPartitionFeatures());
    m_inspector->ShowSelection({{0, 0, 0}});
    EXPECT_EQ(m_inspector->GetShownPanels()[0]->GetSummary(), "No information available.");
    m_inspector->SetFeatures(Programs());
    m_inspector->ShowSelection({{2, 0, 0}});
    m_frame->Show();
    m_frame->Layout();
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(m_frame, "inspector").empty());
}

TEST(InspectorSummary, FollowsTheFeaturesAndTheCount)
{
    // A copy of the program features without a plural noun, for the case where the sentence cannot
    // be worded even though the count is known.
    SPartitionFeatures noPlural = Programs();
    noPlural.pluralNoun.clear();
    // Each row gives the inputs and the whole sentence. A count of 1 takes the singular noun, and
    // 0 and 2 take the plural. An error wins over any count, so 3 with an error still gives "No
    // information available.", and so do features with neither direction set.
    struct SCase {
        SPartitionFeatures features;
        bool error;
        int count;
        const char* summary;
    } cases[] = {
        {Programs(), false, 2, "Using 2 sounds:"},
        {Programs(), false, 1, "Using 1 sound:"},
        {Programs(), false, 0, "Not using any sounds."},
        {Programs(), true, 3, "No information available."},
        {noPlural, false, 2, "No information available."},
        {Samples(), false, 1, "Used by 1 program:"},
        {Samples(), false, 3, "Used by 3 programs:"},
        {Samples(), false, 0, "Not used by any programs."},
        {SPartitionFeatures(), false, 4, "No information available."},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CPnlInfo::Summarize(c.features, c.error, c.count), c.summary) << c.summary;
}

} // namespace
