#include "orsk/soundlibrary/soundlibrary.h"

#include <chrono>
#include <curl/curl.h>
#include <ctime>
#include <memory>
#include <optional>
#include <wx/log.h>

#include <wx/xml/xml.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/soundlibrary/downloadrate.h"
#include "orsk/soundlibrary/imanager.h"
#include "orsk/soundlibrary/soundnames.h"

namespace Orsk::SoundLibrary {

std::atomic<bool> CSoundLibrary::s_cancel{false};

namespace {

// How long an idle worker waits before it looks at the queue again (queueing wakes it).
constexpr std::chrono::seconds kIdleWait(1);

std::mutex s_instanceMutex;
std::unique_ptr<CSoundLibrary> s_instance;

std::int64_t WallClockSeconds() { return std::int64_t(std::time(nullptr)); }

wxString UserDataFolder(const CSoundLibrary::SSetup& setup)
{
    return setup.userDataFolder.empty() ? FileSystem::GetUserDataDir() : setup.userDataFolder;
}

} // namespace

CSoundLibrary::CSoundLibrary(const SSetup& setup)
    : m_tempFolder(UserDataFolder(setup) + wxS("/DownloadTemp/")),
      m_listCache(UserDataFolder(setup) + wxS("/morvane.xml"), m_catalogue),
      m_downloads(m_catalogue, [this](const wxString& url) { return GetItemSize(url); }),
      m_now(setup.now ? setup.now : WallClockSeconds), m_timeouts(setup.timeouts)
{
    m_receivers.SetNotifier(setup.notifier);
    m_receivers.SetStatusBarDispatcher(setup.statusBar);
    m_receivers.SetProgressListener(setup.progress);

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

    curl_global_init(CURL_GLOBAL_ALL);
    m_running = true;
    m_thread = std::thread(WorkerMain, this);
    QueueTask(STask{[this] { UpdateList(false); }, wxString(), 0});
}

CSoundLibrary::CSoundLibrary() : CSoundLibrary(SSetup()) {}

CSoundLibrary::~CSoundLibrary()
{
    Stop();
    // Only a worker that stopped its own service is still joinable here.
    if (m_thread.joinable())
        m_thread.detach();
    else
        curl_global_cleanup();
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
    std::unique_ptr<CSoundLibrary> instance;
    {
        std::lock_guard lock(s_instanceMutex);
        instance = std::move(s_instance);
    }
}

void CSoundLibrary::ResetProcessState()
{
    s_cancel = false;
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
    const wxString cacheFolder = manager ? manager->GetFileCacheFolder() : wxString();
    std::lock_guard lock(m_mutex);
    m_manager = manager;
    m_cachedFiles.SetCacheFolder(cacheFolder);
}

void CSoundLibrary::UpdateList(bool force)
{
    m_receivers.StatusText(wxS("Updating Sound Library..."), 0);
    int result = -1;
    wxXmlDocument fetched;
    if (force || m_now() - m_listCache.GetModified() > 0)
        result = m_listCache.Fetch(
            [this](const wxString& destination, const wxString& url) {
                return DownloadFile(destination, url);
            },
            fetched);
    // A fetched list is read from the document its check loaded, not parsed a second time.
    Notify(m_listCache.Read(result == TRANSFER_DONE ? &fetched : nullptr));
    m_catalogue.TeachNames(CSoundNames::Get());
    m_receivers.StatusText(result == 0 ? wxS("Sound Library Updated")
                                       : wxS("Using Cached Sound Library"), 0);
    m_receivers.LibraryUpdated();
}

int CSoundLibrary::GetItemSize(const wxString& url) const
{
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

void CSoundLibrary::QueueTask(const STask& task)
{
    {
        std::lock_guard lock(m_mutex);
        s_cancel = false;
        if (m_tasks.empty())
            m_batchStarted = true;
        m_tasks.push_back(task);
        ++m_batchCount;
        ++m_wakeSignal;
    }
    m_wake.notify_all();
}

void CSoundLibrary::Stop()
{
    m_running = false;
    {
        std::lock_guard lock(m_mutex);
        m_tasks.clear();
        ++m_wakeSignal;
    }
    m_wake.notify_all();
    s_cancel = true;
    m_waker.Wake();
    // A worker cannot wait for itself: it ends once the task that called this returns.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

int CSoundLibrary::GetBatchCount() const
{
    std::lock_guard lock(m_mutex);
    return m_batchCount;
}

std::size_t CSoundLibrary::GetQueuedTaskCount() const
{
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

bool CSoundLibrary::IsBusy() const
{
    std::lock_guard lock(m_mutex);
    return bool(m_current.m_run);
}

void CSoundLibrary::WorkerMain(CSoundLibrary* library)
{
    CSoundLibrary& self = *library;
    while (self.m_running) {
        STask task;
        {
            std::unique_lock lock(self.m_mutex);
            const std::uint64_t signal = self.m_wakeSignal;
            const auto woken = [&] { return self.m_wakeSignal != signal; };
            if (s_cancel) {
                s_cancel = false;
                self.m_wake.wait_for(lock, kIdleWait, woken);
                continue;
            }
            if (self.m_tasks.empty()) {
                self.m_batchCount = 0;
                self.m_wake.wait_for(lock, kIdleWait, woken);
                continue;
            }
            self.m_batchStarted = false;
            task = std::move(self.m_tasks.front());
            self.m_tasks.pop_front();
            self.m_current = task;
        }
        if (task.m_run)
            task.m_run();
        std::lock_guard lock(self.m_mutex);
        self.m_current = STask();
    }
}

} // namespace Orsk::SoundLibrary
