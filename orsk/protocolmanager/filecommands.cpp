/*
 * Turns the file operations asked of the session into requests for the instrument: a command
 * checks its arguments, asks the user what is still open and hands a request object to m_posting.
 * Downloads go furthest: DownloadFiles settles feature, partition and bank, Download compares with
 * what the instrument holds, then posts. The instrument may go away while a question is up, so
 * answers are tied to the connection they were asked on. Commands share m_errorDetail, the working
 * folder and m_bankPlaces, whose expectations are set before a post and cleared when it fails.
 */
#include "orsk/protocolmanager/filecommands.h"

#include <algorithm>

#include <wx/dir.h>
#include <wx/filename.h>

#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filemanager/filesession/filemanager.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/tempfolder.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/progress/iprogress.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/prompt/sameconnection.h"
#include "orsk/protocolmanager/commandsession.h"
#include "orsk/protocolmanager/icallback.h"
#include "orsk/protocolmanager/protocolclients.h"
#include "orsk/protocolmanager/requestqueue/ftentries.h"
#include "orsk/protocolmanager/requestqueue/requestqueue.h"
#include "orsk/protocolmanager/requestqueue/uientries.h"
#include "orsk/filemanager/util/transfercheck/downloadchecks.h"
#include "orsk/filemanager/util/transfercheck/filecompare.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/uimanager/uimanager.h"
#include "orsk/widget/records/sfilefilter.h"
#include "programconverter/service/programconverter.h"

namespace Orsk::ProtocolManager {

using FileManager::CLocalFileCollection;
using FileManager::SDownloadTarget;

namespace {

// Many commands begin by putting this text into m_errorDetail, so that the detail of an earlier
// command is not taken for theirs.
const wxString kNoErrorDetail = wxS("No detailed error information available.");
const wxString kNotReady = wxS("Instrument is not ready");
const wxString kChangedWhileFolderChosen = wxS("The instrument changed while the folder was chosen, so nothing was uploaded.");

// A download's checks, places and comparisons were made against the instrument connected
// when it began; once a question has been answered they hold for that connection only.
bool StillPlannedOn(const Prompt::CSameConnection& connection, wxString& detail)
{
    if (connection.Holds())
        return true;
    detail = wxS("The instrument was disconnected while the download waited for an answer, so nothing was downloaded.");
    return false;
}

// A download that ends before anything is posted takes back the text its preparation
// showed, so that nothing seems to be under way; the caller reports the outcome in its own
// words.
FileManager::ICommand::EResult WithdrawDownload(ICallback& window, FileManager::ICommand::EResult result,
                                                bool synchronous)
{
    // PrepareDownload shows no status text for a synchronous run, so there is none to take back,
    // and the text now in the field belongs to other work.
    if (!synchronous)
        window.SetStatusText(wxEmptyString, ICallback::kActivityField);
    return result;
}

bool HoldsAnything(const wxString& folder)
{
    // The directory must be open before it can be searched, hence the order. A folder that cannot
    // be opened counts as holding nothing.
    const wxDir dir(folder);
    return dir.IsOpened() && (dir.HasFiles() || dir.HasSubDirs());
}

// What the partition is asked to take of a folder for the bank download. Its dialog
// converts the programs of older models before anything is sent, so a program that becomes
// a kind the partition takes is no reason to refuse the folder.
CLocalFileCollection AsBankDownloadSendsThem(const Product::SPartition& model, const CLocalFileCollection& files)
{
    // Returns only the files that must be accepted as they are. Those whose converted form the
    // partition takes are left out, so a folder of nothing but such programs gives an empty
    // collection.
    const programConverter::CProgramConverter& converter = programConverter::CProgramConverter::GetInstance();
    const int productId = Product::GetProductId();
    CLocalFileCollection checked;
    for (const FileManager::CLocalFilePtr& file : files) {
        // An empty extension counts as "not converted", and the file stays in the check under its
        // own kind.
        const wxString converted = converter.GetTargetExtension(productId, file->GetExt());
        const bool taken = !converted.empty() && (model.GetFlags().acceptsAnyKind ||
                                                  model.GetKinds().CheckExtension(converted) == Product::SPartition::CHECK_ACCEPTED);
        // Of three files, two of which convert to an accepted kind, only the third is left for
        // CheckDownload to judge.
        if (!taken)
            checked.Add(file);
    }
    return checked;
}

} // namespace

// m_featureDrops receives *this while this object is still being built, so its constructor must do
// no more than keep the reference.
CFileCommands::CFileCommands(ICommandSession& session, const SServices& services)
    : m_session(session),
      m_services(services),
      m_posting({session, services.clients, m_errorDetail}),
      m_featureDrops({session, *this, services.features, services.progress, services.prompt})
{
}

// Asked of the session at each use and not kept, since the file manager may be gone after a
// dialog. Null stands for no instrument.
FileManager::CFileManager* CFileCommands::Files() const { return m_session.GetFileManager(); }

std::optional<unsigned> CFileCommands::GetConnectionSerial() const
{
    // An empty optional keeps "no instrument" apart from every serial number, so losing the
    // connection shows as a change too.
    if (!Files())
        return std::nullopt;
    return m_session.GetConnectionSerial();
}

Prompt::CSameConnection CFileCommands::SameConnection() const
{
    // The lambda holds this object and not a serial, so that the connection can be asked for again
    // later. The result must therefore not outlive this object.
    return Prompt::CSameConnection([this] { return GetConnectionSerial(); });
}

// --- ICommand -------------------------------------------------------------------------------

CFileCommands::EResult CFileCommands::AddCallback(int partition, FileManager::ICallback* callback)
{
    return m_session.AddListener(partition, callback);
}

// Files dropped on or chosen for a partition: a single bundle or backup archive starts its
// feature; files the partition does not take go to the first other partition that takes
// them all, unless the user named a location; a folder may go through the bank dialog.
CFileCommands::EResult CFileCommands::DownloadFiles(const SDownloadTarget& target, const CLocalFileCollection& files,
                                          EReplace replace)
{
    m_errorDetail = kNoErrorDetail;
    if (!Files())
        return RESULT_NOT_CONNECTED;
    SDownloadTarget where = FileManager::Util::NormalizeTarget(*this, target);
    // Success here says that a feature took the file over, not that anything was transferred.
    if (files.Size() == 1 && m_featureDrops.OfferToFeature(where, files.At(0)))
        return RESULT_SUCCESS;

    // The mask alone is not enough: IsEnabled is already true before the features of a connection
    // are made, so the feature itself is asked for as well.
    const bool toBank = files.IsFromPath() && m_services.features.IsEnabled(CFeatureHandler::FEATURE_BANK) &&
                        m_services.features.GetFeature(CFeatureHandler::FEATURE_BANK);
    wxString text;
    if (!CheckDownload(where.location.partition,
                       toBank ? AsBankDownloadSendsThem(FileManager::Util::ModelPartition(*this, where.location.partition), files)
                              : files,
                       text)) {
        // Kept for the two refusals below. When another partition takes the files and the download
        // goes on, PrepareDownload sets the detail back.
        m_errorDetail = text;
        if (where.location.location != -1)
            return RESULT_WRONG_TYPE;
        int other = -1;
        // The search starts at partition 0 wherever the target was: with target 2, and both 1 and
        // 3 taking the files, 1 is chosen. The whole collection is checked, convertible programs
        // included, so files are only diverted to a partition that takes them unconverted.
        for (int index = 0; index < GetPartitionCount() && other < 0; ++index) {
            const FileManager::CPartition* live = GetPartition(index);
            // Why a candidate refuses is dropped; the user is told why the partition first asked
            // for did.
            wxString ignored;
            if (index != where.location.partition && live &&
                !live->GetInfo().HasFlag(Protocol::FileTransfer::SPartitionInfo::FLAG_FREE_FORM) &&
                FileManager::Util::CheckExtensions(*this, index, files, ignored))
                other = index;
        }
        if (other < 0)
            return RESULT_WRONG_TYPE;
        where.location = SFileLocation(other, -1, -1);
        // The bank and slot belonged to the old partition and were reset with it. The display
        // follows, because the files will not arrive where the user put them.
        m_services.progress.ShowPartition(other, -1);
    }

    CLocalFileCollection chosen = files;
    // toBank still holds after a change of partition, so the dialog is then shown for the new one.
    // When the feature answers false there is nothing left to send here, and as nothing failed the
    // command ends with success.
    if (toBank) {
        // The feature refuses an answer given about another instrument than the one now.
        if (!m_services.features.DownloadBank(chosen, where.location))
            return RESULT_SUCCESS;
        where.location.bank = m_services.features.GetSelectedBank();
        chosen = m_services.features.GetBankFiles();
    }
    // Sorted before the two ways part, so that m_bankPlaces and the request start from the same
    // order.
    chosen.Sort(CLocalFileCollection::SORT_BY_LOCATION);
    if (!toBank)
        return Download(where, chosen, replace);
    // This must come before Download, which uses IsExpecting to tell a bank download from a plain
    // replacement and would otherwise note the losses a second time.
    m_bankPlaces.Expect(*this, where.location.partition, where.location.bank, chosen,
                        m_services.features.GetBankSourceFiles());
    where.checkedEnd = true;
    const EResult result = Download(where, chosen, replace);
    // Cancelled and up to date count here too. Expectations left standing would make the next
    // plain download believe that its own were already noted.
    if (result != RESULT_SUCCESS)
        m_bankPlaces.Clear();
    return result;
}

// The common start of Download and DownloadBank. On failure it has already withdrawn its status
// text; after success that is the caller's duty on each way out before the post. Through
// synchronous it tells the caller how the request has to be posted.
CFileCommands::EResult CFileCommands::PrepareDownload(const wxString& status, const SDownloadTarget& target,
                                            const CLocalFileCollection& files, bool& synchronous)
{
    m_errorDetail = kNoErrorDetail;
    if (!Files())
        return RESULT_NOT_CONNECTED;
    // Noted before the checks run, so that the test after them can tell whether the instrument
    // changed meanwhile.
    const Prompt::CSameConnection connection = SameConnection();
    synchronous = m_posting.RunsSynchronously();
    if (!synchronous)
        m_services.window.SetStatusText(status, ProtocolManager::ICallback::kActivityField);
    wxString text;
    if (const EResult checked = Files()->GetCollectionChecks().Check(files, target, text);
        checked != RESULT_SUCCESS) {
        m_errorDetail = text;
        return WithdrawDownload(m_services.window, checked, synchronous);
    }
    if (!StillPlannedOn(connection, m_errorDetail))
        return WithdrawDownload(m_services.window, RESULT_NOT_CONNECTED, synchronous);
    // While a feature is active the files may lie where the feature put them, so their folder does
    // not replace the one the user last worked in.
    if (!m_services.features.IsAnyActive())
        SetWorkingFolder(files.GetCommonFolder().GetPath());
    return RESULT_SUCCESS;
}

// Identical files are not sent again. Asked to, the user sees what is left out and may
// stop while something would still be sent.
CFileCommands::EResult CFileCommands::CompareWithInstrument(const SDownloadTarget& target, CLocalFileCollection& files,
                                                  EReplace replace, const Prompt::CSameConnection& connection)
{
    const FileManager::CPartition* live = GetPartition(target.location.partition);
    // Without a live partition there is nothing to compare with; the collection stays whole and
    // the caller sends all of it.
    if (!live)
        return RESULT_SUCCESS;
    CLocalFileCollection download;
    CLocalFileCollection changed;
    FileManager::Util::SCmpRes compared;
    const EResult result = FileManager::Util::CmpFiles(*live, files, download, changed, replace, &compared,
                                                       m_services.prompt, &connection, target.location);
    // Called only for the text it leaves in the detail; the result is known already.
    if (result == RESULT_NOT_CONNECTED)
        StillPlannedOn(connection, m_errorDetail);
    // Up to date is let through at first, so that a user who is asked still sees the message that
    // everything was left out. It is returned after the message.
    if (result != RESULT_SUCCESS && result != RESULT_UP_TO_DATE)
        return result;
    // With five files of which three remain to be sent, the box offers OK and Cancel; with none
    // remaining, only OK. A single file that CmpFiles has already asked about gets no second box.
    if (replace == REPLACE_ASK && download.Size() < files.Size() &&
        !(files.Size() == 1 && compared.asked)) {
        Prompt::SMessage message;
        message.text = compared.message;
        message.caption = "Download";
        message.icon = Prompt::ICON_INFORMATION;
        message.buttons = download.Size() > 0 ? Prompt::BUTTONS_OK_CANCEL : Prompt::BUTTONS_OK;
        if (m_services.prompt.ShowMessage(message) != Prompt::ANSWER_OK)
            return RESULT_CANCELLED;
    }
    // Only up to date can arrive here as something other than success. The caller's collection is
    // then left as it was, and nothing is posted.
    if (result != RESULT_SUCCESS)
        return result;
    files = download;
    return RESULT_SUCCESS;
}

CFileCommands::EResult CFileCommands::Download(const SDownloadTarget& target, const CLocalFileCollection& files,
                                     EReplace replace)
{
    bool synchronous = false;
    // The condition relies on RESULT_SUCCESS being zero: any other value is returned at once.
    if (const EResult prepared = PrepareDownload("Preparing download...", target, files, synchronous))
        return prepared;
    // PrepareDownload has just confirmed the connection it noted itself; this one covers the
    // questions of the comparison.
    const Prompt::CSameConnection connection = SameConnection();
    CLocalFileCollection chosen = files;
    if (replace == REPLACE_CHANGED || replace == REPLACE_ASK) {
        if (const EResult compared = CompareWithInstrument(target, chosen, replace, connection))
            return WithdrawDownload(m_services.window, compared, synchronous);
        // The comparison has settled which files go, so the request gets a mode that replaces
        // files of the same name without raising the question again. Other modes are passed on
        // unchanged.
        replace = REPLACE_SAME_NAME;
    }
    // Tested again because the summary box of the comparison may have been up since the last test,
    // and the target's numbers mean something only on the instrument they were chosen for.
    if (!StillPlannedOn(connection, m_errorDetail))
        return WithdrawDownload(m_services.window, RESULT_NOT_CONNECTED, synchronous);
    // The files of the names sent are deleted before their replacements are written: a run
    // the user started that stops between the two names what the instrument lost. A bank
    // download expects its own losses already, and a feature reports its own.
    const bool replacing = !synchronous && !m_bankPlaces.IsExpecting() && !m_services.features.IsAnyActive();
    // This has to happen before the post, while the files to be replaced are still on the
    // instrument. It is given the reduced collection, so that identical files which are not sent
    // are not expected as losses.
    if (replacing)
        m_bankPlaces.ExpectReplacing(*this, target.location.partition, chosen);
    const EResult result =
        m_posting.Post(std::make_unique<CFTReqDownload>(Files(), target, chosen, replace), synchronous);
    // Only expectations set in this method are cleared here. Those of a bank download belong to
    // DownloadFiles, which clears them itself.
    if (replacing && result != RESULT_SUCCESS)
        m_bankPlaces.Clear();
    return result;
}

CFileCommands::EResult CFileCommands::Upload(const Locations& locations, EBankFolder bankFolder, const wxString& folder)
{
    m_errorDetail = kNoErrorDetail;
    if (locations.empty()) {
        m_errorDetail = "Internal Error: Nothing to upload.";
        return RESULT_ARGUMENT_ERROR;
    }
    wxString target = folder;
    if (target.empty()) {
        // Only a folder dialog can let the connection change here, so a call that names its folder
        // needs no such test.
        const Prompt::CSameConnection connection = SameConnection();
        Prompt::SFolderChoice choice;
        choice.title = "Please select the folder where the uploaded files will be placed.";
        choice.folder = m_workingFolder;
        choice.mustExist = false;
        if (!m_services.prompt.ChooseFolder(choice, target))
            return RESULT_CANCELLED;
        // The locations were picked on the instrument connected when the dialog opened; on another
        // one the same numbers would name other files.
        if (!connection.Holds(&m_services.prompt, kChangedWhileFolderChosen, "Upload"))
            return RESULT_CANCELLED;
    }
    // The dialog also accepts a folder that does not exist yet. The upload still goes there, but
    // SetWorkingFolder ignores it and the remembered folder stays.
    if (!m_services.features.IsAnyActive())
        SetWorkingFolder(target);
    return m_posting.PostConditional(std::make_unique<CFTReqUpload>(Files(), locations, target, bankFolder));
}

CFileCommands::EResult CFileCommands::UploadWorkFiles(const Locations& locations, const wxString& folder)
{
    m_errorDetail = kNoErrorDetail;
    // Unlike Upload, this never asks for a folder and leaves the working folder alone, so an empty
    // folder is an argument error and not a question.
    if (locations.empty() || folder.empty()) {
        m_errorDetail = "Internal Error: Nothing to upload.";
        return RESULT_ARGUMENT_ERROR;
    }
    return m_posting.PostConditional(
        std::make_unique<CFTReqUpload>(Files(), locations, folder, BANK_FOLDER_NAME, true));
}

CFileCommands::EResult CFileCommands::UploadToSink(const Locations& locations, FileManager::IUploadSink* sink)
{
    m_errorDetail = kNoErrorDetail;
    // The sink is passed on as a bare pointer: nothing here keeps it alive until the request has
    // run, so the caller must.
    if (locations.empty() || !sink) {
        m_errorDetail = "Internal Error: Nothing to upload.";
        return RESULT_ARGUMENT_ERROR;
    }
    return m_posting.PostConditional(std::make_unique<CFTReqUploadToSink>(Files(), locations, sink));
}

CFileCommands::EResult CFileCommands::UploadStream(const SFileLocation& location, Stream::IOutput* stream)
{
    m_errorDetail = kNoErrorDetail;
    return m_posting.PostQueued(std::make_unique<CFTReqUploadStream>(Files(), location, stream), true);
}

CFileCommands::EResult CFileCommands::Delete(const Locations& locations)
{
    m_errorDetail = kNoErrorDetail;
    return m_posting.PostConditional(std::make_unique<CFTReqDelete>(Files(), locations));
}

// A file of a bank-locked partition may not leave its bank.
bool CFileCommands::MayMove(const Locations& sources, const Locations& targets)
{
    // True means only that the bank rule raises no objection. Lists that cannot be paired, such as
    // two sources and one target, are not judged here.
    if (!Files() || sources.empty() || sources.size() != targets.size())
        return true;
    wxString message;
    if (FileManager::Util::CheckMoveAllowed(*this, sources, targets, message))
        return true;
    m_errorDetail = message;
    return false;
}

CFileCommands::EResult CFileCommands::Swap(const Locations& first, const Locations& second)
{
    m_errorDetail = kNoErrorDetail;
    // MayMove has already put the reason into m_errorDetail.
    if (!MayMove(first, second))
        return RESULT_NOT_ALLOWED;
    return m_posting.PostConditional(std::make_unique<CFTReqSwap>(Files(), first, second));
}

CFileCommands::EResult CFileCommands::Move(const Locations& sources, const Locations& destinations)
{
    m_errorDetail = kNoErrorDetail;
    if (!MayMove(sources, destinations))
        return RESULT_NOT_ALLOWED;
    return m_posting.PostConditional(std::make_unique<CFTReqMove>(Files(), sources, destinations));
}

CFileCommands::EResult CFileCommands::Copy(const Locations& sources, const Locations& destinations)
{
    m_errorDetail = kNoErrorDetail;
    // A copy in another bank would be a file of the partition outside the bank it belongs to.
    if (!MayMove(sources, destinations))
        return RESULT_NOT_ALLOWED;
    return m_posting.PostQueued(std::make_unique<CFTReqCopy>(Files(), sources, destinations), true);
}

CFileCommands::EResult CFileCommands::SetFileProps(int what, const Locations& locations, const wxArrayString& names,
                                         const std::vector<int32_t>& categories)
{
    return m_posting.PostConditional(
        std::make_unique<CFTReqSetFileProps>(Files(), what, locations, names, categories));
}

CFileCommands::EResult CFileCommands::Convert(const Locations& locations)
{
    m_errorDetail = kNoErrorDetail;
    return m_posting.PostConditional(std::make_unique<CFTReqConvert>(Files(), locations));
}

CFileCommands::EResult CFileCommands::Erase(int partition)
{
    return m_posting.PostQueued(std::make_unique<CFTReqErase>(Files(), partition), false);
}

CFileCommands::EResult CFileCommands::Format(int partition)
{
    return m_posting.PostQueued(std::make_unique<CFTReqFormat>(Files(), partition), false);
}

CFileCommands::EResult CFileCommands::GetDependency(const Locations& locations)
{
    m_errorDetail = kNoErrorDetail;
    return m_posting.PostConditional(std::make_unique<CFTReqGetDependency>(Files(), locations));
}

CFileCommands::EResult CFileCommands::SetDependency(const SFileLocation& location, const std::vector<SDepSpec>& dependencies)
{
    m_errorDetail = kNoErrorDetail;
    return m_posting.PostConditional(std::make_unique<CFTReqSetDependency>(Files(), location, dependencies));
}

CFileCommands::EResult CFileCommands::RefreshPartition(int partition)
{
    return m_posting.PostQueued(std::make_unique<CFTReqPartitionState>(Files(), partition), false);
}

wxString CFileCommands::GetResultText(EResult result)
{
    // The texts come from the file manager, so without one each result gets the same fixed text.
    return Files() ? Files()->GetResultText(result) : wxString("Not connected");
}

CFileCommands::EResult CFileCommands::SetFocus(const SFileLocation& location)
{
    m_errorDetail = kNoErrorDetail;
    return m_posting.PostQueued(std::make_unique<CFTReqSetFocus>(Files(), location), true);
}

CFileCommands::EResult CFileCommands::GetFocus(int partition)
{
    m_errorDetail = kNoErrorDetail;
    return m_posting.PostQueued(std::make_unique<CFTReqGetFocus>(Files(), partition), true);
}

// To be read right after the command that failed, as the next one may reset it.
wxString CFileCommands::GetErrorDetail() { return m_errorDetail; }

// --- ICommandEx -----------------------------------------------------------------------------

bool CFileCommands::IsReady() { return Files() && Files()->IsReady(); }

bool CFileCommands::EntriesByPlace() { return Files() && Files()->EntriesByPlace(); }

// Zero without an instrument, so that loops over the partitions, such as the one in DownloadFiles,
// do not run at all.
int CFileCommands::GetPartitionCount() { return Files() ? Files()->GetPartitionCount() : 0; }

wxString CFileCommands::GetSubFolderName(EBankFolder bankFolder, int partition, int bank)
{
    return Files() ? Files()->GetSubFolderName(bankFolder, partition, bank) : wxString();
}

wxString CFileCommands::GetWorkingFolder() { return m_workingFolder; }

// The program's own folders (its data, its work folders under the temporary folder) are
// never taken as the user's. Other folders under the temporary folder may well be: a home
// folder or a download lies there on some systems.
void CFileCommands::SetWorkingFolder(const wxString& folder)
{
    // A refused folder is dropped without a message and the earlier one stays, so callers can pass
    // on whatever path they have.
    if (folder.empty() || !wxFileName::DirExists(folder) || FileSystem::CTempFolder::Holds(folder))
        return;
    for (const wxString& excluded : {FileSystem::GetUserDataDir(), FileSystem::GetUserLocalDataDir()})
        if (FileSystem::IsSameOrInside(folder, excluded))
            return;
    // The member keeps the folder from one connection to the next; a file manager is told only if
    // there is one now.
    m_workingFolder = folder;
    if (Files())
        Files()->SetWorkingFolder(folder);
}

const FileManager::CPartition* CFileCommands::GetPartition(int index) const
{
    // Files() hands out a non-const manager even from a const method, so the cast is what selects
    // its const access.
    return Files() ? static_cast<const FileManager::CFileManager&>(*Files()).GetPartition(index)
                         : nullptr;
}

FileManager::CPartition* CFileCommands::GetPartition(int index)
{
    return Files() ? Files()->GetPartition(index) : nullptr;
}

CFileCommands::EResult CFileCommands::RefreshAllPartitions()
{
    return m_posting.PostQueued(std::make_unique<CFTReqPartStates>(Files()), false);
}

bool CFileCommands::IsOperationSupported(int operation)
{
    return Files() && Files()->IsOperationSupported(operation);
}

bool CFileCommands::IsSnapshotActive() { return Files() && Files()->IsSnapshotActive(); }

bool CFileCommands::BeginSnapshot() { return Files() && Files()->BeginSnapshot(); }

bool CFileCommands::CommitSnapshot()
{
    // Unlike beginning and rolling back, which call the file manager directly, this goes through a
    // posted request. True says that the post succeeded, not that the request's work is done.
    return m_posting.Post(std::make_unique<CFTQueuePost>(Files()), false) == RESULT_SUCCESS;
}

bool CFileCommands::RollbackSnapshot() { return Files() && Files()->RollbackSnapshot(); }

bool CFileCommands::CheckDownload(int partition, const CLocalFileCollection& files, wxString& text)
{
    // Without an instrument the answer is false and the text is left untouched, so a caller that
    // shows the text has to rule that case out first, as DownloadFiles does.
    return Files() && Files()->CheckDownload(partition, files, text);
}

// Without an instrument there is nothing a name could shift; the rename itself says so.
bool CFileCommands::CheckNewNames(const Locations& locations, const wxArrayString& names, wxString& text)
{
    return !Files() || Files()->CheckNewNames(locations, names, text);
}

CFileCommands::EResult CFileCommands::DownloadBank(const CLocalFileCollection& files, int partition, int bank)
{
    bool synchronous = false;
    // The slot of -1 makes the bank as a whole the target, not a place in it.
    const SDownloadTarget target{SFileLocation(partition, bank, -1)};
    if (const EResult prepared = PrepareDownload("Preparing bank download...", target, files, synchronous))
        return prepared;
    // A bank download empties the bank first: never inside other work.
    if (synchronous) {
        // There is no status text to withdraw, because PrepareDownload shows none for a
        // synchronous run.
        m_errorDetail = kNotReady;
        return RESULT_NOT_READY;
    }
    // The bank feature's dialog left out what the instrument holds already; the end says
    // where those are too.
    m_bankPlaces.Expect(*this, partition, bank, files, m_services.features.GetBankSourceFiles());
    // The expectations had to be noted first, since this request empties the bank. A synchronous
    // run was ruled out above, hence the false.
    const EResult result =
        m_posting.Post(std::make_unique<CFTReqDownloadBank>(Files(), partition, bank, files), false);
    if (result != RESULT_SUCCESS)
        m_bankPlaces.Clear();
    return result;
}

// The bank's subfolder is named from what the instrument calls its partition and bank, so
// it is only ever removed when it is a folder strictly inside the folder the user chose.
CFileCommands::EResult CFileCommands::UploadBank(int partition, int bank, const wxString& folder,
                                                 EBankFolder bankFolder)
{
    // Tested before anything else, because the steps below delete a local folder, which must not
    // happen for an upload that cannot start.
    if (m_session.GetState() != ICommandSession::STATE_IDLE)
        return RESULT_NOT_READY;
    // -1 stands for no bank at all; the whole partition is asked for with kEveryBank, a value of
    // its own.
    if (bank == -1)
        return RESULT_ARGUMENT_ERROR;
    if (!Files())
        return RESULT_NOT_CONNECTED;
    // Without a bank folder there is no subfolder to name or to clear, so the whole block, with
    // its question and its deletion, is skipped.
    if (bankFolder != BANK_FOLDER_NONE) {
        // Noted before the partition's and bank's names are read, so that the later test covers
        // the names as well as the question.
        const Prompt::CSameConnection connection = SameConnection();
        const FileManager::CPartition* live = GetPartition(partition);
        const wxString subfolder =
            bank == SDownloadTarget::kEveryBank
                ? Protocol::FileTransfer::SBankInfo::ToPathComponent(live ? live->GetName() : wxString())
                : GetSubFolderName(bankFolder, partition, bank);
        wxFileName chosen = wxFileName::DirName(folder);
        wxFileName target = wxFileName::DirName(folder + wxFileName::GetPathSeparator() + subfolder);
        // The two paths are compared as text below, which works only once both are absolute and
        // free of "." and ".." parts.
        chosen.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        target.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        // The closing separator keeps a neighbour with the same beginning out. With "/music/set/"
        // as the chosen folder, a subfolder "A" gives "/music/set/A" and passes, while ".." gives
        // "/music" and "." gives "/music/set", which both fail.
        const wxString inside = chosen.GetPath(wxPATH_GET_SEPARATOR);
        // The length test matters when the chosen folder is a root, because "/" starts with
        // itself. An empty folder is refused outright, since normalising would turn it into the
        // current directory.
        if (folder.empty() || !target.GetPath().StartsWith(inside) || target.GetPath().length() <= inside.length())
            return RESULT_ARGUMENT_ERROR;
        const wxString path = target.GetPath();
        // A missing or empty folder has nothing to lose, so the user is asked only when something
        // would be deleted.
        if (FileSystem::DirExists(path) && HoldsAnything(path)) {
            Prompt::SMessage question;
            question.text = wxString::Format(
                "All files and subfolders in folder \"%s\" will be overwritten.\n\nDo you wish to continue?", path);
            question.caption = "Bank Upload";
            question.icon = Prompt::ICON_QUESTION;
            question.buttons = Prompt::BUTTONS_OK_CANCEL;
            // Declining is not an error: the command answers success although nothing was
            // uploaded.
            if (m_services.prompt.ShowMessage(question) != Prompt::ANSWER_OK)
                return RESULT_SUCCESS;
            // The folder is named from the bank as the instrument listed it.
            if (!connection.Holds(&m_services.prompt,
                                  "The instrument changed while the question was up, so nothing was uploaded.",
                                  question.caption))
                return RESULT_CANCELLED;
        }
        // The old content has to go before the request writes, or files that the bank no longer
        // holds would stay beside the new ones. If it cannot be removed, nothing is posted.
        if (!FileSystem::RemoveTree(path))
            return RESULT_LOCAL_FILE_ERROR;
    }
    // The folder the user chose is remembered, not the bank's subfolder, so that the next bank is
    // offered a place beside this one and not inside it.
    SetWorkingFolder(folder);
    return m_posting.Post(std::make_unique<CFTReqUploadBank>(Files(), partition, bank, folder, bankFolder), false);
}

void CFileCommands::UploadToBundle(const Locations& locations, int bank, const wxString& name)
{
    if (locations.empty() || !Files())
        return;
    const Prompt::CSameConnection connection = SameConnection();
    // Title, extension and filter all come from the partition of the first location, so the list
    // is taken to belong to a single partition.
    const Product::SPartition& model = FileManager::Util::ModelPartition(*this, locations.front().partition);
    wxString fileName = name;
    // Three cases: a single file without a bank suggests its own name, whatever name was passed;
    // several files without bank and name suggest "Bundle"; everything else uses the name passed.
    // Three sounds with bank -1 and an empty name thus give "Bundle" plus the extension.
    if (bank == -1 && locations.size() == 1) {
        const FileManager::CPartition* live = GetPartition(locations.front().partition);
        // Read only after FindFileByLocation has answered PARTITION_DONE; in the other cases it
        // may still be null.
        Protocol::FileTransfer::CFile* file = nullptr;
        // The file's name as any upload writes it on disk: a "/" in it would name a folder.
        fileName = live && live->FindFileByLocation(locations.front(), file) == FileManager::CPartition::PARTITION_DONE
                       ? FileManager::Util::LocalFileName(file->GetName())
                       : wxString("(unknown sound)");
    } else if (bank == -1 && fileName.empty()) {
        fileName = "Bundle";
    } else {
        // A bank's name comes from the instrument: it is made one path component, as the
        // bank's folder is when the bank is uploaded.
        fileName = Protocol::FileTransfer::SBankInfo::ToPathComponent(fileName);
    }
    Prompt::SFileChoice choice;
    choice.title = model.GetShownBundleName() + " Upload";
    choice.mode = Prompt::SFileChoice::CHOOSE_SAVE;
    choice.folder = m_workingFolder;
    // This is only a suggestion; the bundle is written to the path the user settles on in the
    // dialog.
    choice.fileName = fileName + "." + model.GetBundleExtension();
    choice.filters.push_back(model.GetBundleFileFilter());
    wxArrayString paths;
    // The use of paths[0] below relies on a true answer bringing at least one path.
    if (!m_services.prompt.ChooseFiles(choice, paths))
        return;
    // The locations belong to the instrument from before the dialog, so a bundle made after a
    // change could hold other sounds than those chosen.
    if (!connection.Holds(&m_services.prompt, "The instrument changed while the file was chosen, so nothing was uploaded.",
                          choice.title))
        return;
    // The feature's result is dropped, as this command returns nothing. Without a bundle feature
    // the call does nothing.
    m_services.features.UploadBundle(locations, FileManager::CLocalFile::Create(paths[0]), bank);
}

} // namespace Orsk::ProtocolManager
