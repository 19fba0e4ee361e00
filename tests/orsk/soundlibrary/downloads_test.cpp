#include <gtest/gtest.h>
#include <algorithm>
#include <future>
#include <memory>
#include <set>
#include <wx/filefn.h>

#include "orsk/filemanager/filecache/cachefilename.h"
#include "orsk/soundlibrary/downloadrate.h"
#include "orsk/soundlibrary/downloadshare.h"
#include "orsk/soundlibrary/downloadstatus.h"
#include "orsk/soundlibrary/filenamefromurl.h"
#include "orsk/soundlibrary/isoundlibraryprogress.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/support/eventpump.h"

using namespace Orsk::SoundLibrary;
using namespace Sorvel::Test;

namespace {

using Text = std::pair<wxString, int>;

const std::string kDownloadsList = ListDocument(R"(
<sound_libraries>
  <lib name="Pianos" type="piano">
    <bank name="Grand" category="1,0">
      <instrument name="Concert">
        <item version="5.3">
          <file url="{base}/Grand Piano XL_x_5.3.upno" size_kb="1" size_description="XL"/>
        </item>
      </instrument>
      <instrument name="Held">
        <item version="5.0"><file url="{base}/_hold/1024/2048/the middle" size_kb="2"/></item>
      </instrument>
      <instrument name="Upright">
        <item version="5.0"><file url="{base}/Upright_5.0.upno" size_kb="1"/></item>
      </instrument>
    </bank>
  </lib>
</sound_libraries>)");

class CRecordingProgress : public ISoundLibraryProgress {
public:
    void OnProgress(double percent, double share) override
    {
        std::lock_guard lock(m_mutex);
        m_calls.emplace_back(percent, share);
    }
    std::vector<std::pair<double, double>> Calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    bool Saw(double percent) const
    {
        const auto calls = Calls();
        return std::any_of(calls.begin(), calls.end(),
                           [&](const auto& call) { return call.first == percent; });
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<double, double>> m_calls;
};

class CRecordingListener : public ISoundLibraryListener {
public:
    void OnLibraryUpdated() override {}
    void OnDownloadFinished(const wxString& url, bool failed) override
    {
        std::lock_guard lock(m_mutex);
        m_calls.emplace_back(url, failed);
    }
    std::vector<std::pair<wxString, bool>> Calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<wxString, bool>> m_calls;
};

// A service whose list names files on the local server, with a file cache in "cache".
class Downloads : public testing::Test {
protected:
    Downloads()
    {
        m_fixture.ServeFile("Grand Piano XL_x_5.3.upno", "grand");
        m_fixture.ServeFile("Upright_5.0.upno", "upright");
        m_library.SetManager(&m_manager);
        m_library.SetProgressListener(&m_progress);
    }
    ~Downloads() override { m_library.SetProgressListener(nullptr); }

    wxString Url(const std::string& path) const { return m_fixture.Url(path); }
    // The state of the entry of url; -1 when there is none.
    int State(const wxString& url)
    {
        std::vector<SDownloadStatus> list;
        m_library.GetTransfers().GetDownloadList(list);
        for (const SDownloadStatus& entry : list)
            if (entry.m_url == url)
                return entry.m_state;
        return -1;
    }
    std::vector<wxString> TextsOf(int field) const
    {
        std::vector<wxString> texts;
        for (const Text& text : m_fixture.m_statusBar.Texts())
            if (text.second == field)
                texts.push_back(text.first);
        return texts;
    }
    bool ReachedHalf(const wxString& url)
    {
        return PumpUntil([&] {
            int received = 0;
            return m_library.IsDownloading(url, &received) && received == 1024;
        });
    }
    std::vector<std::string> Cached() const
    {
        std::vector<std::string> names;
        for (const std::string& path : m_fixture.m_scratch.List())
            if (path.rfind("cache/Data/", 0) == 0 && path.back() != '/')
                names.push_back(path.substr(path.rfind('/') + 1));
        std::sort(names.begin(), names.end());
        return names;
    }
    bool TempFolderEmpty() const
    {
        const auto paths = m_fixture.m_scratch.List();
        return std::none_of(paths.begin(), paths.end(), [](const std::string& path) {
            return path.rfind("user/DownloadTemp/", 0) == 0 && path != "user/DownloadTemp/";
        });
    }

    CLibraryFixture m_fixture{std::nullopt, kDownloadsList};
    CSoundLibrary& m_library = m_fixture.Library();
    CCacheFolderManager m_manager{m_fixture.m_scratch.Path("cache")};
    CRecordingProgress m_progress;
    const wxString m_grand = Url("/Grand Piano XL_x_5.3.upno");
    const wxString m_held = Url("/_hold/1024/2048/the middle");
    const wxString m_upright = Url("/Upright_5.0.upno");
};

TEST_F(Downloads, ABatchCountsDownItsFilesAndReportsItsProgress)
{
    m_library.CacheAllFiles();
    ASSERT_TRUE(ReachedHalf(m_held));
    // The second of three files half done: ((3 - 1 - 1) * 100 + 50) / 3.
    EXPECT_TRUE(PumpUntil([&] { return m_progress.Saw(50); }));
    m_fixture.Server().Release("the middle");
    ASSERT_TRUE(WaitIdle(m_library));

    std::vector<wxString> starts;
    for (const wxString& text : TextsOf(0))
        if (text.StartsWith("Downloading file"))
            starts.push_back(text);
    EXPECT_EQ(starts, (std::vector<wxString>{
                          "Downloading file Grand Piano XL x 5.3.upno. 3/3 left in queue.",
                          "Downloading file Grand Piano XL x 5.3.upno complete",
                          "Downloading file the middle. 2/3 left in queue.",
                          "Downloading file the middle complete",
                          "Downloading file Upright 5.0.upno. 1/3 left in queue.",
                          "Downloading file Upright 5.0.upno complete"}));
    EXPECT_EQ(TextsOf(1), std::vector<wxString>{""});  // the batch cleared the error field

    const auto calls = m_progress.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), (std::pair<double, double>(0, 0)));
    EXPECT_EQ(calls.back().first, 100);
    EXPECT_TRUE(std::is_sorted(calls.begin(), calls.end(),
                               [](const auto& a, const auto& b) { return a.first < b.first; }));

    for (const wxString& url : {m_grand, m_held, m_upright})
        EXPECT_EQ(State(url), DOWNLOAD_DONE) << url;
    EXPECT_EQ(Cached(), (std::vector<std::string>{"Grand Piano XL x 5.3.upno",
                                                  "Upright 5.0.upno", "the middle"}));
    EXPECT_TRUE(TempFolderEmpty());
    EXPECT_EQ(m_fixture.Server().GetRequestLog()[2], "/_hold/1024/2048/the%20middle");

    // Everything is cached now: nothing more to queue.
    m_library.CacheAllFiles();
    EXPECT_EQ(m_library.GetWorker().GetQueuedTaskCount(), 0u);
}

TEST_F(Downloads, TheListenerHearsTheStartAndTheEnd)
{
    CRecordingListener listener;
    m_library.DownloadWithCallback(m_grand, &listener, 1);
    ASSERT_TRUE(WaitIdle(m_library));
    EXPECT_EQ(listener.Calls(), (std::vector<std::pair<wxString, bool>>{{"", false},
                                                                         {m_grand, false}}));
    EXPECT_EQ(State(m_grand), DOWNLOAD_DONE);
    EXPECT_EQ(ReadFile(m_library.GetCachedFiles().PathOf(m_grand)), "grand");
}

TEST_F(Downloads, AFailedDownloadIsReportedWithItsCode)
{
    CRecordingListener listener;
    const wxString missing = Url("/missing.upno");
    m_library.DownloadWithCallback(missing, &listener, 0);
    ASSERT_TRUE(WaitIdle(m_library));
    EXPECT_EQ(State(missing), DOWNLOAD_FAILED);
    EXPECT_EQ(TextsOf(1).back(), "Failed to download file missing.upno. Error = 404: the sound library no longer has this file");
    EXPECT_EQ(TextsOf(0).back(), "");  // the queue ran empty after a failure
    EXPECT_EQ(listener.Calls().back(), (std::pair<wxString, bool>(missing, true)));
    EXPECT_EQ(m_progress.Calls().back().first, 100);
    EXPECT_TRUE(Cached().empty());
    EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(Downloads, AFileTheCacheRefusesFailsWithTheCachesCode)
{
    using namespace Orsk::FileManager;
    const std::pair<ECacheResult, const char*> cases[] = {
        {CACHE_CHECKSUM_ERROR, "Error: Grand Piano XL x 5.3.upno is corrupt: the downloaded file did not pass its check"},
        {CACHE_COPY_FAILED,
         "Error: Failed to add Grand Piano XL x 5.3.upno to local cache. Error = 6: Unable to copy the file"},
    };
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(code);
        m_manager.m_addResult = code;
        CRecordingListener listener;
        m_library.DownloadWithCallback(m_grand, &listener, 0);
        ASSERT_TRUE(WaitIdle(m_library));
        EXPECT_EQ(State(m_grand), DOWNLOAD_FAILED);
        EXPECT_EQ(TextsOf(1).back(), text);
        EXPECT_EQ(listener.Calls().back(), (std::pair<wxString, bool>(m_grand, true)));
        EXPECT_TRUE(TempFolderEmpty());
    }
    m_library.SetManager(nullptr);  // no cache to add to at all
    m_library.DownloadWithCallback(m_grand, nullptr, 0);
    ASSERT_TRUE(WaitIdle(m_library));
    EXPECT_EQ(TextsOf(1).back(),
              "Error: Failed to add Grand Piano XL x 5.3.upno to local cache. Error = 5: The cache folder cannot be used");
}

TEST_F(Downloads, AnInstallerStaysWhereItWasDownloadedTo)
{
    const wxString destination = m_fixture.m_scratch.Path("downloads/Upright_5.0.upno");
    m_fixture.m_scratch.Write("downloads/.keep", "");
    CRecordingListener listener;
    m_library.Download(destination, m_upright, &listener);
    ASSERT_TRUE(WaitIdle(m_library));
    EXPECT_EQ(ReadFile(destination), "upright");
    EXPECT_TRUE(Cached().empty());
    EXPECT_EQ(listener.Calls().back(), (std::pair<wxString, bool>(m_upright, false)));
}

// Every listener hears its download end as failed, the waiting ones' too, so that nothing
// waits for them.
TEST_F(Downloads, CancelAbortsTheWaitingAndStopsTheRunningDownload)
{
    CRecordingListener listener;
    m_library.DownloadWithCallback(m_held, &listener, 0);
    m_library.DownloadWithCallback(m_grand, &listener, 0);
    m_library.DownloadWithCallback(m_upright, &listener, 0);
    ASSERT_TRUE(ReachedHalf(m_held));
    EXPECT_TRUE(m_library.GetWorker().IsQueued(m_grand));
    EXPECT_FALSE(m_library.GetWorker().IsQueued(m_held));  // running, not waiting
    m_library.CancelAllDownloads();
    EXPECT_EQ(m_library.GetWorker().GetQueuedTaskCount(), 0u);
    EXPECT_EQ(State(m_grand), DOWNLOAD_ABORTED);
    EXPECT_EQ(State(m_upright), DOWNLOAD_ABORTED);
    EXPECT_TRUE(PumpUntil([&] { return State(m_held) == DOWNLOAD_FAILED; }));
    EXPECT_EQ(TextsOf(0).back(), "Downloads Cancelled");
    EXPECT_EQ(m_progress.Calls().back().first, 100);
    ASSERT_TRUE(WaitIdle(m_library));
    EXPECT_TRUE(TempFolderEmpty());
    EXPECT_TRUE(Cached().empty());
    // The running one's end and the waiting ones' come in either order.
    auto heard = listener.Calls();
    std::vector<std::pair<wxString, bool>> expected{{wxString(), false}, {m_grand, true}, {m_held, true}, {m_upright, true}};
    std::sort(heard.begin(), heard.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heard, expected);
}

// The window's Cancel also stops transfers with the instrument, uploads among them: with
// nothing of the library to stop, the status bar is left to the instrument's own words.
TEST_F(Downloads, ACancelWithNothingOfTheLibraryRunningSaysNothing)
{
    const size_t before = TextsOf(0).size();
    m_library.CancelAllDownloads();
    EXPECT_EQ(TextsOf(0).size(), before) << testing::PrintToString(TextsOf(0));
    EXPECT_EQ(m_progress.Calls().back().first, 100) << "the library's share still ends";
}

TEST_F(Downloads, StopEndsAStalledDownload)
{
    const wxString stalled = Url("/_stall");
    m_library.DownloadWithCallback(stalled, nullptr, 0);
    ASSERT_TRUE(PumpUntil([&] { return m_library.IsDownloading(stalled); }));
    m_library.GetWorker().Stop();  // returns although the server never sends the rest
    EXPECT_FALSE(m_library.GetWorker().IsBusy());
    EXPECT_TRUE(TempFolderEmpty());
}

// A name that is no plain file name fails before anything is fetched, written or removed.
TEST_F(Downloads, AUrlWhoseNameIsNoFileNameFails)
{
    const wxString cases[] = {
        Url("/files/.."),
        Url("/files/."),
        Url("/a\x01.upno"),
        Url("/" + std::string(256, 'a')),
        "",
    };
    const auto before = m_fixture.m_scratch.List();
    for (const wxString& url : cases) {
        m_library.DownloadWithCallback(url, nullptr, 0);
        ASSERT_TRUE(WaitIdle(m_library));
        EXPECT_EQ(State(url), DOWNLOAD_FAILED) << url;
        EXPECT_EQ(TextsOf(1).back(),
                  wxString::Format("Failed to download file %s. Error = 3: the sound library's address is not valid",
                                   FileNameFromUrl(url)));
    }
    EXPECT_EQ(m_fixture.m_scratch.List(), before);
    EXPECT_EQ(m_fixture.Server().GetRequestLog(), std::vector<std::string>{"/list.xml"});
}

// A list names its files by their paths, escaped or not: a "#" or "?" is a letter of the
// sound's name, and each file is fetched and cached under the name the instrument gets.
TEST_F(Downloads, ANameWithLettersAUrlEscapesDownloadsUnderItsOwnName)
{
    struct SCase {
        const char* listed;  // the path as the list gives it
        const char* name;    // the file on the server, and in the cache
    };
    const SCase cases[] = {
        {"/Horn #1.usmp", "Horn #1.usmp"},
        {"/Horn%20%232.usmp", "Horn #2.usmp"},
        {"/C#m Pad?.usmp", "C#m Pad?.usmp"},
        {"/folder?/Flute.usmp", "Flute.usmp"},
        {"/100% Brass.usmp", "100% Brass.usmp"},
        {"/50%25 Oboe.usmp", "50% Oboe.usmp"},
        {"/Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9" "e.usmp", "Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9" "e.usmp"},
        {"/Cr%C3%A8me.usmp", "Cr\xC3\xA8me.usmp"},
    };
    m_fixture.ServeFile("folder?/Flute.usmp", "Flute.usmp");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.listed);
        const wxString name = wxString::FromUTF8(c.name);
        if (!name.StartsWith("Flute"))
            m_fixture.ServeFile(name, c.name);
        const wxString url = m_fixture.Url(c.listed);
        CRecordingListener listener;
        m_library.DownloadWithCallback(url, &listener, 1);
        ASSERT_TRUE(WaitIdle(m_library));
        EXPECT_EQ(State(url), DOWNLOAD_DONE);
        EXPECT_EQ(listener.Calls().back(), (std::pair<wxString, bool>(url, false)));
        EXPECT_EQ(TextsOf(0).back(), "Downloading file " + name + " complete");
        EXPECT_EQ(ReadFile(m_library.GetCachedFiles().PathOf(url)), c.name);
        EXPECT_TRUE(m_library.GetCachedFiles().PathOf(url).EndsWith("/" + name));
    }
    EXPECT_TRUE(TempFolderEmpty());
}

// Two folders of the library may hold sounds of one name: each is its own cached file, and
// the file of an address is the one downloaded from it. A file cached by its name alone
// before counts for neither; it stays where it is.
TEST_F(Downloads, SoundsOfOneNameInTwoFoldersAreTwoCachedFiles)
{
    m_fixture.ServeFile("brass/Horn.usmp", "brass horn");
    m_fixture.ServeFile("wood wind/Horn.usmp", "wood horn");
    m_fixture.m_scratch.Write("cache/Data/Horn.usmp", "cached by name");
    const wxString brass = Url("/brass/Horn.usmp");
    const wxString wood = Url("/wood%20wind/Horn.usmp");
    const CCachedFiles& cached = m_library.GetCachedFiles();
    EXPECT_FALSE(cached.IsCached(brass));
    EXPECT_NE(cached.PathOf(brass), cached.PathOf(wood));
    // The folder is the same whether the list escapes its address or not.
    EXPECT_EQ(cached.PathOf(wood), cached.PathOf(Url("/wood wind/Horn.usmp")));

    for (const wxString& url : {brass, wood}) {
        m_library.DownloadWithCallback(url, nullptr, 1);
        ASSERT_TRUE(WaitIdle(m_library));
        EXPECT_EQ(State(url), DOWNLOAD_DONE) << url;
    }
    EXPECT_EQ(ReadFile(cached.PathOf(brass)), "brass horn");
    EXPECT_EQ(ReadFile(cached.PathOf(wood)), "wood horn");
    EXPECT_EQ(ReadFile(m_fixture.m_scratch.Path("cache/Data/Horn.usmp")), "cached by name");
    EXPECT_EQ(cached.GetSize(wood), 9);
}

// The status list keeps one entry per file, not per name: the failure of one folder's sound,
// or its way into the instrument, stays listed when another folder's sound of its name is
// queued, so that the pane still says what failed and the cache still keeps what a
// transfer needs.
TEST_F(Downloads, SoundsOfOneNameInTwoFoldersKeepAnEntryEach)
{
    m_fixture.ServeFile("wood wind/Horn.usmp", "wood horn");
    const wxString brass = Url("/brass/Horn.usmp");  // not served: the download fails
    const wxString wood = Url("/wood%20wind/Horn.usmp");
    m_library.DownloadWithCallback(brass, nullptr, 1);
    ASSERT_TRUE(WaitIdle(m_library));
    ASSERT_EQ(State(brass), DOWNLOAD_FAILED);
    m_library.DownloadWithCallback(wood, nullptr, 1);
    ASSERT_TRUE(WaitIdle(m_library));
    EXPECT_EQ(State(wood), DOWNLOAD_DONE);
    EXPECT_EQ(State(brass), DOWNLOAD_FAILED) << "the failure is no longer listed";

    // On its way to the instrument, the one stays needed while the other is queued again.
    m_library.GetDownloads().SetStatus(wood, DOWNLOAD_QUEUED, -1);
    m_library.DownloadWithCallback(brass, nullptr, 1);
    EXPECT_TRUE(m_library.GetFilesForInstrument().count(
        Orsk::FileManager::CacheNameIn(CCachedFiles::FolderOf(wood), FileNameFromUrl(wood))));
    ASSERT_TRUE(WaitIdle(m_library));
    EXPECT_NE(State(wood), -1);
}

// A file downloaded to go on into the instrument may wait in the cache behind other
// transfers: the cache keeps it from the queueing until the transfer is done; a file cached
// for later use is the cache's to trim.
TEST_F(Downloads, TheCacheKeepsWhatATransferIntoTheInstrumentStillNeeds)
{
    const auto nameOf = [](const wxString& url) {
        return Orsk::FileManager::CacheNameIn(CCachedFiles::FolderOf(url), FileNameFromUrl(url));
    };
    m_library.DownloadWithCallback(m_grand, nullptr, 1);
    m_library.DownloadWithCallback(m_upright, nullptr, 0);
    EXPECT_EQ(m_library.GetFilesForInstrument(), std::set<wxString>{nameOf(m_grand)});
    ASSERT_TRUE(WaitIdle(m_library));
    EXPECT_EQ(m_library.GetFilesForInstrument(), std::set<wxString>{nameOf(m_grand)});
    // On its way, whoever queued it.
    m_library.GetDownloads().SetStatus(m_upright, DOWNLOAD_QUEUED, -1);
    EXPECT_EQ(m_library.GetFilesForInstrument(), (std::set<wxString>{nameOf(m_grand), nameOf(m_upright)}));
    m_library.GetDownloads().SetStatus(m_grand, DOWNLOAD_TRANSFERRED, -1);
    m_library.GetDownloads().SetStatus(m_upright, DOWNLOAD_TRANSFER_ERROR, -1);
    EXPECT_TRUE(m_library.GetFilesForInstrument().empty());
}

TEST_F(Downloads, ProgressStaysAt100WhenTheServerSendsMoreThanListed)
{
    m_fixture.Serve(kDownloadsList.substr(0, kDownloadsList.find("</sound_libraries>"))
                    + "<lib type='piano'><bank><instrument><item version='1.0'>"
                      "<file url='{base}/_large/4096' size_kb='1'/></item></instrument></bank>"
                      "</lib></sound_libraries></morvane>");
    m_fixture.Update(true);
    ASSERT_EQ(m_library.GetItemSize(Url("/_large/4096")), 1024);
    m_library.DownloadWithCallback(Url("/_large/4096"), nullptr, 0);
    ASSERT_TRUE(WaitIdle(m_library));
    for (const auto& [percent, share] : m_progress.Calls())
        EXPECT_LE(percent, 100);
    EXPECT_EQ(State(Url("/_large/4096")), DOWNLOAD_DONE);
}

// A task that keeps the worker busy until the test lets it go.
class CHeldWorker {
public:
    explicit CHeldWorker(CSoundLibrary& library)
    {
        auto started = std::make_shared<std::promise<void>>();
        std::shared_future<void> release = m_release.get_future().share();
        library.GetWorker().Queue(STask{[started, release] {
                                    started->set_value();
                                    release.wait();
                                },
                                wxString(), 0});
        started->get_future().wait();
    }
    ~CHeldWorker() { m_release.set_value(); }

private:
    std::promise<void> m_release;
};

TEST_F(Downloads, TheStatusListKeepsOneEntryPerNameAndClearsTheFinished)
{
    {
        CHeldWorker held(m_library);
        m_library.DownloadWithCallback(m_grand, nullptr, 0);
        m_library.DownloadWithCallback(m_upright, nullptr, 0);
        m_library.DownloadWithCallback(m_grand, nullptr, 0);  // again: moves to the end
        std::vector<SDownloadStatus> list;
        m_library.GetTransfers().GetDownloadList(list);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].m_url, m_upright);
        EXPECT_EQ(list[1].m_url, m_grand);
        EXPECT_EQ(list[1].m_displayName, "Concert XL");
        EXPECT_EQ(list[1].m_libraryType, "piano");
        EXPECT_EQ(list[1].m_bankName, "Grand");
        EXPECT_EQ(list[1].m_state, DOWNLOAD_WAITING);
        EXPECT_EQ(list[1].m_size, 1024);
        m_library.CancelAllDownloads();
    }
    ASSERT_TRUE(WaitIdle(m_library));

    // One entry in every state, made through the status setter.
    for (int state = 0; state <= 9; ++state)
        m_library.GetDownloads().SetStatus(Url("/s" + std::to_string(state)),
                                           static_cast<EDownloadState>(state),
                                           state == DOWNLOAD_TRANSFERRING ? 7 : -1);
    std::vector<SDownloadStatus> list;
    m_library.GetTransfers().GetDownloadList(list);
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list[8].m_done, 7);
    EXPECT_EQ(list[8].m_size, -1);
    m_library.GetDownloads().SetStatus(Url("/s6"), DOWNLOAD_TRANSFERRING, -1);  // keeps the done bytes
    m_library.GetTransfers().GetDownloadList(list);
    EXPECT_EQ(list[8].m_done, 7);

    m_library.GetDownloads().Clear(2);
    m_library.GetTransfers().GetDownloadList(list);
    EXPECT_EQ(list.size(), 12u);
    // With no instrument connected, the entries on their way to it ended in a transfer
    // error when the list was read, so they are finished too.
    m_library.GetDownloads().Clear(1);
    m_library.GetTransfers().GetDownloadList(list);
    std::vector<int> states;
    for (const SDownloadStatus& entry : list)
        states.push_back(entry.m_state);
    EXPECT_EQ(states, (std::vector<int>{0, 1}));
    m_library.GetDownloads().Clear(0);
    m_library.GetTransfers().GetDownloadList(list);
    EXPECT_TRUE(list.empty());
}

TEST(DownloadStatusName, EveryStateHasItsText)
{
    const char* const texts[] = {"Waiting For Download", "Downloading", "Download Failed",
                                 "Download Done", "Queued", "Erasing...",
                                 "Transfer To Instrument", "Transfer Complete", "Transfer Error",
                                 "Aborted"};
    for (int state = 0; state < 10; ++state)
        EXPECT_EQ(GetDownloadStatusName(static_cast<EDownloadState>(state)), texts[state]);
    EXPECT_EQ(GetDownloadStatusName(static_cast<EDownloadState>(10)), "Unknown Status");
    EXPECT_EQ(GetDownloadStatusName(static_cast<EDownloadState>(-1)), "Unknown Status");
}

TEST(DownloadShare, IsTheDownloadPartOfTheWholeJob)
{
    struct SCase {
        const char* what;
        SDownloadTotals totals;
        std::optional<double> share;
    };
    const SCase cases[] = {
        // T = 6 s at 1,000,000 bytes/s, I = 10 s at 300,000 bytes/s.
        {"both parts", {6000000, 3000000, 1000000, 1000}, 0.375},
        {"downloads only", {6000000, 0, 1000000, 1000}, 1.0},
        {"both round to nothing, nothing for the instrument", {100, 0, 1000000, 1000}, 1.0},
        {"both round to nothing, some for the instrument", {100, 100, 1000000, 1000}, 0.0},
        {"nothing queued", {0, 0, 1000000, 1000}, std::nullopt},
        {"no time measured", {100, 0, 1000000, 0}, std::nullopt},
        {"a rate below a byte per second", {100, 0, 1, 2000}, std::nullopt},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(EstimateDownloadShare(c.totals), c.share) << c.what;
}

TEST(DownloadShare, TheLastEstimateStaysWhenThereIsNothingToEstimateFrom)
{
    CSoundLibrary::ResetProcessState();
    CDownloadRate::s_queuedBytes = 6000000;
    CDownloadRate::s_instrumentBytes = 3000000;
    CDownloadRate::s_bytesTotal = 1000000;
    CDownloadRate::s_timeTotal = 1000;
    EXPECT_EQ(CDownloadRate::UpdateDownloadShare(), 0.375);
    CDownloadRate::ResetTransferRate();
    EXPECT_EQ(CDownloadRate::s_downloadShare, 0);
    CDownloadRate::s_downloadShare = 0.5;
    EXPECT_EQ(CDownloadRate::UpdateDownloadShare(), 0.5);  // nothing queued
    CSoundLibrary::ResetProcessState();
}

} // namespace
