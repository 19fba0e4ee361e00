// The file commands of a librarian pane. Each queues work through the command interface
// and answers at once; what the instrument then does comes back as notifications.
#include <wx/dir.h>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/depinfo/depinfo.h"
#include "orsk/fileview/filelistselection.h"
#include "orsk/transfercheck/dependencies.h"
#include "orsk/soundtransfer/sampleconversion.h"
#include "orsk/soundtransfer/selectfilestodownload.h"
#include "orsk/soundtransfer/transcodehelper.h"
#include "orsk/fileview/clookup.h"
#include "orsk/viewctrls/dlgrename.h"
#include "orsk/filelistmodel/duplicateplan.h"
#include "orsk/filestream/metadata.h"
#include "orsk/viewlogic/renamerules.h"
#include "orsk/fileview/filelistctrl.h"
#include "orsk/fileview/librarianctrl.h"
#include "orsk/fileview/librarianevents.h"
#include "orsk/filelistmodel/librariantexts.h"
#include "orsk/fileview/pendinglocalfiles.h"
#include "orsk/application/application.h"
#include "orsk/filesystem/tempfolder.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/prompt/sfilechoice.h"
#include "orsk/prompt/smessage.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/zip/ziparchive.h"
#include "programconverter/service/programconverter.h"

namespace Orsk::FileManager::View {

Codec::SEncoderInfo CLibrarianCtrl::ApplicationCreator()
{
    // Without an application object a fixed name and build 0 are used, so files can still be given
    // a creator.
    const CApplication* application = CApplication::Get();
    return Util::CreatorOf(application ? application->GetName() : wxString("Sorvel"),
                           application ? application->GetBuild() : 0);
}

std::vector<CLibrarianCtrl::SFileLocation> CLibrarianCtrl::SelectedFiles() const
{
    std::vector<SFileLocation> locations;
    m_list->GetSelection().GetSelectedFileLocations(locations);
    return locations;
}

// Adds up how many of the files are used and by how many others. Three files with 2, 0 and 1 users
// give usedCount 2 and users 3. A user that refers to two of the files counts twice. Without a
// manager both stay 0 and used is false.
wxString CLibrarianCtrl::DescribeUsage(const std::vector<SFileLocation>& locations, bool& used) const
{
    size_t usedCount = 0;
    size_t users = 0;
    if (m_services.manager != nullptr) {
        for (const SFileLocation& where : locations) {
            std::vector<SFileLocation> referencing;
            // A file whose search did not finish adds nothing to the counts, but it is still part
            // of the total passed to the text.
            if (Util::FindReferencingFiles(*m_services.manager, where, referencing) != Util::REFERENCES_DONE)
                continue;
            users += referencing.size();
            usedCount += referencing.empty() ? 0 : 1;
        }
    }
    used = usedCount > 0;
    return CLibrarianTexts::UsageText(m_features.itemNoun, m_features.pluralNoun, locations.size(), usedCount, users);
}

// Returns true once the command interface has accepted the deletion, not when the files are gone
// from the instrument. An empty selection or a missing service gives false without a message, and
// a refusal by the user or the command is reported in the status.
bool CLibrarianCtrl::DeleteSelection()
{
    const std::vector<SFileLocation> locations = SelectedFiles();
    if (locations.empty() || m_services.command == nullptr || m_services.prompt == nullptr)
        return false;
    // Stays true only in queue mode and only if every selected file is found and still waiting.
    // One file that is missing or carries another flag makes the question speak of a normal
    // delete.
    bool queuedOnly = false;
    if (m_list->IsQueueMode()) {
        queuedOnly = true;
        for (const SFileLocation& where : locations) {
            const CFile* file = m_files.Find(where);
            queuedOnly = queuedOnly && file != nullptr && file->GetTransferFlag() == CFile::TRANSFER_QUEUED;
        }
    }
    bool used = false;
    // The search for users runs only where the product has local dependencies. Elsewhere the usage
    // text is empty and used stays false, which also keeps the question icon.
    const wxString usage = m_features.localDependencies ? DescribeUsage(locations, used) : wxString();
    const CFile* first = m_files.Find(locations.front());
    const wxString phrase =
        CLibrarianTexts::DeletePhrase(m_features.itemNoun, locations.size(), first ? first->GetName() : wxString());

    Prompt::SMessage question;
    question.text = CLibrarianTexts::DeleteQuestion(phrase, queuedOnly, usage, m_features.itemNoun, m_features.pluralNoun);
    question.caption = "Delete";
    question.buttons = Prompt::BUTTONS_YES_NO;
    question.noDefault = true;
    question.icon = used ? Prompt::ICON_WARNING : Prompt::ICON_QUESTION;
    // Any answer other than Yes cancels, including a closed box.
    if (m_services.prompt->ShowMessage(question) != Prompt::ANSWER_YES) {
        m_services.SetStatus("Delete cancelled.");
        return false;
    }
    const ICommand::EResult result = m_services.command->Delete(locations);
    if (result != ICommand::RESULT_SUCCESS) {
        const wxString reason = m_services.command->GetResultText(result);
        m_services.SetStatus(wxString::Format("Delete failed: %s", reason));
        m_services.ShowError(ICommand::BoxText(m_services.command->GetErrorDetail(), reason), "Delete Failed");
        return false;
    }
    return true;
}

// Hands the files to the command interface and reports the outcome. Being up to date or cancelled
// is not treated as a failure: it sets the status without an error box. The result is returned
// unchanged, so callers can tell these cases from success. Without a command interface nothing is
// shown here.
ICommand::EResult CLibrarianCtrl::DownloadFiles(const SFileLocation& target, const CLocalFileCollection& files)
{
    if (m_services.command == nullptr)
        return ICommand::RESULT_NOT_CONNECTED;
    const ICommand::EResult result = m_services.command->DownloadFiles(SDownloadTarget(target), files, ICommand::REPLACE_ASK);
    switch (result) {
    case ICommand::RESULT_SUCCESS:
        break;
    case ICommand::RESULT_UP_TO_DATE:
        m_services.SetStatus("All files already downloaded.");
        break;
    case ICommand::RESULT_CANCELLED:
        m_services.SetStatus("Download cancelled.");
        break;
    default: {
        const wxString reason = m_services.command->GetResultText(result);
        m_services.SetStatus(wxString::Format("Download failed: %s", reason));
        m_services.ShowError(ICommand::BoxText(m_services.command->GetErrorDetail(), reason), "Download Failed");
        break;
    }
    }
    return result;
}

ICommand::EResult CLibrarianCtrl::DownloadWithDialog()
{
    // A bank of -1 names no particular bank and a location of -1 no particular place. That is the
    // starting point when the product has one bank or all banks are shown.
    SFileLocation target(m_partition, IsSingleBank() || IsAllBanksShown() ? -1 : m_currentBank, -1);
    std::vector<SFileLocation> selected;
    m_list->GetSelection().GetSelectedLocations(selected);
    // In organize mode the first selected row decides bank and location. Without organize mode the
    // selection has no influence on the target.
    if (m_organize && !selected.empty()) {
        target.bank = selected.front().bank;
        target.location = selected.front().location;
    }
    if (m_services.prompt == nullptr || m_services.manager == nullptr || ConnectedProduct() == nullptr) {
        m_services.SetStatus(ICommand::ResultText(ICommand::RESULT_NOT_CONNECTED));
        return ICommand::RESULT_NOT_CONNECTED;
    }
    CLocalFileCollection files;
    if (Util::SelectFilesToDownload(*m_services.manager, *m_services.prompt, target, files, false, true) != Util::SELECT_OK)
        return ICommand::RESULT_CANCELLED;
    return DownloadFiles(target, files);
}

// Drops the unpack folders that nobody reads from any more. Each entry keeps its own pointer to
// the files, so a file is shared as long as someone else holds it too. With three files of which
// one is still queued the folder stays; when that one is let go, the next call removes it. An
// entry without files goes as well.
void CLibrarianCtrl::ReleaseUnpackFolders()
{
    std::erase_if(m_unpackFolders, [](const SUnpackFolder& unpacked) {
        return std::none_of(unpacked.files.begin(), unpacked.files.end(),
                            [](const CLocalFilePtr& file) { return file.IsShared(); });
    });
}

// Replaces the archive in the collection by its unpacked files. On failure the collection is left
// as it was, and the new folder disappears with its local owner.
bool CLibrarianCtrl::UnzipArchive(CLocalFileCollection& files)
{
    m_services.SetStatus("Unzipping...");
    ReleaseUnpackFolders();
    // Earlier folders whose files are still queued stay: each goes when its last reader has.
    auto folder = std::make_unique<FileSystem::CTempFolder>(FileSystem::CTempFolder::Mode_RemoveWithOwner);
    // The path is read from the collection here, before Clear below empties it.
    Zip::CZipArchive archive(files.At(0)->GetFullPath(), this);
    if (!folder->IsOk() || archive.Extract(folder->GetPath()) != Zip::CZipArchive::Result_Done) {
        m_services.SetStatus("Unzip failed: Archive extraction error");
        return false;
    }
    m_services.SetStatus(wxString());
    files.Clear();
    // The mark keeps ProcessLocalFiles from taking the unpacked tree for a folder the user
    // dropped.
    files.SetExtracted(true);
    files.AddPath(folder->GetPath(), CLocalFileCollection::ADD_TREE);
    // The folder is removed together with its owner, so ownership must move into m_unpackFolders.
    // Left in the local variable, it would be deleted on return, before the files have been read.
    SUnpackFolder unpacked{std::move(folder), {}};
    for (const CLocalFilePtr& file : files)
        unpacked.files.push_back(file);
    m_unpackFolders.push_back(std::move(unpacked));
    return true;
}

// The pane keeps ownership of the helper and the caller gets a plain pointer, which is null
// without a prompt. A busy helper is returned as it is, since replacing it would destroy a
// conversion that is still running.
Util::CTranscodeHelper* CLibrarianCtrl::Transcoder()
{
    if (m_services.prompt == nullptr)
        return nullptr;
    // A helper collects the files of every conversion it ran: each drop starts afresh.
    if (!m_transcoder || !m_transcoder->IsBusy())
        m_transcoder = std::make_unique<Util::CTranscodeHelper>(this, *m_services.prompt, ApplicationCreator());
    return m_transcoder.get();
}

// Takes local files through unpacking, program conversion and sample conversion to the download.
// The caller gets fallback when the files were handed on, a substitution was chosen or a
// conversion is running. It gets 1 when not connected, when unpacking fails or when the download
// does not go through, 5 when a conversion was cancelled or declined, and 0 when the transcoder
// reports another result.
int CLibrarianCtrl::ProcessLocalFiles(const SFileLocation& target, CLocalFileCollection& files, int fallback)
{
    SendUpward(EVT_LIBRARIAN_ACTIVATED, 0);
    const Product::CProductBase* product = ConnectedProduct();
    if (product == nullptr || m_services.command == nullptr) {
        m_services.SetStatus(ICommand::ResultText(ICommand::RESULT_NOT_CONNECTED));
        return 1;
    }
    // Only an archive dropped alone is unpacked, whatever the case of its extension. After that
    // files holds the contents and the steps below treat them like files dropped directly.
    if (files.Size() == 1 && files.At(0)->GetExt().IsSameAs("zip", false) && !UnzipArchive(files))
        return 1;
    // A dropped folder goes to the bank download as a folder chosen there does: its dialog
    // converts older programs and samples on the way.
    if (files.IsFromPath() && !files.IsExtracted()) {
        CPendingLocalFiles::Get().Replace(files);
        const int result = DownloadOrSubstitute(target, files, fallback);
        // The library step follows whatever the download returned, and the files are added one by
        // one only when SyncLocalFiles returns 0.
        if (m_services.library != nullptr && m_services.library->SyncLocalFiles() == 0)
            m_services.library->AddDroppedFiles(files);
        return result;
    }

    // Program files of older models are converted on the way; the converted ones join the
    // others.
    programConverter::CProgramConverter& converter = programConverter::CProgramConverter::GetInstance();
    const int productId = Product::GetProductId();
    CLocalFileCollection toConvert;
    CLocalFileCollection plain;
    // Splits the files into those the converter accepts for this product and the rest. The
    // converter is given plain as its output, so from there on plain is the collection that
    // counts.
    for (const CLocalFilePtr& file : files) {
        if (converter.IsSourceExtension(productId, file->GetExt()))
            toConvert.Add(file);
        else
            plain.Add(file);
    }
    // A result of 0 or 1 carries on; anything higher ends the whole drop, including the files that
    // needed no conversion.
    if (toConvert.Size() > 0 &&
        converter.ConvertFiles(product->GetPartition(m_info.name).GetItemNoun(), productId, toConvert, plain) > 1) {
        m_services.SetStatus("Conversion cancelled.");
        return 5;
    }

    CPendingLocalFiles& pending = CPendingLocalFiles::Get();
    pending.Replace(plain);
    // The loop goes over the source files because the test needs their original extension, which
    // the converted files in plain need not have.
    for (const CLocalFilePtr& file : toConvert) {
        const wxString extension = file->GetExt();
        // A bundle converted without its sounds needs them back at once.
        if (converter.IsBundleSource(productId, extension) && !converter.IsBundleOptionOff(productId, extension))
            pending.SetRestoreWithoutAsking(true);
    }

    Util::CTranscodeHelper* transcoder = Transcoder();
    // Without a transcoder the files count as needing no conversion. That is also why the default
    // case below can use the pointer: it is reached only when ConvertIfNeeded has run.
    const Util::ITranscodeHelper::EResult conversion =
        transcoder == nullptr ? Util::ITranscodeHelper::RESULT_NOT_NEEDED : transcoder->ConvertIfNeeded(plain, false);
    switch (conversion) {
    case Util::ITranscodeHelper::RESULT_NOT_NEEDED: {
        const int result = DownloadOrSubstitute(target, plain, fallback);
        if (m_services.library != nullptr && m_services.library->SyncLocalFiles() == 0)
            m_services.library->AddDroppedFiles(plain);
        return result;
    }
    case Util::ITranscodeHelper::RESULT_STARTED:
        // Nothing more is dropped on the pane until the converted files have gone in.
        Disable();
        // The conversion runs on after this returns, so the target is kept for
        // OnTranscodeFinished, which enables the pane again and carries on with the download.
        m_conversionTarget = target;
        return fallback;
    case Util::ITranscodeHelper::RESULT_DECLINED:
        return 5;
    default:
        m_services.SetStatus(transcoder->GetResultText());
        return 0;
    }
}

// Second half of a drop whose samples had to be converted. The pane is enabled before the result
// is looked at, because otherwise a failed conversion would leave it disabled. The target is the
// one stored by ProcessLocalFiles.
void CLibrarianCtrl::OnTranscodeFinished(Util::ITranscodeHelper::EResult result, CLocalFileCollection* files)
{
    Enable();
    if (result != Util::ITranscodeHelper::RESULT_SUCCESS || files == nullptr) {
        m_services.SetStatus("An error occurred: File convert failed!");
        return;
    }
    DownloadOrSubstitute(m_conversionTarget, *files, 1);
}

// Last step of every drop: offers a substitution first and downloads if that was not chosen. When
// it was chosen, the replace event has already been sent, so nothing is downloaded here and the
// caller sees success.
int CLibrarianCtrl::DownloadOrSubstitute(const SFileLocation& target, const CLocalFileCollection& files, int fallback)
{
    switch (OfferSubstitute(target, files)) {
    case SUBSTITUTE_CHOSEN:
        return fallback;
    case SUBSTITUTE_CANCELLED:
        return 1;
    case SUBSTITUTE_DOWNLOAD:
        break;
    }
    SFileLocation where = target;
    // Without organize mode the user does not decide the exact place. A drop on bank 2, location
    // 17 is sent as bank 2, location -1, and as bank -1 when all banks are shown or modelFlag5 is
    // set.
    if (!m_organize) {
        if (IsAllBanksShown() || where.bank < 0 || m_features.modelFlag5)
            where.bank = -1;
        where.location = -1;
    }
    return DownloadFiles(where, files) == ICommand::RESULT_SUCCESS ? fallback : 1;
}

// Asks whether one dropped file should take the place of the file it was dropped on. The question
// needs local dependencies, organize mode, a definite location and exactly one file. Wherever a
// condition fails or a lookup gives no answer the result is a plain download, so the user is not
// asked something that cannot be carried out.
CLibrarianCtrl::ESubstituteAnswer CLibrarianCtrl::OfferSubstitute(const SFileLocation& target,
                                                                  const CLocalFileCollection& files)
{
    if (!m_features.localDependencies || !m_organize || target.location < 0 || files.Size() != 1 ||
        m_services.prompt == nullptr || m_services.manager == nullptr)
        return SUBSTITUTE_DOWNLOAD;
    // True for a location past the end of a real bank: in a bank of size 100 the last regular
    // location is 99, and 100 is beyond. An empty location inside the bank needs no substitution,
    // but one beyond it is still asked about, with the name shown as unknown.
    const bool beyond = target.bank >= 0 && static_cast<size_t>(target.bank) < m_info.RealBankCount() &&
                        target.location >= m_info.banks[static_cast<size_t>(target.bank)].size;
    const CFile* occupant = m_files.Find(target);
    if (occupant == nullptr && !beyond)
        return SUBSTITUTE_DOWNLOAD;
    const Product::CProductBase* product = ConnectedProduct();
    const FileStream::CMetaData* local = files.At(0)->GetMetaData();
    if (product == nullptr || local == nullptr)
        return SUBSTITUTE_DOWNLOAD;
    const Product::SPartition& partition = product->GetPartition(m_info.name);
    // A file of a type this partition does not accept cannot stand in for the occupant, so no
    // substitution is offered.
    if (partition.CheckTypeCode(local->GetType()) != Product::SPartition::CHECK_ACCEPTED)
        return SUBSTITUTE_DOWNLOAD;
    std::vector<SFileLocation> users;
    if (Util::FindReferencingFiles(*m_services.manager, target, users) != Util::REFERENCES_DONE)
        return SUBSTITUTE_DOWNLOAD;

    const wxString item = partition.GetItemNoun();
    const wxString plural = partition.GetPluralNounAlt();
    const wxString instrumentName = occupant == nullptr ? wxString("(Unknown)") : occupant->GetName();
    const wxString localName = files.At(0)->GetName();
    Prompt::SMessage question;
    if (!users.empty())
        question.text = "The " + item + " \"" + instrumentName + "\" is used by " + wxString::Format("%zu", users.size()) +
                        " " + plural + ".\n\nPress Substitute to replace it with \"" + localName + "\", and relink the " +
                        plural + " to use the new " + item + " instead.";
    else
        question.text = "The " + item + " \"" + instrumentName + "\" is currently unused.\n\nDo you wish to replace this " +
                        item + " with \"" + localName + "\"?";
    question.caption = "Substitute";
    question.buttons = Prompt::BUTTONS_YES_NO_CANCEL;
    question.icon = Prompt::ICON_QUESTION;
    question.yesLabel = "Substitute";
    question.noLabel = "Just Download";
    switch (m_services.prompt->ShowMessage(question)) {
    case Prompt::ANSWER_YES: {
        // The event carries the path of the new file but not the place to replace, so the target
        // is selected before the event is sent. ProcessEvent runs the handler before this method
        // returns.
        SelectLocations({target});
        wxCommandEvent replace(EVT_LIBRARIAN_REPLACE_WITH_FILE, GetId());
        replace.SetString(files.At(0)->GetFullPath());
        replace.SetEventObject(this);
        GetEventHandler()->ProcessEvent(replace);
        return SUBSTITUTE_CHOSEN;
    }
    case Prompt::ANSWER_NO:
        return SUBSTITUTE_DOWNLOAD;
    // Cancel and any other answer stop the drop altogether, whereas No goes on to the normal
    // download.
    default:
        return SUBSTITUTE_CANCELLED;
    }
}

// Copies the selected files to empty locations of the same partition. It is all or nothing: if
// there are fewer free places than files, nothing is copied and the user is told.
void CLibrarianCtrl::DuplicateSelection()
{
    const std::vector<SFileLocation> selection = SelectedFiles();
    if (selection.empty() || m_services.command == nullptr)
        return;
    // Only the real banks are listed, and a negative size counts as 0, so such a bank offers no
    // room. Without the clamp the conversion to unsigned would turn it into a huge bank.
    std::vector<uint32_t> bankSizes;
    for (size_t bank = 0; bank < m_info.RealBankCount(); ++bank)
        bankSizes.push_back(static_cast<uint32_t>(std::max(m_info.banks[bank].size, 0)));
    const std::vector<SFileLocation> destinations = FindDuplicateDestinations(selection, bankSizes, m_files);
    if (destinations.size() < selection.size()) {
        m_services.SetStatus("Duplicate failed: " + m_info.name + " partition does not contain enough empty locations");
        m_services.ShowError(wxString::Format("Duplicate failed since %s partition does not contain enough empty locations.",
                                   m_info.name),
                  "Duplicate Failed");
        return;
    }
    const ICommand::EResult result = m_services.command->Copy(selection, destinations);
    if (result != ICommand::RESULT_SUCCESS) {
        const wxString text = "Duplicate failed: " + m_services.command->GetResultText(result);
        m_services.SetStatus(text);
        m_services.ShowError(text, "Duplicate Failed");
        return;
    }
    if (IsAllBanksShown())
        return;
    // Source and destination are paired by index, which the size check above makes valid. As soon
    // as one copy lands in another bank, the index after the last real bank is selected: with four
    // real banks, numbered 0 to 3, that is 4. If all copies stay in their banks the view does not
    // change.
    for (size_t i = 0; i < selection.size(); ++i) {
        if (destinations[i].bank != selection[i].bank) {
            SelectBank(static_cast<int>(m_info.RealBankCount()));
            return;
        }
    }
}

// Fills two parallel lists, where names[i] belongs to ids[i]. The product's categories come first,
// followed by those found only on files, so that a file with an unlisted category can still show
// it. With product ids 0, 1, 2 and files in 2, 7, 7 the result is 0, 1, 2, 7.
void CLibrarianCtrl::CollectCategories(std::vector<int>& ids, wxArrayString& names) const
{
    const Product::CProductBase* product = ConnectedProduct();
    if (product == nullptr)
        return;
    for (const auto& entry : product->GetPartition(m_info.name).GetCategoryList()) {
        ids.push_back(entry.id);
        names.push_back(entry.name);
    }
    for (const auto& [where, file] : m_files) {
        if (std::find(ids.begin(), ids.end(), file->GetCategory()) != ids.end())
            continue;
        ids.push_back(file->GetCategory());
        names.push_back(m_features.formatter->FormatCategory(static_cast<uint32_t>(file->GetCategory())));
    }
}

// Every dialog of the run is confirmed before anything is sent: a cancel sends nothing.
void CLibrarianCtrl::RenameSelection()
{
    const std::vector<SFileLocation> selection = SelectedFiles();
    // The partition is taken from the manager only while connected. A null here ends the rename
    // before any dialog opens.
    const CPartition* live =
        m_services.manager == nullptr || !m_connected ? nullptr : m_services.manager->GetPartition(m_partition);
    if (selection.empty() || live == nullptr || m_services.command == nullptr) {
        m_services.SetStatus("Rename cancelled.");
        return;
    }
    CLookup lookup(*live);
    int flags = 1;
    std::vector<int> categoryIds;
    wxArrayString categoryNames;
    if (m_features.canSetCategory) {
        CollectCategories(categoryIds, categoryNames);
        flags |= RENAME_CATEGORY;
    }
    if (!m_features.descriptionFlag2)
        flags |= RENAME_UNIQUE_NAME;
    // The options keep pointers to the lookup and to the two category lists, so these locals must
    // outlive all the dialogs below.
    CDlgRename::SOptions options(&lookup, flags, static_cast<int>(m_info.maxNameLength));
    options.m_categoryIds = &categoryIds;
    options.m_categoryNames = &categoryNames;

    ICommand::Locations locations;
    wxArrayString names;
    std::vector<int32_t> categories;
    for (const SFileLocation& where : selection) {
        const CFile* file = m_files.Find(where);
        // The file may no longer be there although its row was selected. The whole run then ends,
        // as it does when a dialog is cancelled.
        if (file == nullptr) {
            m_services.SetStatus("Rename cancelled.");
            return;
        }
        CDlgRename dialog(options, where, file->GetName(), file->GetCategory());
        if (dialog.ShowModal() != wxID_OK) {
            m_services.SetStatus("Rename cancelled.");
            return;
        }
        // The three lists are parallel and must grow together, since SetFileProps matches them by
        // index.
        locations.push_back(where);
        names.push_back(dialog.GetNewName());
        categories.push_back(m_features.canSetCategory ? dialog.GetCategory() : file->GetCategory());
        // Enters the new name in the lookup before the next dialog opens, so that later dialogs
        // work with the names given earlier in this run and not with those still on the
        // instrument.
        lookup.Rename(where, dialog.GetNewName());
    }
    // The category is named as a change only where the product can set it. The category list is
    // filled in either case and then holds the files' present values.
    const int what = m_features.canSetCategory ? ICommand::PROPS_RENAME | ICommand::PROPS_CATEGORY : ICommand::PROPS_RENAME;
    const ICommand::EResult result = m_services.command->SetFileProps(what, locations, names, categories);
    if (result != ICommand::RESULT_SUCCESS)
        m_services.SetStatus(wxString::Format("SetCategory failed: %s", m_services.command->GetResultText(result)));
}

// The instrument can focus one file at a time, so with none or several selected nothing happens
// and no message appears.
void CLibrarianCtrl::SelectInInstrument()
{
    const std::vector<SFileLocation> selection = SelectedFiles();
    if (selection.size() != 1 || m_services.command == nullptr)
        return;
    const ICommand::EResult result = m_services.command->SetFocus(selection.front());
    if (result != ICommand::RESULT_SUCCESS)
        m_services.SetStatus(wxString::Format("Focus failed: %s", m_services.command->GetResultText(result)));
}

void CLibrarianCtrl::UploadSelection()
{
    if (m_services.command == nullptr)
        return;
    const ICommand::EResult result = m_services.command->Upload(SelectedFiles());
    // A cancelled upload is the user's own choice and leaves the status text alone; other failures
    // are reported there without an error box.
    if (result != ICommand::RESULT_SUCCESS && result != ICommand::RESULT_CANCELLED)
        m_services.SetStatus(wxString::Format("Upload failed: %s", m_services.command->GetResultText(result)));
}

} // namespace Orsk::FileManager::View
