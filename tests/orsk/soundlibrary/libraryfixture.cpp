/*
 * Gives the sound-library tests a real service to drive, fed by a list already in its cache, a
 * list on a local server, both or neither. CLibraryFixture sets the list address in the
 * environment before it builds the service and then waits for the worker, so a test starts from a
 * settled state; later updates go through the same worker queue. The recorders keep what the
 * service reports behind a mutex and hand out copies. CServedList prepares only the server, its CA
 * and the address, and builds no service.
 */
#include "tests/orsk/soundlibrary/libraryfixture.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include <wx/datetime.h>
#include <wx/filefn.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/soundlibrary/listaddress.h"
#include "tests/support/eventpump.h"

namespace Sorvel::Test {

using Orsk::SoundLibrary::CSoundLibrary;

void CRecordingStatusBar::SetStatusText(const wxString& text, int field)
{
    std::lock_guard lock(m_mutex);
    m_texts.emplace_back(text, field);
}

std::vector<std::pair<wxString, int>> CRecordingStatusBar::Texts() const
{
    std::lock_guard lock(m_mutex);
    return m_texts;
}

void CRecordingNotifier::Notify(const std::vector<Orsk::Prompt::SMessage>& messages)
{
    std::lock_guard lock(m_mutex);
    m_messages.insert(m_messages.end(), messages.begin(), messages.end());
}

std::vector<Orsk::Prompt::SMessage> CRecordingNotifier::Messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

bool WaitIdle(CSoundLibrary& library)
{
    const Orsk::SoundLibrary::CTaskWorker& worker = library.GetWorker();
    // A batch count of zero does not end the wait by itself: the worker must also have stopped
    // being busy.
    return PumpUntil([&] { return worker.GetBatchCount() == 0 && !worker.IsBusy(); });
}

Orsk::FileManager::ECacheResult CCacheFolderManager::AddToFileCache(const wxString& path, const wxString& folder)
{
    const wxString data = m_folder + "/Data/" + (folder.empty() ? wxString() : folder + "/");
    Orsk::FileSystem::MakeDir(data);
    if (!wxCopyFile(path, data + wxFileNameFromPath(path)))
        return Orsk::FileManager::CACHE_COPY_FAILED;
    // The file is already copied here, so a test can have the cache report a failure although the
    // copy exists.
    return m_addResult;
}

CLibraryFixture::CLibraryFixture(const std::optional<std::string>& cachedList,
                                 const std::optional<std::string>& servedList,
                                 const Adjust& adjust)
{
    CSoundLibrary::ResetProcessState();
    if (cachedList) {
        // A cache of an earlier run, so that the first update fetches the list.
        const wxString cache = m_scratch.Write("user/morvane.xml", *cachedList);
        const wxDateTime earlier = wxDateTime::Now() - wxTimeSpan::Hour();
        Orsk::FileSystem::SetFileTimes(cache, earlier, earlier, earlier);
    }
    if (servedList)
        Serve(*servedList);
    // Serve() has started the server through Server(), which sets the address itself; this branch
    // is for a fixture that serves nothing yet.
    if (!m_server)
        m_address = std::make_unique<CEnvOverride>(
            Orsk::SoundLibrary::kListAddressVariable,
            std::string(("file://" + m_scratch.Path("nowhere.xml")).utf8_str()));
    CSoundLibrary::SSetup setup;
    setup.userDataFolder = UserFolder();
    setup.notifier = &m_notifier;
    setup.statusBar = &m_statusBar;
    // Reads m_now at each call, so a test can move the clock after the service is built.
    setup.now = [this] { return m_now ? m_now : std::int64_t(std::time(nullptr)); };
    if (adjust)
        adjust(setup);
    m_library = std::make_unique<CSoundLibrary>(setup);
    WaitIdle(*m_library);
}

CLibraryFixture::~CLibraryFixture()
{
    // The service must be gone before the process-wide state is reset.
    m_library.reset();
    CSoundLibrary::ResetProcessState();
}

void CLibraryFixture::Serve(const std::string& list) const { ServeFile("list.xml", list); }

void CLibraryFixture::ServeFile(const wxString& relative, const std::string& content) const
{
    std::string text = content;
    const std::string base = Server().GetBaseUrl();
    for (size_t at = text.find("{base}"); at != std::string::npos; at = text.find("{base}", at))
        text.replace(at, 6, base);
    m_scratch.Write("server/" + relative, text);
}

wxString CLibraryFixture::Url(const std::string& path) const
{
    return wxString::FromUTF8(Server().Url(path));
}

CLibraryServer& CLibraryFixture::Server() const
{
    if (!m_server) {
        m_server = std::make_unique<CLibraryServer>(m_scratch.Path("server"));
        // Assigning directly would construct the new override first and destroy the old one after
        // it, on the same variable.
        m_address.reset();
        m_address = std::make_unique<CEnvOverride>(Orsk::SoundLibrary::kListAddressVariable,
                                                   m_server->Url("/list.xml"));
    }
    return *m_server;
}

void CLibraryFixture::Update(bool force)
{
    m_library->GetWorker().Queue({[this, force] { m_library->UpdateList(force); }, wxString(), 0});
    WaitIdle(*m_library);
}

std::string ListDocument(const std::string& children, const std::string& datetime)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<morvane datetime=\"" + datetime + "\">\n"
         + children + "\n</morvane>\n";
}

// The members are built in the order of their declaration: the server needs the folder, and the
// overrides need the server's CA file and address.
CServedList::CServedList(const std::function<std::string(const CLibraryServer&)>& list)
    : m_server(m_served.GetPath(), CLibraryServer::ETls::TRUSTED),
      m_caFile("SSL_CERT_FILE", std::string(m_server.GetCaFile().utf8_str())),
      m_caBundle("CURL_CA_BUNDLE", std::nullopt),
      m_address(Orsk::SoundLibrary::kListAddressVariable, m_server.Url("/list.xml"))
{
    m_served.Write("list.xml", list(m_server));
}

// The lambda may hold the list by reference because the delegated constructor calls it before
// returning.
CServedList::CServedList(const std::string& list)
    : CServedList([&](const CLibraryServer&) { return list; })
{
}

bool CServedList::Requested(const std::string& path) const
{
    const std::vector<std::string> log = m_server.GetRequestLog();
    return std::find(log.begin(), log.end(), path) != log.end();
}

} // namespace Sorvel::Test
