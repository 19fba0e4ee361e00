/*
 * Checks how a CNotebook takes pages out of view and brings them back. The fixture builds a frame
 * with a book of three panels, and the tests hide, show, delete or take pages through it. A hidden
 * page moves from the book's own list to a separate set that remembers its title, and showing it
 * appends it at the end. A counter of page-changed events tells silent changes from announced
 * ones.
 */
#include <map>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "src/notebook.h"

namespace {

class Notebook : public testing::Test {
protected:
    Notebook()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "notebook");
        m_book = new CNotebook;
        m_book->Create(m_frame, 25001);
        for (const char* title : {"Program", "Piano", "Samp Lib"}) {
            auto* page = new wxPanel(m_book);
            m_book->AddPage(page, title);
            m_pages.push_back(page);
        }
        // Bound after the pages are added, so events from filling the book are not counted and
        // m_pageEvents is 0 when a test body starts. Skip lets other handlers of the event run as
        // well.
        m_book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
            ++m_pageEvents;
            event.Skip();
        });
    }
    // The book and its pages go with the frame as its descendants. A hidden page still has the
    // book as its parent, so it is destroyed here too.
    ~Notebook() override { delete m_frame; }

    std::vector<wxString> Titles() const
    {
        std::vector<wxString> titles;
        for (size_t i = 0; i < m_book->GetPageCount(); ++i)
            titles.push_back(m_book->GetPageText(i));
        return titles;
    }

    wxFrame* m_frame;
    CNotebook* m_book;
    std::vector<wxWindow*> m_pages;
    int m_pageEvents = 0;
};

TEST_F(Notebook, IsCreatableByClassName)
{
    // wxWidgets finds the class by its registered name and returns null for a name it does not
    // know.
    wxObject* made = wxCreateDynamicObject("CNotebook");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(wxDynamicCast(made, CNotebookBase), nullptr);
    // Create was not called on this object, so there is no parent to destroy it and the test
    // deletes it itself.
    delete made;
    EXPECT_EQ(m_book->GetId(), 25001);
}

TEST_F(Notebook, AHiddenPageLeavesTheBookAndKeepsItsTitle)
{
    m_book->ShowPage(m_pages[1], false);
    EXPECT_EQ(Titles(), (std::vector<wxString>{"Program", "Samp Lib"}));
    EXPECT_TRUE(m_book->IsPageHidden(m_pages[1]));
    EXPECT_FALSE(m_pages[1]->IsShown());
    EXPECT_EQ(m_pages[1]->GetParent(), m_book);
    // Hiding it again changes nothing.
    m_book->ShowPage(m_pages[1], false);
    EXPECT_EQ(m_book->GetHiddenPages().size(), 1u);
    EXPECT_EQ(m_pageEvents, 0);
}

TEST_F(Notebook, AHiddenPageShownAgainComesBackLastAndSelectedWithPageEvents)
{
    m_book->ShowPage(m_pages[0], false);
    m_book->ShowPage(m_pages[0], true);
    // Hiding index 0 leaves Piano and Samp Lib; showing the page appends it at index 2 rather than
    // at its old place.
    EXPECT_EQ(Titles(), (std::vector<wxString>{"Piano", "Samp Lib", "Program"}));
    EXPECT_EQ(m_book->GetSelection(), 2);
    EXPECT_TRUE(m_pages[0]->IsShown());
    EXPECT_FALSE(m_book->IsPageHidden(m_pages[0]));
    EXPECT_GE(m_pageEvents, 1);
}

TEST_F(Notebook, ShowingAPageInTheBookSelectsItWithoutPageEvents)
{
    m_book->ShowPage(m_pages[2], true);
    EXPECT_EQ(m_book->GetSelection(), 2);
    EXPECT_EQ(m_pageEvents, 0);
    // A window that is no page changes nothing.
    wxPanel stranger(m_frame);
    m_book->ShowPage(&stranger, true);
    m_book->ShowPage(&stranger, false);
    EXPECT_EQ(m_book->GetSelection(), 2);
    EXPECT_EQ(m_book->GetPageCount(), 3u);
}

TEST_F(Notebook, HidingTheSelectedPageLeavesAnotherSelected)
{
    m_book->SetSelection(1);
    m_book->ShowPage(m_pages[1], false);
    EXPECT_EQ(m_book->GetPageCount(), 2u);
    EXPECT_NE(m_book->GetSelection(), wxNOT_FOUND);
}

TEST_F(Notebook, DeletingAllPagesLeavesTheHiddenOnes)
{
    m_book->ShowPage(m_pages[2], false);
    // Program and Piano are destroyed here, so m_pages[0] and m_pages[1] dangle from now on; only
    // m_pages[2] may still be used.
    m_book->DeleteAllPages();
    EXPECT_EQ(m_book->GetPageCount(), 0u);
    EXPECT_TRUE(m_book->IsPageHidden(m_pages[2]));
    m_book->ShowPage(m_pages[2], true);
    EXPECT_EQ(Titles(), (std::vector<wxString>{"Samp Lib"}));
}

TEST_F(Notebook, AHiddenPageComesBackUnselectedWhenAsked)
{
    m_book->SetSelection(0);
    m_book->ShowPage(m_pages[2], false);
    // The third argument asks for the page to come back without being selected, so index 0 keeps
    // the selection.
    m_book->ShowPage(m_pages[2], true, false);
    EXPECT_EQ(Titles().back(), "Samp Lib");
    EXPECT_EQ(m_book->GetSelection(), 0);
    EXPECT_FALSE(m_pages[2]->IsShown()) << "the book shows its selected page only";
}

// A rebuild takes the hidden pages with the others: none is left for a later lookup, and
// the windows are handed over whole.
TEST_F(Notebook, TakingTheHiddenPagesForgetsThem)
{
    m_book->ShowPage(m_pages[2], false);
    const std::map<wxWindow*, wxString> taken = m_book->TakeHiddenPages();
    EXPECT_EQ(taken, (std::map<wxWindow*, wxString>{{m_pages[2], "Samp Lib"}}));
    EXPECT_TRUE(m_book->GetHiddenPages().empty());
    EXPECT_EQ(m_book->GetPageCount(), 2u);
}

} // namespace
