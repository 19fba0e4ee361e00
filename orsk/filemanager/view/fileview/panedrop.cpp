/*
 * Takes files dropped on a pane through unpacking, conversion and an optional substitute question
 * to the download. Drop just stores the files and starts a one-shot timer; OnTimer then runs
 * ProcessLocalFiles, which unpacks a lone zip, sends a folder straight to the download, and passes
 * other files through program conversion and the transcoder. When transcoding has to run on its
 * own, the drop ends early and OnTranscodeFinished resumes it with the target kept in
 * m_conversionTarget. Folders made by unpacking stay in m_unpackFolders while their files are
 * still shared.
 */
#include "orsk/filemanager/view/fileview/panedrop.h"

#include <algorithm>

#include <wx/utils.h>
#include <wx/window.h>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/util/depinfo/depinfo.h"
#include "orsk/filemanager/view/fileview/panecommands.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/filemanager/util/transfercheck/dependencies.h"
#include "orsk/filemanager/util/soundtransfer/transcodehelper.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filemanager/view/fileview/ipanehost.h"
#include "orsk/filemanager/view/fileview/spaneservices.h"
#include "orsk/filemanager/view/fileview/librarianevents.h"
#include "orsk/filemanager/view/filelistmodel/librariantexts.h"
#include "orsk/filemanager/view/fileview/pendinglocalfiles.h"
#include "orsk/filesystem/tempfolder.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/progress/iprogress.h"
#include "orsk/progress/overallprogress.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/prompt/smessage.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/filemanager/view/viewrecords/spartitionfeatures.h"
#include "orsk/zip/ziparchive.h"
#include "programconverter/service/programconverter.h"

namespace Orsk::FileManager::View {

CPaneDrop::CPaneDrop(IPaneHost& host, const SPaneServices& services)
    : m_host(host), m_services(services), m_timer(std::make_unique<wxTimer>(&host.GetWindow(), kTimerId))
{
    // The timer sends its events to the pane's window, so the handler is bound there. Owner and
    // kTimerId must match the binding, which is why SetTimer sets both again on a timer it is
    // given.
    host.GetWindow().Bind(wxEVT_TIMER, &CPaneDrop::OnTimer, this, kTimerId);
}

CPaneDrop::~CPaneDrop()
{
    m_timer->Stop();
    // A conversion still running reports to no one once the pane has gone.
    if (m_transcoder)
        m_transcoder->Cancel();
}

wxDragResult CPaneDrop::Drop(const SFileLocation& target, const wxArrayString& files, wxDragResult suggested)
{
    // A second drop within the delay takes the place of the first: the collection and target are
    // overwritten and Start restarts the timer.
    m_pending = std::make_unique<CLocalFileCollection>();
    m_pending->AddPaths(files);
    m_pendingTarget = target;
    // The drop returns first, so that the desktop's drag ends before any question.
    m_timer->Start(kDelayMs, wxTIMER_ONE_SHOT);
    return suggested;
}

void CPaneDrop::SetTimer(std::unique_ptr<wxTimer> timer)
{
    // The timer must not be null, as it is used at once. The one it replaces is destroyed, so a
    // drop waiting on it would no longer be processed.
    m_timer = std::move(timer);
    m_timer->SetOwner(&m_host.GetWindow(), kTimerId);
}

void CPaneDrop::OnTimer(wxTimerEvent&)
{
    if (!m_pending)
        return;
    // Moving the files out leaves m_pending empty while they are processed, so another timer event
    // finds nothing to do twice. The 2 passed below is the result for a drop that goes through,
    // and is not read here.
    std::unique_ptr<CLocalFileCollection> files = std::move(m_pending);
    const CInUse use = m_host.Use();
    ProcessLocalFiles(m_pendingTarget, *files, 2);
}

Progress::EProgressAnswer CPaneDrop::OnProgress(double percent)
{
    // The archive is unpacked on this thread: the window keeps answering meanwhile.
    wxYield();
    if (m_services.progress == nullptr)
        return Progress::PROGRESS_CONTINUE;
    Progress::SOverallProgress progress;
    progress.percent = percent;
    progress.operation = Progress::OVERALL_FEATURE;
    return m_services.progress->OnProgress(progress);
}

void CPaneDrop::OnTranscodeMessage(const wxString& text)
{
    m_services.SetStatus(text);
}

void CPaneDrop::OnTranscodeProgress(int percent)
{
    m_services.ReportProgress(percent);
}

void CPaneDrop::ReleaseUnpackFolders()
{
    // Each record holds its own pointer to every unpacked file, so a file that is no longer shared
    // has no other holder. With three files of which one is still queued, the folder stays; a
    // folder without files goes at the next call.
    std::erase_if(m_unpackFolders, [](const SUnpackFolder& unpacked) {
        return std::none_of(unpacked.files.begin(), unpacked.files.end(),
                            [](const CLocalFilePtr& file) { return file.IsShared(); });
    });
}

bool CPaneDrop::UnzipArchive(CLocalFileCollection& files)
{
    m_services.SetStatus("Unzipping...");
    ReleaseUnpackFolders();
    // Earlier folders whose files are still queued stay: each goes when its last reader has.
    auto folder = std::make_unique<FileSystem::CTempFolder>(FileSystem::CTempFolder::Mode_RemoveWithOwner);
    // The path is read from the collection here, before Clear empties it. On failure the
    // collection is left as it was, and the new folder goes with its local owner.
    Zip::CZipArchive archive(files.At(0)->GetFullPath(), this);
    if (!folder->IsOk() || archive.Extract(folder->GetPath()) != Zip::CZipArchive::Result_Done) {
        m_services.SetStatus("Unzip failed: Archive extraction error");
        return false;
    }
    m_services.SetStatus(wxString());
    files.Clear();
    // The extracted mark keeps ProcessLocalFiles from taking the unpacked tree for a dropped
    // folder, which would bypass ConvertOlderPrograms.
    files.SetExtracted(true);
    files.AddPath(folder->GetPath(), CLocalFileCollection::ADD_TREE);
    SUnpackFolder unpacked{std::move(folder), {}};
    for (const CLocalFilePtr& file : files)
        unpacked.files.push_back(file);
    m_unpackFolders.push_back(std::move(unpacked));
    return true;
}

Util::CTranscodeHelper* CPaneDrop::Transcoder()
{
    // Without a prompt there is no helper, and TranscodeThenDownload then treats the files as
    // needing no conversion. A helper that is still busy is handed back as it is.
    if (m_services.prompt == nullptr)
        return nullptr;
    // A helper collects the files of every conversion it ran: each drop starts afresh.
    if (!m_transcoder || !m_transcoder->IsBusy())
        m_transcoder = std::make_unique<Util::CTranscodeHelper>(this, *m_services.prompt,
                                                                 SPaneServices::ApplicationCreator());
    return m_transcoder.get();
}

// Returns the caller's fallback when the drop went through or its transcoding was started.
// Otherwise it is 1 for no connection, a failed unpack, a cancelled question or a failed download,
// 5 for a conversion cancelled or declined, and 0 when the transcoder gives any other result.
int CPaneDrop::ProcessLocalFiles(const SFileLocation& target, CLocalFileCollection& files, int fallback)
{
    m_host.SendUpward(EVT_LIBRARIAN_ACTIVATED, 0);
    const Product::CProductBase* product = m_host.ConnectedProduct();
    if (product == nullptr || m_services.command == nullptr) {
        m_services.SetStatus(ICommand::ResultText(ICommand::RESULT_NOT_CONNECTED));
        return 1;
    }
    // Only a zip dropped alone is unpacked, whatever the case of its extension; among other files
    // it is passed on like them. Unpacking comes before the folder test below because it replaces
    // the contents of the collection.
    if (files.Size() == 1 && files.At(0)->GetExt().IsSameAs("zip", false) && !UnzipArchive(files))
        return 1;
    // A dropped folder goes to the bank download as a folder chosen there does: its dialog
    // converts older programs and samples on the way.
    if (files.IsFromPath() && !files.IsExtracted()) {
        // This way skips ConvertOlderPrograms, which otherwise sets the pending files, so they are
        // set here.
        CPendingLocalFiles::Get().Replace(files);
        return DownloadAndList(target, files, fallback);
    }
    CLocalFileCollection plain;
    if (!ConvertOlderPrograms(product->GetPartition(m_host.GetPartitionInfo().name).GetItemNoun(), files, plain)) {
        m_services.SetStatus("Conversion cancelled.");
        return 5;
    }
    return TranscodeThenDownload(target, plain, fallback);
}

bool CPaneDrop::ConvertOlderPrograms(const wxString& itemNoun, const CLocalFileCollection& files,
                                     CLocalFileCollection& plain)
{
    programConverter::CProgramConverter& converter = programConverter::CProgramConverter::GetInstance();
    const int productId = Product::GetProductId();
    CLocalFileCollection toConvert;
    for (const CLocalFilePtr& file : files) {
        if (converter.IsSourceExtension(productId, file->GetExt()))
            toConvert.Add(file);
        else
            plain.Add(file);
    }
    // Of five files with two in a source format, three are already in plain and two go to the
    // converter, which is given plain as well. Results of 0 and 1 carry on; anything higher counts
    // as cancelled and returns before the pending files are touched.
    if (toConvert.Size() > 0 && converter.ConvertFiles(itemNoun, productId, toConvert, plain) > 1)
        return false;

    CPendingLocalFiles& pending = CPendingLocalFiles::Get();
    pending.Replace(plain);
    for (const CLocalFilePtr& file : toConvert) {
        const wxString extension = file->GetExt();
        // A bundle converted without its sounds needs them back at once.
        if (converter.IsBundleSource(productId, extension) && !converter.IsBundleOptionOff(productId, extension))
            pending.SetRestoreWithoutAsking(true);
    }
    return true;
}

int CPaneDrop::TranscodeThenDownload(const SFileLocation& target, const CLocalFileCollection& files, int fallback)
{
    Util::CTranscodeHelper* transcoder = Transcoder();
    const Util::ITranscodeHelper::EResult conversion =
        transcoder == nullptr ? Util::ITranscodeHelper::RESULT_NOT_NEEDED : transcoder->ConvertIfNeeded(files, false);
    switch (conversion) {
    case Util::ITranscodeHelper::RESULT_NOT_NEEDED:
        return DownloadAndList(target, files, fallback);
    case Util::ITranscodeHelper::RESULT_STARTED:
        // Nothing more is dropped on the pane until the converted files have gone in.
        m_host.GetWindow().Disable();
        // The target has to outlive this call, since OnTranscodeFinished receives the converted
        // files but not where they go. The fallback returned next means the drop was accepted, not
        // that anything has been downloaded.
        m_conversionTarget = target;
        return fallback;
    case Util::ITranscodeHelper::RESULT_DECLINED:
        return 5;
    default:
        // The helper cannot be null here: without one the result is RESULT_NOT_NEEDED, handled
        // above.
        m_services.SetStatus(transcoder->GetResultText());
        return 0;
    }
}

int CPaneDrop::DownloadAndList(const SFileLocation& target, const CLocalFileCollection& files, int fallback)
{
    const int result = DownloadOrSubstitute(target, files, fallback);
    // This runs whatever the download returned. The dropped files are added to the library's
    // transfers only when the sync reports 0.
    if (m_services.library != nullptr && m_services.library->GetTransfers().SyncLocalFiles() == 0)
        m_services.library->GetTransfers().AddDroppedFiles(files);
    return result;
}

void CPaneDrop::OnTranscodeFinished(Util::ITranscodeHelper::EResult result, CLocalFileCollection* files)
{
    const CInUse use = m_host.Use();
    // Undoes the Disable made when the conversion started. It comes before the result is checked,
    // so that a failed conversion does not leave the pane disabled.
    m_host.GetWindow().Enable();
    if (result != Util::ITranscodeHelper::RESULT_SUCCESS || files == nullptr) {
        m_services.SetStatus("An error occurred: File convert failed!");
        return;
    }
    DownloadOrSubstitute(m_conversionTarget, *files, 1);
}

int CPaneDrop::DownloadOrSubstitute(const SFileLocation& target, const CLocalFileCollection& files, int fallback)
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
    // Outside organize mode the exact place dropped on does not count. A drop on bank 2, location
    // 17 becomes bank 2, location -1 while a single bank is shown, and -1 for both when all banks
    // are. In organize mode the target is passed on unchanged.
    if (!m_host.IsOrganizeMode()) {
        if (m_host.IsAllBanksShown() || where.bank < 0 || m_host.GetFeatures().modelFlag5)
            where.bank = -1;
        where.location = -1;
    }
    return m_host.GetCommands().DownloadFiles(where, files) == ICommand::RESULT_SUCCESS ? fallback : 1;
}

CPaneDrop::ESubstituteAnswer CPaneDrop::OfferSubstitute(const SFileLocation& target, const CLocalFileCollection& files)
{
    // A substitute needs one file dropped on a definite place in organize mode, and a prompt to
    // ask with. Here and in the checks below, whatever is missing leads to a plain download rather
    // than an error.
    if (!m_host.GetFeatures().localDependencies || !m_host.IsOrganizeMode() || target.location < 0 ||
        files.Size() != 1 || m_services.prompt == nullptr || m_services.manager == nullptr)
        return SUBSTITUTE_DOWNLOAD;
    const Protocol::FileTransfer::SPartitionInfo& info = m_host.GetPartitionInfo();
    // A location past the bank's size counts as taken although no file is listed there: in a bank
    // of size 100, location 100 is beyond and 99 is not. The bank is checked against the count
    // before it is used as an index.
    const bool beyond = target.bank >= 0 && static_cast<size_t>(target.bank) < info.RealBankCount() &&
                        target.location >= info.banks[static_cast<size_t>(target.bank)].size;
    const Protocol::FileTransfer::CFile* occupant = m_host.GetFiles().Find(target);
    if (occupant == nullptr && !beyond)
        return SUBSTITUTE_DOWNLOAD;
    const Product::CProductBase* product = m_host.ConnectedProduct();
    const FileStream::CMetaData* local = files.At(0)->GetMetaData();
    if (product == nullptr || local == nullptr)
        return SUBSTITUTE_DOWNLOAD;
    const Product::SPartition& partition = product->GetPartition(info.name);
    if (partition.GetKinds().CheckTypeCode(local->GetType()) != Product::SPartition::CHECK_ACCEPTED)
        return SUBSTITUTE_DOWNLOAD;
    std::vector<SFileLocation> users;
    // Without a complete search the question could not say how many files use the place, so it is
    // not asked. A complete search that finds none still leads to the question.
    if (Util::FindReferencingFiles(*m_services.manager, target, users) != Util::REFERENCES_DONE)
        return SUBSTITUTE_DOWNLOAD;

    Prompt::SMessage question;
    question.text = CLibrarianTexts::SubstituteQuestion(
        partition.GetItemNoun(), partition.GetNouns().ShownSingularAlt(),
        occupant == nullptr ? wxString("(Unknown)") : occupant->GetName(), files.At(0)->GetName(), users.size());
    question.caption = "Substitute";
    question.buttons = Prompt::BUTTONS_YES_NO_CANCEL;
    question.icon = Prompt::ICON_QUESTION;
    // A substitute deletes the sound in its place: Enter only downloads.
    question.noDefault = true;
    question.yesLabel = "Substitute";
    question.noLabel = "Just Download";
    switch (m_services.prompt->ShowMessage(question)) {
    case Prompt::ANSWER_YES: {
        // The event carries the file's path but not the target, so the target is selected before
        // it is sent. ProcessEvent runs the handlers before it returns.
        m_host.SelectLocations({target});
        wxCommandEvent replace(EVT_LIBRARIAN_REPLACE_WITH_FILE, m_host.GetWindow().GetId());
        replace.SetString(files.At(0)->GetFullPath());
        replace.SetEventObject(&m_host.GetWindow());
        m_host.GetWindow().GetEventHandler()->ProcessEvent(replace);
        return SUBSTITUTE_CHOSEN;
    }
    case Prompt::ANSWER_NO:
        return SUBSTITUTE_DOWNLOAD;
    // Any answer but the two buttons above, such as Cancel, gives up the whole drop, and
    // DownloadOrSubstitute returns 1.
    default:
        return SUBSTITUTE_CANCELLED;
    }
}

} // namespace Orsk::FileManager::View
