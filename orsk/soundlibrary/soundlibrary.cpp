/*
 * Sets up, shares and tears down the sound library service and joins its parts. The constructor
 * reads the cached list into the catalogue, then starts the worker and queues UpdateList on it,
 * unless the setup holds that back until StartListUpdate. Questions about sizes and URLs go to the
 * catalogue first and to the cached files second. Reports leave through m_receivers. The manager
 * pointer is shared under m_mutex, which is released before the manager itself is called.
 * DestroyInstance has to run while wxWidgets is still up, which the module near the top sees to.
 */
#include "orsk/soundlibrary/soundlibrary.h"

#include <ctime>
#include <memory>
#include <optional>
#include <wx/log.h>
#include <wx/module.h>
#include <wx/xml/xml.h>

#include "orsk/filemanager/filecache/cachefilename.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/soundlibrary/curllibrary.h"
#include "orsk/soundlibrary/downloadrate.h"
#include "orsk/soundlibrary/filenamefromurl.h"
#include "orsk/soundlibrary/imanager.h"
#include "orsk/soundlibrary/soundnames.h"

namespace Orsk::SoundLibrary {

namespace {

// Guards s_instance. The service's constructor runs with it held, so nothing the constructor calls
// on the same thread may come back to GetInstance: one thread must not lock a std::mutex twice.
std::mutex s_instanceMutex;
std::unique_ptr<CSoundLibrary> s_instance;

std::int64_t WallClockSeconds() { return std::int64_t(std::time(nullptr)); }

wxString UserDataFolder(const CSoundLibrary::SSetup& setup)
{
    return setup.userDataFolder.empty() ? FileSystem::GetUserDataDir() : setup.userDataFolder;
}

// The process-wide service ends with the toolkit in every program that made it, whoever made
// it: its worker's tasks use the toolkit (file names, the list's XML), and a service left to
// the destructors that run at the process's exit stopped its worker, perhaps in the middle of
// the list update, after the toolkit's own conversions of file names had gone.
class CSoundLibraryModule : public wxModule {
public:
    // wxWidgets gives up its own start when a module returns false here.
    bool OnInit() override { return true; }
    void OnExit() override { CSoundLibrary::DestroyInstance(); }

private:
    wxDECLARE_DYNAMIC_CLASS(CSoundLibraryModule);
};

// Registers the class with wxWidgets, which finds its modules among the registered classes at
// start; without it OnExit would not be called.
wxIMPLEMENT_DYNAMIC_CLASS(CSoundLibraryModule, wxModule);

} // namespace

// Members are made in the order the header declares them, not in the order written here. The size
// lookup given to m_downloads reads m_catalogue and m_cachedFiles, and the matcher and the
// transfers refer to members too, so those must stay declared ahead of their users.
CSoundLibrary::CSoundLibrary(const SSetup& setup)
    : m_tempFolder(UserDataFolder(setup) + wxS("/DownloadTemp/")),
      m_listCache(UserDataFolder(setup) + wxS("/morvane.xml"), m_catalogue),
      m_downloads(m_catalogue, [this](const wxString& url) { return GetItemSize(url); }),
      m_now(setup.now ? setup.now : WallClockSeconds), m_updateHeld(setup.updateLater), m_matcher(m_catalogue, m_cachedFiles, *this),
      m_transfers({*this, m_catalogue, m_cachedFiles, m_downloads, m_matcher}), m_timeouts(setup.timeouts),
      m_worker([this] { m_waker.Wake(); })
{
    // The receivers come before the first step that can report: a folder that cannot be made and a
    // faulty cached list both end in Notify, which has only the log while no notifier is set.
    m_receivers.SetNotifier(setup.notifier);
    m_receivers.SetStatusBarDispatcher(setup.statusBar);
    m_receivers.SetProgressListener(setup.progress);

    // A failure is reported, but the service is still made and goes on to read its cached list.
    if (!FileSystem::MakeDir(m_tempFolder)) {
        Prompt::SMessage message;
        message.text = wxString::Format(
            wxS("Error initializing Sound Library. Can not create directory %s"), m_tempFolder);
        message.caption = wxS("Error Initializing Sound Library");
        message.buttons = Prompt::BUTTONS_OK;
        message.icon = Prompt::ICON_INFORMATION;
        Notify({message});
    }

    Notify(m_listCache.Read());
    m_catalogue.TeachNames(CSoundNames::Get());

    // Started only after the cached list is read and its names are taught, so that this thread's
    // reading cannot overlap with UpdateList on the worker.
    m_worker.Start();
    if (!m_updateHeld)
        m_worker.Queue(STask{[this] { UpdateList(false); }, wxString(), 0});
}

void CSoundLibrary::StartListUpdate()
{
    if (!m_updateHeld)
        return;
    // Cleared before queueing, so that a second call returns above and the update is queued once.
    m_updateHeld = false;
    m_worker.Queue(STask{[this] { UpdateList(false); }, wxString(), 0});
}

CSoundLibrary::CSoundLibrary() : CSoundLibrary(SSetup()) {}

CSoundLibrary::~CSoundLibrary()
{
    m_worker.Stop();
    // A worker that stopped its own service still runs its task, transfers perhaps.
    if (!m_worker.StoppedItself())
        ReleaseCurl();
}

CSoundLibrary* CSoundLibrary::GetInstance()
{
    std::lock_guard lock(s_instanceMutex);
    if (!s_instance)
        s_instance = std::make_unique<CSoundLibrary>();
    return s_instance.get();
}

CSoundLibrary* CSoundLibrary::CreateInstance(const SSetup& setup)
{
    std::lock_guard lock(s_instanceMutex);
    if (!s_instance)
        s_instance = std::make_unique<CSoundLibrary>(setup);
    return s_instance.get();
}

void CSoundLibrary::DestroyInstance()
{
    // Declared outside the locked block, so the service is destroyed after the lock is released.
    // Its destructor stops the worker, and a task calling GetInstance meanwhile would otherwise
    // wait for a lock held by the thread that is stopping it.
    std::unique_ptr<CSoundLibrary> instance;
    {
        std::lock_guard lock(s_instanceMutex);
        instance = std::move(s_instance);
    }
}

void CSoundLibrary::ResetProcessState()
{
    // Both are static and outlive the service: one made after DestroyInstance would otherwise
    // start with the old cancel request and rate.
    CTaskWorker::s_cancel = false;
    CDownloadRate::ResetAll();
}

void CSoundLibrary::SetStatusBarDispatcher(IStatusBarDispatcher* dispatcher)
{
    m_receivers.SetStatusBarDispatcher(dispatcher);
}

void CSoundLibrary::SetProgressListener(ISoundLibraryProgress* progress)
{
    m_receivers.SetProgressListener(progress);
}

void CSoundLibrary::SetNotifier(INotifier* notifier) { m_receivers.SetNotifier(notifier); }

void CSoundLibrary::AddListener(ISoundLibraryListener* listener)
{
    m_receivers.AddListener(listener);
}

void CSoundLibrary::RemoveListener(ISoundLibraryListener* listener)
{
    m_receivers.RemoveListener(listener);
}

void CSoundLibrary::NotifyListeners() { m_receivers.LibraryUpdated(); }

void CSoundLibrary::SetManager(IManager* manager)
{
    // Asked before the lock is taken, so that no manager code runs under m_mutex.
    const wxString cacheFolder = manager ? manager->GetFileCacheFolder() : wxString();
    IManager* previous = nullptr;
    {
        std::lock_guard lock(m_mutex);
        previous = m_manager;
        m_manager = manager;
        m_cachedFiles.SetCacheFolder(cacheFolder);
    }
    // The previous manager loses its callback, which holds this service's address. When the same
    // manager is set again, the call below simply gives it a new one.
    if (previous && previous != manager)
        previous->KeepForTransfers({});
    // A file downloaded for the instrument may wait in the cache behind other transfers.
    if (manager)
        manager->KeepForTransfers([this] { return GetFilesForInstrument(); });
}

std::set<wxString> CSoundLibrary::GetFilesForInstrument() const
{
    std::set<wxString> names;
    for (const wxString& url : m_downloads.GetUrlsForInstrument())
        names.insert(FileManager::CacheNameIn(CCachedFiles::FolderOf(url), FileNameFromUrl(url)));
    return names;
}

void CSoundLibrary::FollowFileCache()
{
    IManager* manager = nullptr;
    {
        std::lock_guard lock(m_mutex);
        manager = m_manager;
    }
    if (manager)
        m_cachedFiles.SetCacheFolder(manager->GetFileCacheFolder());
}

void CSoundLibrary::UpdateList(bool force)
{
    m_receivers.StatusText(wxS("Updating Sound Library..."), 0);
    bool updated = false;
    wxXmlDocument fetched;
    // Whole seconds are compared: a copy changed at second 1000 is kept at 1000 and fetched again
    // from 1001 on; a copy dated in the future gives a negative difference and is kept.
    if (force || m_now() - m_listCache.GetModified() > 0)
        updated = m_listCache.Fetch(
            [this](const wxString& destination, const wxString& url) {
                return DownloadFile(destination, url);
            },
            fetched);
    // A fetched list is read from the document its check loaded, not parsed a second time.
    Notify(m_listCache.Read(updated ? &fetched : nullptr));
    // Before LibraryUpdated, so that listeners that identify sounds already find the new names.
    m_catalogue.TeachNames(CSoundNames::Get());
    m_receivers.StatusText(updated ? wxS("Sound Library Updated")
                                   : wxS("Using Cached Sound Library"), 0);
    m_receivers.LibraryUpdated();
}

int CSoundLibrary::GetItemSize(const wxString& url) const
{
    // The optional tells "not listed" from a listed size of 0, which is returned as it is.
    const std::optional<int> listed = m_catalogue.GetListedSize(url);
    return listed ? *listed : m_cachedFiles.GetSize(url);
}

wxString CSoundLibrary::GetUrlForFile(const wxString& name) const
{
    const wxString url = m_catalogue.FindItemUrl(name);
    return url.empty() ? m_cachedFiles.GetLocalFileUrl(name) : url;
}

void CSoundLibrary::Notify(const std::vector<Prompt::SMessage>& messages)
{
    if (messages.empty() || m_receivers.Notify(messages))
        return;
    for (const Prompt::SMessage& message : messages)
        wxLogWarning(wxS("%s: %s"), message.caption, message.text);
}

IManager* CSoundLibrary::CurrentManager() const
{
    std::lock_guard lock(m_mutex);
    return m_manager;
}

CSoundMatcher::EIdentify IdentifySound(std::uint32_t& outId, std::uint32_t id, int productId, std::string& name)
{
    wxString identified;
    const CSoundMatcher::EIdentify result = CSoundLibrary::GetInstance()->GetMatcher().IdentifySound(outId, id, productId, identified);
    // Kept in a variable because assign reads through its pointer; an unknown id leaves the text
    // empty and so empties name.
    const wxScopedCharBuffer utf8 = identified.utf8_str();
    name.assign(utf8.data(), utf8.length());
    return result;
}

} // namespace Orsk::SoundLibrary
