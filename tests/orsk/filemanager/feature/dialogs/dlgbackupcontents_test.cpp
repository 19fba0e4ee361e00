// The restore's confirmation under a virtual X server: its texts, the details and expand
// toggles, the answers, and the tree of an unpacked archive.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/testing.h>

#include "orsk/filemanager/feature/backup/backupcontents.h"
#include "orsk/filemanager/feature/dialogs/backup/dlgbackupcontents.h"
#include "orsk/filemanager/feature/dialogs/backup/treectrlbackup.h"
#include "tests/support/eventpump.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/windowsapp.h"
#include "tests/support/windowtest.h"

using Orsk::FileManager::Feature::CBackupContents;
using Orsk::FileManager::Feature::CDlgBackupContents;
using Orsk::FileManager::View::EIcon;
using Sorvel::Test::CScratchFolder;

namespace {

// The dialog shown modally by the code under test, handed to the test's script.
class CExpectContents : public wxExpectModalBase<CDlgBackupContents, CExpectContents> {
public:
    // The script takes the dialog under test, so one expectation class serves any sequence of
    // checks.
    explicit CExpectContents(std::function<int(CDlgBackupContents&)> user) : m_user(std::move(user)) {}

protected:
    // wxTEST_DIALOG calls this from inside ShowModal, and the id the script returns becomes
    // ShowModal's result. The override is const because the base declares it so; the script may
    // still change the dialog and whatever it captured.
    int OnInvoked(CDlgBackupContents* dialog) const override { return m_user(*dialog); }

private:
    std::function<int(CDlgBackupContents&)> m_user;
};

// Sends the event straight to the control's handler, from where a command event climbs to the
// dialog. ProcessEvent is synchronous, so the handlers have run when this returns and the caller
// can check the result at once. The id must exist in the dialog, since FindWindow's result is used
// unchecked.
void Click(CDlgBackupContents& dialog, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
}

wxString Label(CDlgBackupContents& dialog, int id) { return dialog.FindWindow(id)->GetLabel(); }

// The labels of every item below the hidden root, depth first, indented by level.
std::vector<std::string> Rows(wxTreeCtrl& tree)
{
    std::vector<std::string> rows;
    // A std::function rather than auto, because the lambda has to call itself by name.
    std::function<void(const wxTreeItemId&, int)> walk = [&](const wxTreeItemId& parent, int depth) {
        // Each level has its own cookie, so walking a child's subtree does not disturb the
        // enumeration of its siblings.
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree.GetFirstChild(parent, cookie); item.IsOk(); item = tree.GetNextChild(parent, cookie)) {
            // Two spaces per level, the text, then the item's image index: a file two levels below
            // its partition reads "    Concert Grand #6".
            rows.push_back(std::string(depth * 2, ' ') + tree.GetItemText(item).ToStdString() + " #" +
                           std::to_string(tree.GetItemImage(item)));
            walk(item, depth + 1);
        }
    };
    walk(tree.GetRootItem(), 0);
    return rows;
}

class BackupContentsDialogTest : public testing::Test {
protected:
    BackupContentsDialogTest()
    {
        // The files hold only placeholder text, so the expected tree rests on their paths.
        m_folder.Write("meta.xml", "<backup/>");
        m_folder.Write("Piano/Bank A/Concert Grand.upno", "x");
        m_folder.Write("Piano/Bank B/Felt Piano.upno", "x");
        m_folder.Write("Program/program/Grand Hall.ub4p", "x");
        m_folder.Write("Foreign/Bank/Thing.xyz", "x");
    }

    CBackupContents Contents() const
    {
        return CBackupContents(m_folder.GetPath(), [](const wxString& name) -> std::optional<EIcon> {
            // No icon stands for a partition the lookup does not know; the test then expects image
            // 2 on that folder and on everything below it.
            if (name == "Foreign")
                return std::nullopt;
            return name == "Piano" ? Orsk::FileManager::View::ICON_PIANO : Orsk::FileManager::View::ICON_PROGRAM;
        });
    }

    CScratchFolder m_folder;
};

} // namespace

// Defined with its qualified name outside the unnamed namespace, because it implements a function
// Sorvel::Test already declares.
wxApp* Sorvel::Test::MakeWindowTestApp() { return new Sorvel::Test::CWindowsApp; }

TEST_F(BackupContentsDialogTest, ShowsTheArchiveAndTogglesItsDetails)
{
    // Declared before the dialog, so it outlives it.
    const CBackupContents contents = Contents();
    CDlgBackupContents dialog(nullptr, "/home/user/Backup 2026-12-12.ub4b", contents);
    // Shown without a modal loop, so the test goes on in line; pumping the pending events lets the
    // window settle before its size is taken as the compact one.
    dialog.Show();
    Sorvel::Test::PumpPending();
    EXPECT_EQ(dialog.GetTitle(), "Restore");
    const wxSize compact = dialog.GetSize();
    EXPECT_FALSE(dialog.GetTree()->IsShown());
    EXPECT_EQ(Label(dialog, CDlgBackupContents::ID_DETAILS), "Show Details >>");
    EXPECT_EQ(Label(dialog, wxID_OK), "Restore");

    // The tree is already filled while hidden. meta.xml has no row, file extensions are dropped,
    // and "Program/program/Grand Hall.ub4p" appears directly under Program, without a row for the
    // inner folder.
    EXPECT_EQ(Rows(*dialog.GetTree()), (std::vector<std::string>{
                                           "Foreign #2", "  Bank #2", "    Thing #2",
                                           "Piano #4", "  Bank A #4", "    Concert Grand #6", "  Bank B #4",
                                           "    Felt Piano #6", "Program #4", "  Grand Hall #10"}));

    Click(dialog, CDlgBackupContents::ID_DETAILS);
    EXPECT_TRUE(dialog.GetTree()->IsShown());
    EXPECT_TRUE(dialog.FindWindow(CDlgBackupContents::ID_EXPAND)->IsShown());
    EXPECT_EQ(Label(dialog, CDlgBackupContents::ID_DETAILS), "Hide Details <<");
    EXPECT_GT(dialog.GetSize().y, compact.y);

    Click(dialog, CDlgBackupContents::ID_EXPAND);
    EXPECT_EQ(Label(dialog, CDlgBackupContents::ID_EXPAND), "Collapse");
    wxTreeItemIdValue cookie;
    // The first row, "Foreign", stands for the whole tree. The same item id is used again after
    // collapsing, so the toggle must not rebuild the items.
    const wxTreeItemId first = dialog.GetTree()->GetFirstChild(dialog.GetTree()->GetRootItem(), cookie);
    EXPECT_TRUE(dialog.GetTree()->IsExpanded(first));
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&dialog, "backup-contents-details").empty());
    Click(dialog, CDlgBackupContents::ID_EXPAND);
    EXPECT_EQ(Label(dialog, CDlgBackupContents::ID_EXPAND), "Expand");
    EXPECT_FALSE(dialog.GetTree()->IsExpanded(first));

    Click(dialog, CDlgBackupContents::ID_DETAILS);
    EXPECT_FALSE(dialog.GetTree()->IsShown());
    EXPECT_EQ(Label(dialog, CDlgBackupContents::ID_DETAILS), "Show Details >>");
    EXPECT_EQ(dialog.GetSize(), compact) << "hiding the details returns to the compact size";
    dialog.Hide();
}

TEST_F(BackupContentsDialogTest, AnswersOkOnlyForRestore)
{
    struct SCase {
        int button;
        int answer;
    };
    for (const SCase c : {SCase{wxID_OK, wxID_OK}, SCase{wxID_CANCEL, wxID_CANCEL}}) {
        SCOPED_TRACE(c.button);
        const CBackupContents contents = Contents();
        CDlgBackupContents dialog(nullptr, "/a/Backup.ub4b", contents);
        // No button has the id -1, so an answer that was never assigned fails the comparison.
        int answer = -1;
        wxTEST_DIALOG(answer = dialog.ShowModal(), CExpectContents([&](CDlgBackupContents& shown) {
                          // One picture is enough, as both cases show the same dialog.
                          if (c.button == wxID_OK) {
                              EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&shown, "backup-contents").empty());
                          }
                          return c.button;
                      }));
        EXPECT_EQ(answer, c.answer);
    }
}
