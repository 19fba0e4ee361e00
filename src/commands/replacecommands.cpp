/*
 * Carries the current page's selection to the session's replacing operations; without a session or
 * a selection nothing happens. Substitute and replace with a file act on the first selected place,
 * while both kinds of relink pass on the whole selection. Menu, toolbar and page events share a
 * handler where the action is the same. The last two page events have their own, because they
 * bring the row or the file with them.
 */
#include "src/commands/replacecommands.h"

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filemanager/view/fileview/partitionevents.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanel.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "src/instrumentsession.h"
#include "src/ipartitionpage.h"
#include "src/soundlibrarypanes.h"

using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

// The current page's selection; empty without a page.
std::vector<SFileLocation> CurrentSelection(const ICommandHost& host)
{
    // The caller gets a vector of its own, so the places stay as they were when the command came,
    // even if the page's selection changes during the operation.
    const IPartitionPage* page = host.GetCurrentPage();
    return page ? page->GetSelection() : std::vector<SFileLocation>();
}

} // namespace

CReplaceCommands::CReplaceCommands(ICommandHost& host, int substituteTool, int relinkTool) : CWindowCommand(host)
{
    using namespace Orsk::FileManager::View;
    BindMenu("ID_MENUITEM_REPLACE", &CReplaceCommands::OnSubstitute);
    BindTool(substituteTool, &CReplaceCommands::OnSubstitute);
    BindPageEvent(EVT_PARTITION_SUBSTITUTE, &CReplaceCommands::OnSubstitute);
    BindMenu("ID_MENUITEM_RELINK", &CReplaceCommands::OnRelink);
    BindTool(relinkTool, &CReplaceCommands::OnRelink);
    // The page's substitute with a choice is the same command as Relink in the menu. The page's
    // own relink is a different one, which takes its target from the event.
    BindPageEvent(EVT_PARTITION_SUBSTITUTE_WITH_CHOICE, &CReplaceCommands::OnRelink);
    BindPageEvent(EVT_PARTITION_RELINK, &CReplaceCommands::OnPageRelink);
    BindPageEvent(EVT_PARTITION_REPLACE_WITH_FILE, &CReplaceCommands::OnPageReplaceWithFile);
}

void CReplaceCommands::OnSubstitute(wxCommandEvent&)
{
    // The check mark alone decides: while it is set the page's selection is not used, even if no
    // panes are found.
    if (Host().IsMenuChecked("ID_MENUITEM_SOUND_LIBRARY")) {
        if (CSoundLibraryPanes* panes = Host().GetSoundLibraryPanes())
            panes->GetPanel()->Substitute();
        return;
    }
    const std::vector<SFileLocation> selection = CurrentSelection(Host());
    if (IInstrumentSession* session = Host().GetSession(); session && !selection.empty())
        session->Substitute(selection.front());
}

void CReplaceCommands::OnRelink(wxCommandEvent&)
{
    const std::vector<SFileLocation> selection = CurrentSelection(Host());
    IInstrumentSession* session = Host().GetSession();
    if (!session || selection.empty())
        return;
    // Every selected program is relinked, not only the first.
    session->SubstituteWithChoice(selection);
    // A substitution changes the sound the inspector shows: the selection status and the
    // inspector are refreshed when the operation ends.
    const Orsk::Product::CProductBase* product = Orsk::Product::GetProduct();
    // The partition of the first selected place stands for the whole selection. Nothing is read
    // again unless the inspector is switched on and that partition is flagged as one for sounds.
    if (Host().IsMenuChecked("ID_MENUITEM_INSPECTOR") && product &&
        product->GetPartitionByIndex(static_cast<unsigned>(selection.front().partition)).GetFlags().soundPartition)
        Host().ReselectAfterOperation();
}

void CReplaceCommands::OnPageRelink(wxCommandEvent& event)
{
    const std::vector<SFileLocation> selection = CurrentSelection(Host());
    if (IInstrumentSession* session = Host().GetSession(); session && !selection.empty())
        session->Relink(selection, static_cast<unsigned>(event.GetInt()));
}

void CReplaceCommands::OnPageReplaceWithFile(wxCommandEvent& event)
{
    const std::vector<SFileLocation> selection = CurrentSelection(Host());
    // The event's string names the file, which is wrapped as a local file for the session.
    if (IInstrumentSession* session = Host().GetSession(); session && !selection.empty())
        session->ReplaceWithFile(selection.front(), Orsk::FileManager::CLocalFile::Create(event.GetString()));
}
