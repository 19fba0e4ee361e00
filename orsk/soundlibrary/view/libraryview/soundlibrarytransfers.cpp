/*
 * Carries out the transfer, substitute and cache commands for the library items picked in the
 * list. A command to the instrument is checked as a whole first; then a cached file is sent at
 * once, while an uncached one is queued with the helper and its download requested. When a
 * download is done, OnTransferReady passes the news to the host, and a later call of TransferReady
 * sends what has become ready. Refusals reach the user through the prompt, and the item list is
 * only read.
 */
#include "orsk/soundlibrary/view/libraryview/soundlibrarytransfers.h"

#include <algorithm>
#include <set>
#include <vector>

#include "orsk/soundlibrary/view/libraryview/isoundlibrarypage.h"
#include "orsk/soundlibrary/view/libraryview/isoundlibrarytransfershost.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanelinstrumentview.h"
#include "orsk/soundlibrary/view/libraryviewmodel/soundlibrarylist.h"
#include "orsk/soundlibrary/view/libraryviewmodel/transferplan.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/soundlibrary/filenamefromurl.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/soundlibrary/soundmatcher.h"
#include "orsk/filemanager/util/soundtransfer/transferhelper.h"

namespace Orsk::SoundLibrary::View {

using Protocol::FileTransfer::SFileLocation;

namespace {

wxString ModelName()
{
    const Product::CProductBase* product = Product::GetProduct();
    return product ? product->GetName() : wxString();
}

// What the files of the connected model's partition are called.
wxString ItemNoun(int partition)
{
    // Without a product, or with a negative partition, the general word is used; the check also
    // keeps -1 from turning into a huge unsigned index.
    const Product::CProductBase* product = Product::GetProduct();
    return product && partition >= 0 ? product->GetPartitionByIndex(unsigned(partition)).GetItemNoun()
                                     : wxString("file");
}

} // namespace

CSoundLibraryTransfers::CSoundLibraryTransfers(ISoundLibraryTransfersHost* host,
                                               CSoundLibraryPanelInstrumentView* instrumentView, CSoundLibrary* library,
                                               Prompt::IPrompt* prompt)
    : m_host(host), m_instrumentView(instrumentView), m_library(library), m_prompt(prompt),
      m_helper(std::make_unique<FileManager::Util::CTransferHelper>(this, library))
{
}

CSoundLibraryTransfers::~CSoundLibraryTransfers() = default;

void CSoundLibraryTransfers::Tell(EPanelMessage message, const wxString& text, std::int64_t first, std::int64_t second)
{
    m_prompt->ShowMessage(MakePanelMessage(message, text, first, second));
}

// Returns false only when the plan refuses the whole request. True means the files were gone
// through, even if some were skipped or refused one by one.
bool CSoundLibraryTransfers::TransferToInstrument(const CSoundLibraryList& items,
                                                  const std::vector<std::size_t>& selected)
{
    ISoundLibraryPage* page = m_instrumentView->IsConnected() ? m_instrumentView->GetCurrentPage() : nullptr;
    STransferRequest request;
    request.items = selected.size();
    request.hasPage = page != nullptr;
    if (page) {
        request.partitionState = page->GetPartitionState();
        page->GetSelection(request.files);
        page->GetSelectedLocations(request.locations);
        request.freeBytes = page->GetFreeBytes();
    }
    for (const std::size_t item : selected) {
        // A negative size counts as 0; cast directly, -1 would become 18446744073709551615 needed
        // bytes.
        if (const SLibraryFile* file = items.SelectedFile(item))
            request.neededBytes += std::uint64_t(std::max<std::int32_t>(file->m_size, 0));
    }
    // Files already waiting for this partition will take up space too. With 30 MB pending and 20
    // MB selected, the plan has to find room for 50 MB.
    request.neededBytes +=
        std::uint64_t(std::max<std::int64_t>(m_helper->PendingBytesFor(m_instrumentView->GetCurrentPartitionName()), 0));
    const STransferPlan plan = PlanTransfer(request);
    if (plan.refusal) {
        Tell(*plan.refusal, ModelName(), plan.freeMB, plan.neededMB);
        return false;
    }
    // Asked only after the plan is accepted, so a refused request does not show a second message
    // about namesakes.
    const std::set<wxString> leftOut = LeaveOutNamesakes(items, selected);
    // Counts the targets used so far and moves on only for a file that is really handled. If the
    // second of three files is already on the instrument, the first gets targets[0] and the third
    // targets[1]. The plan must hold a target for each file that passes the check below.
    std::size_t k = 0;
    for (const std::size_t item : selected) {
        const SLibraryFile* file = items.SelectedFile(item);
        if (!file || leftOut.count(file->m_url) || m_library->GetMatcher().IsOnInstrument(file->m_url))
            continue;
        SFileLocation target = plan.targets[k++];
        if (m_library->GetCachedFiles().IsCached(file->m_url)) {
            if (!m_library->GetTransfers().TransferToInstrument(file->m_url, target))
                Tell(MESSAGE_TRANSFER_REFUSED);
        } else {
            FileManager::Util::STransferEntry entry;
            entry.name = file->m_url;
            entry.location = target;
            entry.partitionName = m_instrumentView->GetCurrentPartitionName();
            entry.size = file->m_size;
            // The entry is queued before the download is requested, so it is already waiting when
            // the file arrives.
            m_helper->QueueTransfer(entry);
            RequestDownload(file->m_url);
        }
    }
    // If namesakes were left out, the user has already been told why nothing was sent.
    if (k == 0 && leftOut.empty())
        Tell(MESSAGE_ALL_ON_INSTRUMENT);
    return true;
}

// Returns the urls the caller must skip. The matcher sees the selected files together in one call,
// and the findings are joined into a single message with a blank line between them, so ten
// namesakes do not open ten prompts.
std::set<wxString> CSoundLibraryTransfers::LeaveOutNamesakes(const CSoundLibraryList& items,
                                                             const std::vector<std::size_t>& selected)
{
    std::vector<wxString> urls;
    for (const std::size_t item : selected)
        if (const SLibraryFile* file = items.SelectedFile(item))
            urls.push_back(file->m_url);
    std::set<wxString> leftOut;
    wxString lines;
    for (const CSoundMatcher::SNamesake& namesake : m_library->GetMatcher().FindNamesakes(urls)) {
        leftOut.insert(namesake.url);
        lines += (lines.empty() ? "" : "\n\n") + NamesakeLine(namesake.url, namesake.kept, ItemNoun(namesake.partition));
    }
    if (!leftOut.empty())
        Tell(MESSAGE_NAMESAKES_LEFT_OUT, lines);
    return leftOut;
}

bool CSoundLibraryTransfers::Substitute(const CSoundLibraryList& items, const std::vector<std::size_t>& selected)
{
    ISoundLibraryPage* page = m_instrumentView->IsConnected() ? m_instrumentView->GetCurrentPage() : nullptr;
    std::vector<SFileLocation> files;
    if (page)
        page->GetSelection(files);
    // A missing page is passed on as no page, no files and partition state 0, so the check can
    // choose the refusal. The first elements of selected and files are read below without a test,
    // which relies on the check having refused empty ones.
    if (const auto refusal = CheckSubstitute(selected.size(), page != nullptr, files.size(),
                                             page ? page->GetPartitionState() : 0)) {
        Tell(*refusal, ModelName());
        return false;
    }
    const wxString url = items.SelectedUrl(selected[0]);
    if (m_library->GetCachedFiles().IsCached(url)) {
        if (!m_library->GetTransfers().SubstituteOnInstrument(files[0], url))
            Tell(MESSAGE_TRANSFER_REFUSED);
    } else {
        FileManager::Util::STransferEntry entry;
        entry.name = url;
        entry.substitute = true;
        entry.location = files[0];
        // Remembers which sound the user chose to replace, so that TransferReady can tell whether
        // it is still in that place after the download.
        entry.replacedName = m_library->GetMatcher().NameOnInstrument(files[0]);
        m_helper->QueueTransfer(entry);
        RequestDownload(url);
    }
    return true;
}

// Unlike CacheSelected, this says nothing when no file needs downloading.
void CSoundLibraryTransfers::CacheAll(const CSoundLibraryList& items)
{
    for (std::size_t item = 0; item < items.Size(); ++item) {
        const wxString url = items.SelectedUrl(item);
        if (!url.empty() && !m_library->GetCachedFiles().IsCached(url))
            RequestDownload(url);
    }
}

// Items without a selected file have an empty url and are passed over. The message therefore also
// appears when the selection is empty or none of its items has a file.
void CSoundLibraryTransfers::CacheSelected(const CSoundLibraryList& items, const std::vector<std::size_t>& selected)
{
    int requested = 0;
    for (const std::size_t item : selected) {
        const wxString url = items.SelectedUrl(item);
        if (!url.empty() && !m_library->GetCachedFiles().IsCached(url)) {
            RequestDownload(url);
            ++requested;
        }
    }
    if (requested == 0)
        Tell(MESSAGE_ALL_CACHED);
}

// Both steps are needed: the library drops its downloads, and the helper drops the transfers that
// were waiting for them.
void CSoundLibraryTransfers::CancelPendingDownloads()
{
    m_library->CancelAllDownloads();
    m_helper->Clear();
}

void CSoundLibraryTransfers::RequestDownload(const wxString& url)
{
    m_helper->RequestDownload(url, 0);
}

void CSoundLibraryTransfers::TransferReady()
{
    for (const FileManager::Util::STransferEntry& entry : m_helper->TakeReady()) {
        // An entry whose file is not in the cache has nothing to send and is skipped without a
        // message.
        if (!m_library->GetCachedFiles().IsCached(entry.name))
            continue;
        if (entry.substitute) {
            // The instrument may have changed while the file downloaded: another sound in
            // that place is not the one the user chose to replace.
            if (m_library->GetMatcher().NameOnInstrument(entry.location) != entry.replacedName)
                Tell(MESSAGE_SUBSTITUTE_TARGET_GONE, entry.replacedName);
            else if (!m_library->GetTransfers().SubstituteOnInstrument(entry.location, entry.name))
                Tell(MESSAGE_TRANSFER_REFUSED);
        } else {
            TransferCachedFile(entry.name, entry.location);
        }
    }
}

// False has two causes: a file missing from the cache, which is silent, and a refused transfer,
// for which the message names the path of the cached copy.
bool CSoundLibraryTransfers::TransferCachedFile(const wxString& url, SFileLocation target)
{
    if (!m_library->GetCachedFiles().IsCached(url))
        return false;
    if (m_library->GetTransfers().TransferToInstrument(url, target))
        return true;
    Tell(MESSAGE_RESTORE_REFUSED, m_library->GetCachedFiles().PathOf(url));
    return false;
}

// Only queues a notice through the host; the sending happens in TransferReady. The name is not
// needed, because TransferReady takes whatever entries are ready by then. A failed download leads
// to no notice.
void CSoundLibraryTransfers::OnTransferReady(const wxString&, bool failed)
{
    if (failed)
        return;
    m_host->QueueTransfersReady();
}

} // namespace Orsk::SoundLibrary::View
