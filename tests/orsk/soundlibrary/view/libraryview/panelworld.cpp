/*
 * Builds a test window around a sound library and answers the panel's questions about the
 * instrument. The constructor sets the environment and served files first, then the session, the
 * library and finally the windows; the destructor takes the windows and library down in a fixed
 * order. The flag m_connected decides where answers come from: the selector panel until Connect
 * succeeds, the object's own fields and constants afterwards. Tests act through the helpers, which
 * pump events so that the window has caught up before they look at it.
 */
#include "tests/orsk/soundlibrary/view/libraryview/panelworld.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/soundlibrary/listaddress.h"
#include "orsk/soundlibrary/view/libraryview/downloadstatuspanel.h"
#include "orsk/soundlibrary/view/libraryviewmodel/instrumentchoice.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanel.h"
#include "orsk/soundlibrary/view/libraryview/soundlibraryunconnectedselectorpanel.h"
#include "sim/modelprofiles.h"
#include "tests/support/containerwriter.h"
#include "tests/support/eventpump.h"

namespace Sorvel::Test {

using namespace Orsk::SoundLibrary;
using namespace Orsk::SoundLibrary::View;

namespace {

// The virtual instrument of the list's product.
constexpr const char* kModel = "lunder5";

// Stems only: "Upright" becomes server/f/Upright.upno on disk and /f/Upright.upno in ServedUrl.
const char* const kFiles[] = {"Grand_L", "Grand_S", "Upright", "Six_1", "Six_2", "Six_3", "Six_4", "Six_5", "Six_6"};

} // namespace

void CRecordingLibraryManager::ReplaceWithFile(const Orsk::Protocol::FileTransfer::SFileLocation& target,
                                               const Orsk::FileManager::CLocalFilePtr& file)
{
    // Recorded before forwarding, so the entry exists whatever the session does with the file.
    m_replaced.emplace_back(target, file->GetFullPath());
    m_session.ReplaceWithFile(target, file);
}

CPanelWorld::CPanelWorld(bool serve, std::string list)
{
    CSoundLibrary::ResetProcessState();
    if (serve) {
        // Must exist before the overrides and ServeFiles, which take the certificate file and base
        // address from it.
        m_server = std::make_unique<CLibraryServer>(m_scratch.Path("server"), CLibraryServer::ETls::TRUSTED);
        m_caFile = std::make_unique<CEnvOverride>("SSL_CERT_FILE", std::string(m_server->GetCaFile().utf8_str()));
        m_caBundle = std::make_unique<CEnvOverride>("CURL_CA_BUNDLE", std::nullopt);
        m_address = std::make_unique<CEnvOverride>(kListAddressVariable, m_server->Url("/list.xml"));
        ServeFiles(std::move(list));
    } else {
        // A loopback port nothing listens on.
        m_address = std::make_unique<CEnvOverride>(kListAddressVariable, "https://127.0.0.1:1/list.xml");
    }
    // The session exists before any instrument is plugged in, as in the program.
    Make();
    // Keeps a reference to the session's link, so Make has to come first.
    m_libraryManager = std::make_unique<CRecordingLibraryManager>(m_manager->GetLibraryLink());
    CSoundLibrary::SSetup setup;
    setup.userDataFolder = m_scratch.Path("user");
    m_library = std::make_unique<CSoundLibrary>(setup);
    m_library->SetManager(m_libraryManager.get());
    EXPECT_TRUE(WaitIdle(*m_library));
    // The date is compared with "d", so a list passed by a test must carry that date too.
    if (m_server) {
        EXPECT_EQ(m_library->GetCatalogue().GetListDateTime(), "d") << "the list was not fetched";
    }

    m_frame = new wxFrame(nullptr, wxID_ANY, "Sound library", wxDefaultPosition, wxSize(1200, 700));
    // Created before the panel, because questions the panel asks while m_connected is false go
    // through m_selector.
    m_selector = new CSoundLibraryUnconnectedSelectorPanel(m_frame, m_library.get(), 25000);
    m_panel = new CSoundLibraryPanel(m_frame, this, m_library.get(), &m_prompt, 25000);
    m_selector->SetSoundLibraryPanel(m_panel);
    m_downloads = new CDownloadStatusPanel(m_frame, m_library.get(), 25002);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_selector, 0, wxEXPAND);
    row->Add(m_panel, 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Proportions 3 and 2 share the height left after borders: of 500 pixels, 300 go to the row
    // and 200 to the downloads.
    column->Add(row, 3, wxEXPAND | wxALL, 10);
    column->Add(m_downloads, 2, wxEXPAND | wxALL, 10);
    m_frame->SetSizer(column);
    m_frame->Show();
    m_frame->Layout();
}

CPanelWorld::~CPanelWorld()
{
    // The worker stops first, while the windows and the library it may report to still exist.
    m_library->GetWorker().Stop();
    // At once: the panels' timers must not outlive the library.
    delete m_frame;
    // Events still queued are handled while the library is alive.
    Drain();
    m_library->SetManager(nullptr);
    m_library.reset();
    CSoundLibrary::ResetProcessState();
}

void CPanelWorld::ServeFiles(std::string list)
{
    // Pianos of the folder "g", whose names those of "f" may repeat, with bytes of their own.
    const std::string other = "{base}/g/";
    // Runs before the placeholder is replaced below, since it finds the files by the literal
    // "{base}".
    for (size_t at = list.find(other); at != std::string::npos; at = list.find(other, at + 1)) {
        // The name runs up to the closing quote: with a match at 20 and the quote at 41, 41 - 20 -
        // 9 gives the 12 characters of "Upright.upno".
        const std::string name = list.substr(at + other.size(), list.find('"', at) - at - other.size());
        WriteContainer(m_scratch.Path(wxString::FromUTF8("server/g/" + name)), {"upno", 1, 0, 510, PianoPayload(1, 700)});
    }
    const std::string base = m_server->GetBaseUrl();
    // Searching again from the same position is enough, as the inserted address does not contain
    // the placeholder.
    for (size_t at = list.find("{base}"); at != std::string::npos; at = list.find("{base}", at))
        list.replace(at, 6, base);
    m_scratch.Write("server/list.xml", list);
    // Pianos stored from bank 1, the first piano bank of the model.
    for (const char* name : kFiles)
        WriteContainer(m_scratch.Path(wxString("server/f/") + name + ".upno"), {"upno", 1, 0, 510, PianoPayload(1)});
}

// Needs a world built with serve true; m_server is null otherwise.
wxString CPanelWorld::ServedUrl(const std::string& file) const
{
    return wxString::FromUTF8(m_server->Url("/f/" + file + ".upno"));
}

bool CPanelWorld::Connect()
{
    CSessionFixture::Connect(Sim::GetModelProfile(kModel));
    // On failure m_connected stays false, and the selector keeps answering.
    if (!m_manager->GetLibraryLink().GetCommand())
        return false;
    // Set before the update, so that the panel already gets the connected side's answers during
    // it.
    m_connected = true;
    m_panel->UpdateInstrumentView();
    return true;
}

bool CPanelWorld::Settle()
{
    const bool idle = WaitIdle(*m_library);
    // Handles events left in the queue once the worker is idle; the result is the state found
    // before this.
    Drain();
    return idle;
}

int CPanelWorld::PartitionIndex(const wxString& name) const
{
    Orsk::FileManager::ICommandEx* command = m_manager->GetLibraryLink().GetCommand();
    // Without a command the loop ends at once and gives -1; empty partition slots are skipped.
    for (int index = 0; command && index < command->GetPartitionCount(); ++index)
        if (command->GetPartition(index) && command->GetPartition(index)->GetName() == name)
            return index;
    return -1;
}

long CPanelWorld::RowOf(const wxString& name) const
{
    wxListView* list = m_panel->GetList();
    // Compares the text shown in the name column, so of several rows with one name the first is
    // returned.
    for (long row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemText(row, COLUMN_NAME) == name)
            return row;
    return -1;
}

void CPanelWorld::SelectRows(const std::vector<long>& rows)
{
    wxListView* list = m_panel->GetList();
    // Each row is set on or off, which clears earlier selections: {0, 2} in a list of four gives
    // on, off, on, off, and an empty vector deselects everything.
    for (long row = 0; row < list->GetItemCount(); ++row)
        list->Select(row, std::find(rows.begin(), rows.end(), row) != rows.end());
    Drain();
}

wxString CPanelWorld::GetCurrentPartitionName()
{
    return m_connected ? m_partitionName : m_selector->GetPartitionName();
}

std::vector<SBankCategory> CPanelWorld::GetSelectedBanks()
{
    return m_connected ? std::vector<SBankCategory>{AllBanks()} : m_selector->GetCategories();
}

int CPanelWorld::GetProductId()
{
    return m_connected ? kViewProduct : m_selector->GetSelectedInstrumentId();
}

} // namespace Sorvel::Test
