/*
 * Creates the three library panes inside panels owned by the window and answers the library
 * panel's questions about the instrument. Each answer is worked out at the time of the call from
 * the host's session and current page, so no instrument state is stored here that could go stale.
 * IsConnected chooses the source for the partition name, the banks and the product: the instrument
 * side when it is true, the selector otherwise. After a change of session or page the owner has to
 * call UpdateInstrumentView, since nothing here listens for one.
 */
#include "src/soundlibrarypanes.h"

#include <utility>

#include <wx/panel.h>
#include <wx/sizer.h>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/view/fileview/ifilelistctrl.h"
#include "orsk/product/currentproduct.h"
#include "orsk/soundlibrary/view/libraryview/downloadstatuspanel.h"
#include "orsk/soundlibrary/view/libraryviewmodel/librarypartition.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanel.h"
#include "orsk/soundlibrary/view/libraryview/soundlibraryunconnectedselectorpanel.h"
#include "src/commands/commandhost.h"
#include "src/instrumentsession.h"
#include "src/ipartitionpage.h"

using namespace Orsk::SoundLibrary::View;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

enum {
    ID_SOUND_LIBRARY = 25000,
    ID_DOWNLOAD_STATUS = 25002,
};

// Pairs the page's partition index with the session's command. Null when the session, its command
// or the page is absent, so callers must test the result, which they do not own.
const Orsk::FileManager::CPartition* CurrentPartition(ICommandHost& host)
{
    IInstrumentSession* session = host.GetSession();
    Orsk::FileManager::ICommandEx* command = session ? session->GetCommand() : nullptr;
    IPartitionPage* page = host.GetCurrentPage();
    return command && page ? std::as_const(*command).GetPartition(page->GetPartitionIndex()) : nullptr;
}

} // namespace

CSoundLibraryPanes::CSoundLibraryPanes(ICommandHost& host, wxPanel* libraryHost, wxPanel* downloadsHost,
                                       Orsk::SoundLibrary::CSoundLibrary* library, Orsk::Prompt::IPrompt* prompt)
    : m_host(host)
{
    // The selector comes first because it is then given the panel, and the row adds them from left
    // to right. Only the panel has a stretch factor, so it takes the width left over.
    m_selector = new CSoundLibraryUnconnectedSelectorPanel(libraryHost, library, ID_SOUND_LIBRARY);
    m_panel = new CSoundLibraryPanel(libraryHost, this, library, prompt, ID_SOUND_LIBRARY);
    m_selector->SetSoundLibraryPanel(m_panel);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_selector, 0, wxEXPAND);
    row->Add(m_panel, 1, wxEXPAND);
    libraryHost->SetSizer(row);
    m_downloads = new CDownloadStatusPanel(downloadsHost, library, ID_DOWNLOAD_STATUS);
    // The downloads host must already have a sizer, whereas the library host is given its own
    // above.
    downloadsHost->GetSizer()->Add(m_downloads, 1, wxEXPAND);
    // Made on first show, when the hosts may have their sizes already.
    libraryHost->Layout();
    downloadsHost->Layout();
}

CSoundLibraryPanes::~CSoundLibraryPanes()
{
    // The panes are also children of the host panels, which would delete them with themselves.
    // This object must therefore go before the hosts, or these pointers would dangle.
    m_downloads->Destroy();
    m_panel->Destroy();
    m_selector->Destroy();
}

void CSoundLibraryPanes::UpdateInstrumentView()
{
    const bool connected = IsConnected();
    // The hidden selector is told the connected product too, so it has been given that instrument
    // before it is shown again.
    if (connected)
        m_selector->SelectInstrument(Orsk::Product::GetProductId());
    m_selector->Show(!connected);
    m_selector->RefreshInstruments();
    m_panel->UpdateInstrumentView();
}

void CSoundLibraryPanes::SelectType(const wxString& partitionName)
{
    // The comparison ignores case; a name other than the sample partition's selects type 0.
    m_selector->SetType(partitionName.Lower() == wxString(kSamplePartition).Lower() ? 1 : 0);
}

wxString CSoundLibraryPanes::GetCurrentPartitionName()
{
    if (!IsConnected())
        return m_selector->GetPartitionName();
    const Orsk::FileManager::CPartition* partition = CurrentPartition(m_host);
    return partition ? partition->GetName() : wxString();
}

std::vector<Orsk::SoundLibrary::SBankCategory> CSoundLibraryPanes::GetSelectedBanks()
{
    if (!IsConnected())
        return m_selector->GetCategories();
    IPartitionPage* page = m_host.GetCurrentPage();
    // Connected but without a page, the answer is still one entry, with 0 where the entry for the
    // whole library below has -1.
    if (page == nullptr)
        return {{wxString(), 0, 0}};
    std::vector<Orsk::SoundLibrary::SBankCategory> banks;
    page->GetActiveFileList().GetInstruments(banks);
    // Nothing of the library belongs to the shown bank in particular: all of it does.
    if (banks.empty())
        banks.push_back({wxString(), -1, 0});
    return banks;
}

void CSoundLibraryPanes::UpdateLibraryList()
{
    // Refreshes the panel alone; the selector's choice and visibility stay as they are.
    m_panel->UpdateInstrumentView();
}

bool CSoundLibraryPanes::IsConnected()
{
    IInstrumentSession* session = m_host.GetSession();
    // A session that exists but is not ready yet counts as unconnected, so the selector keeps
    // answering until then.
    return session && session->IsReady();
}

ISoundLibraryPage* CSoundLibraryPanes::GetCurrentPage()
{
    // Hands out this object rather than the host's page: the calls made on it are passed to
    // whichever page is current at that moment.
    return IsConnected() && m_host.GetCurrentPage() ? this : nullptr;
}

int CSoundLibraryPanes::GetProductId()
{
    return IsConnected() ? Orsk::Product::GetProductId() : m_selector->GetSelectedInstrumentId();
}

void CSoundLibraryPanes::GetSelection(std::vector<SFileLocation>& out) const
{
    IPartitionPage* page = m_host.GetCurrentPage();
    // Replaces what the caller's vector held, so without a page it comes back empty.
    out = page ? page->GetSelection() : std::vector<SFileLocation>();
}

void CSoundLibraryPanes::GetSelectedLocations(std::vector<SFileLocation>& out) const
{
    GetSelection(out);
}

int CSoundLibraryPanes::GetPartitionState() const
{
    IPartitionPage* page = m_host.GetCurrentPage();
    return page ? page->GetPartitionState() : 0;
}

std::uint64_t CSoundLibraryPanes::GetFreeBytes() const
{
    IPartitionPage* page = m_host.GetCurrentPage();
    // Without a page the free space is reported as 0 bytes.
    return page ? page->GetFreeBytes() : 0;
}
