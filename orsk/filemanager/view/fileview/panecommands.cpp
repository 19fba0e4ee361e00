/*
 * Carries out the commands that the file list raises as events. One handler picks the method by
 * event type; the method reads the selection, asks the user where needed, and gives the work to
 * the shared command service, reporting refusals on the status line and, for some commands, in an
 * error box. Questions and dialogs are modal, so the instrument can change while one is open: the
 * methods note the connection before asking and compare it afterwards, before they send locations
 * that belonged to the earlier instrument.
 */
#include "orsk/filemanager/view/fileview/panecommands.h"

#include <algorithm>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/util/depinfo/depinfo.h"
#include "orsk/filemanager/view/fileview/ipanecommand.h"
#include "orsk/filemanager/util/transfercheck/dependencies.h"
#include "orsk/filemanager/util/transfercheck/unreadusers.h"
#include "orsk/filemanager/util/soundtransfer/selectfilestodownload.h"
#include "orsk/filemanager/view/fileview/clookup.h"
#include "orsk/filemanager/view/renamedialog/dlgrename.h"
#include "orsk/filemanager/view/filelistmodel/duplicateplan.h"
#include "orsk/filemanager/view/rename/renamerules.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/filelistselection.h"
#include "orsk/filemanager/view/fileview/filelistevents.h"
#include "orsk/filemanager/view/fileview/ipanehost.h"
#include "orsk/filemanager/view/fileview/spaneservices.h"
#include "orsk/filemanager/view/fileview/librarianevents.h"
#include "orsk/filemanager/view/filelistmodel/librariantexts.h"
#include "orsk/filemanager/view/fileview/panebanks.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/prompt/sameconnection.h"
#include "orsk/prompt/smessage.h"

namespace Orsk::FileManager::View {

CPaneCommands::CPaneCommands(IPaneHost& host, const SPaneServices& services) : m_host(host), m_services(services)
{
    // All these types share one handler. A type added here also needs a branch in OnListCommand:
    // without one the event would count as handled, go no further and do nothing.
    for (const auto& type : {EVT_FILE_LIST_SELECT_IN_INSTRUMENT, EVT_FILE_LIST_DELETE, EVT_FILE_LIST_DELETE_FROM_QUEUE,
                             EVT_FILE_LIST_DOWNLOAD, EVT_FILE_LIST_DUPLICATE, EVT_FILE_LIST_UPLOAD, EVT_FILE_LIST_RENAME,
                             EVT_FILE_LIST_RELINK, EVT_FILE_LIST_RELINK_DEPENDENCY, EVT_FILE_LIST_SUBSTITUTE,
                             EVT_FILE_LIST_REFRESH})
        host.GetWindow().Bind(type, &CPaneCommands::OnListCommand, this);
}

void CPaneCommands::OnListCommand(wxCommandEvent& event)
{
    const wxEventType type = event.GetEventType();
    // Lives until the handler returns, and so spans every dialog a command opens. Methods that can
    // also be called directly take one of their own.
    const CInUse use = m_host.Use();
    if (type == EVT_FILE_LIST_SELECT_IN_INSTRUMENT)
        SelectInInstrument();
    else if (type == EVT_FILE_LIST_DELETE || type == EVT_FILE_LIST_DELETE_FROM_QUEUE)
        DeleteSelection();
    else if (type == EVT_FILE_LIST_DOWNLOAD)
        DownloadWithDialog();
    else if (type == EVT_FILE_LIST_DUPLICATE)
        DuplicateSelection();
    else if (type == EVT_FILE_LIST_UPLOAD)
        UploadSelection();
    else if (type == EVT_FILE_LIST_RENAME)
        RenameSelection();
    else if (type == EVT_FILE_LIST_RELINK)
        m_host.SendUpward(EVT_LIBRARIAN_RELINK, 0);
    else if (type == EVT_FILE_LIST_RELINK_DEPENDENCY)
        m_host.SendUpward(EVT_LIBRARIAN_RELINK_DEPENDENCY, event.GetInt());
    else if (type == EVT_FILE_LIST_SUBSTITUTE)
        m_host.SendUpward(EVT_LIBRARIAN_SUBSTITUTE, 0);
    else if (type == EVT_FILE_LIST_REFRESH) {
        // The only event that travels on: it takes the pane's id, so that handlers further up see
        // the pane as its source, and Skip keeps the search for handlers going. The other branches
        // end the event here, and the relink and substitute ones send a new event upward instead.
        event.SetId(m_host.GetWindow().GetId());
        event.Skip();
    }
}

bool CPaneCommands::StillConnected(const Prompt::CSameConnection& connection, const wxString& text,
                                   const wxString& caption)
{
    // Holds gets the prompt and the texts as well as making the comparison, so callers add only
    // the status line. The caption doubles as its first word: "Delete" gives "Delete cancelled."
    if (connection.Holds(m_services.prompt, text, caption))
        return true;
    m_services.SetStatus(caption + " cancelled.");
    return false;
}

std::vector<CPaneCommands::SFileLocation> CPaneCommands::SelectedFiles() const
{
    std::vector<SFileLocation> locations;
    m_host.GetList().GetSelection().GetSelectedFileLocations(locations);
    return locations;
}

// Counts the locations that other files refer to, and those references in total. With three
// locations referred to by 2, 0 and 1 files, usedCount is 2 and users is 3. The used flag lets the
// caller choose a warning icon over a question mark.
wxString CPaneCommands::DescribeUsage(const std::vector<SFileLocation>& locations, bool& used) const
{
    size_t usedCount = 0;
    size_t users = 0;
    if (m_services.manager != nullptr) {
        for (const SFileLocation& where : locations) {
            std::vector<SFileLocation> referencing;
            // A location whose search does not complete adds to neither count, though it remains
            // part of locations.size() in the text.
            if (Util::FindReferencingFiles(*m_services.manager, where, referencing) != Util::REFERENCES_DONE)
                continue;
            users += referencing.size();
            usedCount += referencing.empty() ? 0 : 1;
        }
    }
    used = usedCount > 0;
    const SPartitionFeatures& features = m_host.GetFeatures();
    return CLibrarianTexts::UsageText(features.itemNoun, features.singularNoun, features.pluralNoun, locations.size(),
                                      usedCount, users);
}

// Returns true only when the command accepted the deletion. An empty selection, a missing service,
// a declined question, a changed instrument and a refusal all give false.
bool CPaneCommands::DeleteSelection()
{
    const CInUse use = m_host.Use();
    const std::vector<SFileLocation> locations = SelectedFiles();
    // Must come before locations.front() below, which needs at least one entry.
    if (locations.empty() || m_services.command == nullptr || m_services.prompt == nullptr)
        return false;
    const SPartitionFeatures& features = m_host.GetFeatures();
    bool queuedOnly = false;
    // The question treats the files as queued only if the list is in queue mode and each selected
    // location holds a file still marked TRANSFER_QUEUED. One file in another state, or one that
    // is no longer found, makes it false for the whole selection.
    if (m_host.GetList().IsQueueMode()) {
        queuedOnly = true;
        for (const SFileLocation& where : locations) {
            const CFile* file = m_host.GetFiles().Find(where);
            queuedOnly = queuedOnly && file != nullptr && file->GetTransferFlag() == CFile::TRANSFER_QUEUED;
        }
    }
    bool used = false;
    // References are searched only where the partition has local dependencies; elsewhere the text
    // stays empty and used stays false, which gives the plain question icon.
    const wxString usage = features.localDependencies ? DescribeUsage(locations, used) : wxString();
    const CFile* first = m_host.GetFiles().Find(locations.front());
    const wxString phrase =
        CLibrarianTexts::DeletePhrase(features.itemNoun, locations.size(), first ? first->GetName() : wxString());

    Prompt::SMessage question;
    question.text = CLibrarianTexts::DeleteQuestion(phrase, queuedOnly, usage, features.itemNoun, features.pluralNoun);
    question.caption = "Delete";
    question.buttons = Prompt::BUTTONS_YES_NO;
    question.noDefault = true;
    question.icon = used ? Prompt::ICON_WARNING : Prompt::ICON_QUESTION;
    // Must be taken before the question opens; taken afterwards, it would describe the new
    // instrument and the comparison would notice nothing.
    const Prompt::CSameConnection connection = m_services.SameConnection();
    if (m_services.prompt->ShowMessage(question) != Prompt::ANSWER_YES) {
        m_services.SetStatus("Delete cancelled.");
        return false;
    }
    // The places asked about are those of the instrument the question was for.
    if (!StillConnected(connection, "The instrument changed while the question was open, so nothing was deleted.",
                        "Delete"))
        return false;
    const ICommand::EResult result = m_services.command->Delete(locations);
    if (result != ICommand::RESULT_SUCCESS) {
        const wxString reason = m_services.command->GetResultText(result);
        m_services.SetStatus(wxString::Format(
            "Delete failed: %s", ICommand::StatusReason(result, m_services.command->GetErrorDetail())));
        // The status line gets the short reason, while the box is built from both the command's
        // detail and the general result text.
        m_services.ShowError(ICommand::BoxText(m_services.command->GetErrorDetail(), reason), "Delete Failed");
        return false;
    }
    return true;
}

// Sends files already chosen to the target and tells the user how it ended. The result is returned
// unchanged, so a caller need not report it again, except that a missing command returns
// RESULT_NOT_CONNECTED without a message.
ICommand::EResult CPaneCommands::DownloadFiles(const SFileLocation& target, const CLocalFileCollection& files)
{
    const CInUse use = m_host.Use();
    if (m_services.command == nullptr)
        return ICommand::RESULT_NOT_CONNECTED;
    const ICommand::EResult result = m_services.command->DownloadFiles(SDownloadTarget(target), files, ICommand::REPLACE_ASK);
    switch (result) {
    case ICommand::RESULT_SUCCESS:
        break;
    // Having nothing to send and being cancelled are not errors, so both get a status line and no
    // box.
    case ICommand::RESULT_UP_TO_DATE:
        m_services.SetStatus("All files already downloaded.");
        break;
    case ICommand::RESULT_CANCELLED:
        m_services.SetStatus("Download cancelled.");
        break;
    default: {
        const wxString reason = m_services.command->GetResultText(result);
        m_services.SetStatus(wxString::Format(
            "Download failed: %s", ICommand::StatusReason(result, m_services.command->GetErrorDetail())));
        m_services.ShowError(ICommand::BoxText(m_services.command->GetErrorDetail(), reason), "Download Failed");
        break;
    }
    }
    return result;
}

ICommand::EResult CPaneCommands::DownloadWithDialog()
{
    const CInUse use = m_host.Use();
    // A location of -1 names no particular place, and a bank of -1 no particular bank. With bank 3
    // shown the target is bank 3, location -1; with all banks shown, or in a single-bank
    // partition, both are -1.
    SFileLocation target(m_host.GetPartitionIndex(),
                         m_host.IsSingleBank() || m_host.IsAllBanksShown() ? -1 : m_host.GetCurrentBank(), -1);
    std::vector<SFileLocation> selected;
    m_host.GetList().GetSelection().GetSelectedLocations(selected);
    // In organize mode the first selected place becomes the exact target. Selecting bank 2,
    // location 5 replaces the bank and the -1 set above.
    if (m_host.IsOrganizeMode() && !selected.empty()) {
        target.bank = selected.front().bank;
        target.location = selected.front().location;
    }
    if (m_services.prompt == nullptr || m_services.manager == nullptr || m_host.ConnectedProduct() == nullptr) {
        m_services.SetStatus(ICommand::ResultText(ICommand::RESULT_NOT_CONNECTED));
        return ICommand::RESULT_NOT_CONNECTED;
    }
    CLocalFileCollection files;
    const Prompt::CSameConnection connection = m_services.SameConnection();
    // Any outcome of the choice other than SELECT_OK ends as a cancel, and no status is set here
    // for it.
    if (Util::SelectFilesToDownload(*m_services.manager, *m_services.prompt, target, files, false, true) != Util::SELECT_OK)
        return ICommand::RESULT_CANCELLED;
    if (!StillConnected(connection, "The instrument changed while the files were chosen, so nothing was downloaded.",
                        "Download"))
        return ICommand::RESULT_CANCELLED;
    // The target was worked out before the dialog, which is why the connection had to be compared
    // first.
    return DownloadFiles(target, files);
}

// Copies the selected files to free places, all of them or none. The places come from
// FindDuplicateDestinations, which gets the size of each bank and the files now present.
void CPaneCommands::DuplicateSelection()
{
    const std::vector<SFileLocation> selection = SelectedFiles();
    if (selection.empty() || m_services.command == nullptr)
        return;
    const Protocol::FileTransfer::SPartitionInfo& info = m_host.GetPartitionInfo();
    std::vector<uint32_t> bankSizes;
    // A negative size counts as 0. Cast directly, -1 would become 4294967295 and the bank would
    // seem to have room without end.
    for (size_t bank = 0; bank < info.RealBankCount(); ++bank)
        bankSizes.push_back(static_cast<uint32_t>(std::max(info.banks[bank].size, 0)));
    const std::vector<SFileLocation> destinations = FindDuplicateDestinations(selection, bankSizes, m_host.GetFiles());
    // Fewer places than files means that some would be left without a copy, so nothing is sent: 5
    // files with 3 places copy none.
    if (destinations.size() < selection.size()) {
        m_services.SetStatus("Duplicate failed: " + info.name + " partition does not contain enough empty locations");
        m_services.ShowError(
            wxString::Format("Duplicate failed since %s partition does not contain enough empty locations.", info.name),
            "Duplicate Failed");
        return;
    }
    const ICommand::EResult result = m_services.command->Copy(selection, destinations);
    if (result != ICommand::RESULT_SUCCESS) {
        const wxString text = "Duplicate failed: " + m_services.command->GetResultText(result);
        m_services.SetStatus("Duplicate failed: " +
                             ICommand::StatusReason(result, m_services.command->GetErrorDetail()));
        // A refusal that explains itself (a file that may not leave its bank) is shown in its words.
        m_services.ShowError(ICommand::BoxText(m_services.command->GetErrorDetail(), text), "Duplicate Failed");
        return;
    }
    if (m_host.IsAllBanksShown())
        return;
    // Entry i of both lists is one file and its copy. If a copy landed in another bank, the pane
    // switches to all banks so that it can be seen. That row is one past the last bank: with 8
    // banks, numbered 0 to 7, it is row 8. One such copy is enough, so the loop ends there.
    for (size_t i = 0; i < selection.size(); ++i) {
        if (destinations[i].bank != selection[i].bank) {
            m_host.GetBanks().SelectBank(static_cast<int>(info.RealBankCount()));
            return;
        }
    }
}

// Fills two parallel lists, where ids[i] belongs to names[i]. The model's categories come first,
// then those that only files carry, each once: a model with 1 and 2 and files in 2, 5 and 5 give
// 1, 2, 5. Without a connected product both stay as they were.
void CPaneCommands::CollectCategories(std::vector<int>& ids, wxArrayString& names) const
{
    const Product::CProductBase* product = m_host.ConnectedProduct();
    if (product == nullptr)
        return;
    for (const auto& entry : product->GetPartition(m_host.GetPartitionInfo().name).GetCategoryList()) {
        ids.push_back(entry.id);
        names.push_back(entry.name);
    }
    for (const auto& [where, file] : m_host.GetFiles()) {
        // Searching the growing list also catches a category added for an earlier file.
        if (std::find(ids.begin(), ids.end(), file->GetCategory()) != ids.end())
            continue;
        ids.push_back(file->GetCategory());
        names.push_back(m_host.GetFeatures().formatter->FormatCategory(static_cast<uint32_t>(file->GetCategory())));
    }
}

// Every dialog of the run is confirmed before anything is sent: a cancel sends nothing.
void CPaneCommands::RenameSelection()
{
    const CInUse use = m_host.Use();
    const std::vector<SFileLocation> selection = SelectedFiles();
    const CPartition* live = m_services.manager == nullptr || !m_host.IsConnected()
                                 ? nullptr
                                 : m_services.manager->GetPartition(m_host.GetPartitionIndex());
    // The methods called below use the manager and the command without testing them, so this test
    // has to stay ahead of them.
    if (selection.empty() || live == nullptr || m_services.command == nullptr) {
        m_services.SetStatus("Rename cancelled.");
        return;
    }
    CLookup lookup(*live);
    SNewNames chosen;
    // The order matters: names are asked for first, and the two checks run only if a name really
    // changed. A run that changes nothing but categories is sent straight away, and one in which
    // no dialog changed anything sends nothing.
    if (AskNewNames(selection, lookup, chosen) && !chosen.locations.empty() &&
        (!chosen.renamesAny || (MayTakeNames(chosen) && MayLoseUnreadUsers())))
        SendNewNames(chosen);
}

// Before the question of programs that will lose the sound: a rename the session refuses
// whatever the answer must not ask first.
bool CPaneCommands::MayTakeNames(const SNewNames& chosen)
{
    wxString refusal;
    // CheckNewNames gets the whole run at once and writes its explanation into refusal. The box
    // shows that text, while the status line keeps to the general one for RESULT_NOT_ALLOWED.
    if (m_services.manager->CheckNewNames(chosen.locations, chosen.names, refusal))
        return true;
    m_services.SetStatus("Unable to rename: " + m_services.command->GetResultText(ICommand::RESULT_NOT_ALLOWED));
    m_services.ShowError(refusal, "Rename Failed");
    return false;
}

// The programs the session cannot read go on naming the old name: the user decides whether
// they may lose the sound.
bool CPaneCommands::MayLoseUnreadUsers()
{
    // With no unread users there is nothing to lose, so the rename goes on without a question.
    if (m_services.prompt == nullptr || !Util::HasUnreadUsers(*m_services.manager, m_host.GetPartitionIndex()))
        return true;
    Prompt::SMessage question;
    question.text = "Programs that play a renamed " + m_host.GetFeatures().itemNoun +
                    " by its name will no longer find it: the instrument does not tell which programs they are.\n\n"
                    "Do you want to rename anyway?";
    question.caption = "Rename";
    question.buttons = Prompt::BUTTONS_YES_NO;
    question.icon = Prompt::ICON_WARNING;
    question.noDefault = true;
    const Prompt::CSameConnection connection = m_services.SameConnection();
    if (m_services.prompt->ShowMessage(question) != Prompt::ANSWER_YES) {
        m_services.SetStatus("Rename cancelled.");
        return false;
    }
    return StillConnected(connection, "The instrument changed while the question was open, so nothing was renamed.",
                          "Rename");
}

// Opens one dialog for each selected file and gathers the confirmed changes in chosen, sending
// nothing itself. False means the run is off, whatever was gathered before: cancelling the third
// dialog drops the first two names as well.
bool CPaneCommands::AskNewNames(const std::vector<SFileLocation>& selection, CLookup& lookup, SNewNames& chosen)
{
    const SPartitionFeatures& features = m_host.GetFeatures();
    int flags = 1;
    // The options keep pointers to these two lists, so they must live until the last dialog has
    // closed. They stay empty where the category cannot be set.
    std::vector<int> categoryIds;
    wxArrayString categoryNames;
    if (features.canSetCategory) {
        CollectCategories(categoryIds, categoryNames);
        flags |= RENAME_CATEGORY;
    }
    if (!features.descriptionFlag2)
        flags |= RENAME_UNIQUE_NAME;
    CDlgRename::SOptions options(&lookup, flags, static_cast<int>(m_host.GetPartitionInfo().maxNameLength));
    options.m_categoryIds = &categoryIds;
    options.m_categoryNames = &categoryNames;

    const Prompt::CSameConnection connection = m_services.SameConnection();
    for (const SFileLocation& where : selection) {
        const CFile* file = m_host.GetFiles().Find(where);
        // The file can be gone by the time its turn comes, and that ends the whole run.
        if (file == nullptr) {
            m_services.SetStatus("Rename cancelled.");
            return false;
        }
        // The dialog is modal: the instrument may change under it and take the file with it.
        const wxString oldName = file->GetName();
        const int32_t oldCategory = file->GetCategory();
        CDlgRename dialog(options, where, oldName, oldCategory);
        if (dialog.ShowModal() != wxID_OK) {
            m_services.SetStatus("Rename cancelled.");
            return false;
        }
        // Confirming without a change adds no entry, so the lists in chosen can be shorter than
        // the selection.
        if (!dialog.IsChanged())
            continue;
        // These three lists run in parallel and are sent together, so each changed file must add
        // one entry to each of them.
        chosen.locations.push_back(where);
        chosen.names.push_back(dialog.GetNewName());
        // Where categories cannot be set, the old one fills the slot and keeps the lists equally
        // long.
        chosen.categories.push_back(features.canSetCategory ? dialog.GetCategory() : oldCategory);
        chosen.renamesAny = chosen.renamesAny || dialog.GetNewName() != oldName;
        // Every dialog of the run shares this lookup. Recording the name lets the next dialog take
        // it into account although the instrument does not have it yet.
        lookup.Rename(where, dialog.GetNewName());
        // Each dialog was modal: the next file, and the names sent, belong to the instrument
        // the first one opened for.
        if (!StillConnected(connection, "The instrument changed while the new name was chosen, so nothing was renamed.",
                            "Rename"))
            return false;
    }
    return true;
}

void CPaneCommands::SendNewNames(const SNewNames& chosen)
{
    // The category bit is set only where the partition allows it; without it, the categories
    // passed along are the files' old ones.
    const int what = m_host.GetFeatures().canSetCategory ? ICommand::PROPS_RENAME | ICommand::PROPS_CATEGORY
                                                         : ICommand::PROPS_RENAME;
    const ICommand::EResult result =
        m_services.command->SetFileProps(what, chosen.locations, chosen.names, chosen.categories);
    if (result != ICommand::RESULT_SUCCESS)
        m_services.SetStatus(wxString::Format("SetCategory failed: %s", m_services.command->GetResultText(result)));
}

void CPaneCommands::SelectInInstrument()
{
    const std::vector<SFileLocation> selection = SelectedFiles();
    // Focus goes to a single location, so an empty or multiple selection is ignored without a
    // message.
    if (selection.size() != 1 || m_services.command == nullptr)
        return;
    const ICommand::EResult result = m_services.command->SetFocus(selection.front());
    if (result != ICommand::RESULT_SUCCESS)
        m_services.SetStatus(wxString::Format("Focus failed: %s", m_services.command->GetResultText(result)));
}

void CPaneCommands::UploadSelection()
{
    const CInUse use = m_host.Use();
    if (m_services.command == nullptr)
        return;
    const ICommand::EResult result = m_services.command->Upload(SelectedFiles());
    // A cancel is the user's own choice and is not reported as a failure.
    if (result != ICommand::RESULT_SUCCESS && result != ICommand::RESULT_CANCELLED)
        m_services.SetStatus(wxString::Format("Upload failed: %s", m_services.command->GetResultText(result)));
}

} // namespace Orsk::FileManager::View
