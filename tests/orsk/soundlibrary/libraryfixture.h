#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <wx/string.h>

#include "orsk/soundlibrary/imanager.h"
#include "orsk/soundlibrary/inotifier.h"
#include "orsk/soundlibrary/isoundlibrarylistener.h"
#include "orsk/soundlibrary/istatusbardispatcher.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "tests/support/envoverride.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/server/libraryserver.h"

namespace Sorvel::Test {

class CRecordingStatusBar : public Orsk::SoundLibrary::IStatusBarDispatcher {
public:
    void SetStatusText(const wxString& text, int field) override;
    std::vector<std::pair<wxString, int>> Texts() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<wxString, int>> m_texts;
};

class CRecordingNotifier : public Orsk::SoundLibrary::INotifier {
public:
    void Notify(const std::vector<Orsk::Prompt::SMessage>& messages) override;
    std::vector<Orsk::Prompt::SMessage> Messages() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Orsk::Prompt::SMessage> m_messages;
};

class CCountingListener : public Orsk::SoundLibrary::ISoundLibraryListener {
public:
    void OnLibraryUpdated() override { ++m_updates; }
    void OnDownloadFinished(const wxString&, bool) override {}

    std::atomic<int> m_updates{0};
};

// A protocol manager whose file cache lies in a given folder. Its cache takes a file by
// copying it into the "Data" folder there and answers m_addResult.
class CCacheFolderManager : public Orsk::SoundLibrary::IManager {
public:
    explicit CCacheFolderManager(const wxString& folder) : m_folder(folder) {}
    wxString GetFileCacheFolder() const override { return m_folder; }
    Orsk::FileManager::ECacheResult AddToFileCache(const wxString& path, const wxString& folder) override;

    std::atomic<Orsk::FileManager::ECacheResult> m_addResult{Orsk::FileManager::CACHE_OK};

private:
    wxString m_folder;
};

// A service in a scratch folder, with recording receivers. Once something is served, its
// list address is "/list.xml" on a local server that serves the folder "server" of it;
// until then the address leads nowhere. The service's first list update has run when it is
// returned.
class CLibraryFixture {
public:
    using Adjust = std::function<void(Orsk::SoundLibrary::CSoundLibrary::SSetup&)>;

    // cachedList: the list already in the cache, if any; servedList: what the address
    // serves, if anything ("{base}" in it stands for the server's base URL); adjust changes
    // the service's setup.
    CLibraryFixture(const std::optional<std::string>& cachedList,
                    const std::optional<std::string>& servedList, const Adjust& adjust = {});
    ~CLibraryFixture();

    Orsk::SoundLibrary::CSoundLibrary& Library() { return *m_library; }
    CLibraryServer& Server() const;
    wxString UserFolder() const { return m_scratch.Path("user"); }
    wxString CacheFile() const { return m_scratch.Path("user/morvane.xml"); }
    wxString ServedFile() const { return m_scratch.Path("server/list.xml"); }
    // The served list; "{base}" in it stands for the server's base URL.
    void Serve(const std::string& list) const;
    // A file the server serves at "/<relative>".
    void ServeFile(const wxString& relative, const std::string& content) const;
    // The address of a served path ("/a.upno").
    wxString Url(const std::string& path) const;
    // Queues a list update and waits until the worker has run it.
    void Update(bool force);

    CScratchFolder m_scratch;
    CRecordingStatusBar m_statusBar;
    CRecordingNotifier m_notifier;
    std::int64_t m_now = 0;  // 0: the wall clock

private:
    mutable std::unique_ptr<CLibraryServer> m_server;
    mutable std::unique_ptr<CEnvOverride> m_address;
    std::unique_ptr<Orsk::SoundLibrary::CSoundLibrary> m_library;
};

// The sound library's list as the program finds it on start: served over verified HTTPS on
// loopback (a CA made for the test), the program's list address pointing at it, for as long
// as this lives. Other files go beside the list through Folder().
class CServedList {
public:
    // The list is written after the server starts, so it may name the server's addresses.
    explicit CServedList(const std::function<std::string(const CLibraryServer&)>& list);
    explicit CServedList(const std::string& list);

    const CScratchFolder& Folder() const { return m_served; }
    const CLibraryServer& Server() const { return m_server; }
    // Whether the server was asked for a path ("/f/a.upno").
    bool Requested(const std::string& path) const;

private:
    CScratchFolder m_served;
    CLibraryServer m_server;
    CEnvOverride m_caFile;
    CEnvOverride m_caBundle;
    CEnvOverride m_address;
};

// Waits until the worker has found its queue empty; false when it did not within the limit.
bool WaitIdle(Orsk::SoundLibrary::CSoundLibrary& library);

// A list document with the given children of its root.
std::string ListDocument(const std::string& children, const std::string& datetime = "d");

} // namespace Sorvel::Test
