/*
 * Exercises how the sound library gets its list: the cached copy is read at the start, then an
 * update fetches the served one, and only a proper list may replace the cache file and the
 * catalogue. Most tests give the fixture a cached and a served document, either of which may be
 * absent, run an update and compare the status bar, the cache file's bytes and the catalogue's
 * date. An update goes on after the call that starts it, so results are read only once the library
 * is idle. The list address comes from an environment variable that tests override for a scope.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/thread.h>

#include "orsk/prompt/iprompt.h"
#include "orsk/soundlibrary/listaddress.h"
#include "orsk/soundlibrary/promptnotifier.h"
#include "orsk/soundlibrary/soundnames.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/support/eventpump.h"
#include "tests/support/scriptedprompt.h"

using namespace Orsk::SoundLibrary;
using namespace Sorvel::Test;

namespace {

using Texts = std::vector<std::pair<wxString, int>>;

// The date is free text that GetListDateTime hands back as it stands, so a word such as "served"
// or "cached" shows which list is in use. The name goes into a single-quoted attribute and must
// not contain that quote.
std::string OneLibrary(const std::string& date, const std::string& libraryName)
{
    return ListDocument("<sound_libraries><lib name='" + libraryName + "' type='piano'/>"
                        "</sound_libraries>",
                        date);
}

TEST(UpdateList, FirstStartOfflineUsesTheEmptyCacheAndStillTellsTheListeners)
{
    CLibraryFixture fixture(std::nullopt, std::nullopt);
    // The fixture has already run one update by the time its constructor returns, so both texts
    // are there without a call to Update.
    EXPECT_EQ(fixture.m_statusBar.Texts(), (Texts{{"Updating Sound Library...", 0},
                                                  {"Using Cached Sound Library", 0}}));
    // Added after the first update, so the count of 1 belongs to the Update call below.
    CCountingListener listener;
    fixture.Library().AddListener(&listener);
    fixture.Update(false);
    EXPECT_EQ(listener.m_updates, 1);
    EXPECT_EQ(fixture.Library().GetCatalogue().GetListDateTime(), "");
    EXPECT_FALSE(wxFileExists(fixture.CacheFile()));
    EXPECT_TRUE(fixture.m_notifier.Messages().empty());
    // The listener is declared after the fixture and is destroyed first. Left registered, it would
    // leave the library with a pointer to a dead object.
    fixture.Library().RemoveListener(&listener);
}

TEST(UpdateList, AFetchedListReplacesTheCacheAndTheCatalogue)
{
    const std::string served = OneLibrary("served", "Fresh");
    CLibraryFixture fixture(OneLibrary("cached", "Old"), served);
    EXPECT_EQ(fixture.m_statusBar.Texts().back(), (std::pair<wxString, int>{"Sound Library Updated", 0}));
    EXPECT_EQ(fixture.Library().GetCatalogue().GetListDateTime(), "served");
    // The cache receives the served bytes as they are, not a rewritten form of the parsed list.
    EXPECT_EQ(ReadFile(fixture.CacheFile()), served);
    // Comparing the whole folder tree also shows that no temporary file of the download remains.
    EXPECT_EQ(fixture.m_scratch.List(),
              (std::vector<std::string>{"server/", "server/list.xml", "user/", "user/DownloadTemp/",
                                        "user/morvane.xml"}));
}

// A window that starts the service holds the update back until its first picture is drawn.
TEST(UpdateList, AnUpdateHeldBackRunsOnceWhenStarted)
{
    CLibraryFixture fixture(OneLibrary("cached", "Old"), OneLibrary("served", "Fresh"),
                            [](CSoundLibrary::SSetup& setup) { setup.updateLater = true; });
    // Holding back the update does not hold back the cached list, which is in use at once.
    EXPECT_EQ(fixture.Library().GetCatalogue().GetListDateTime(), "cached");
    EXPECT_TRUE(fixture.m_statusBar.Texts().empty());
    const Texts oneUpdate{{"Updating Sound Library...", 0}, {"Sound Library Updated", 0}};
    // The second start must add nothing: after both rounds the status bar holds the same two
    // texts, not four.
    for (int start = 0; start < 2; ++start) {
        fixture.Library().StartListUpdate();
        ASSERT_TRUE(WaitIdle(fixture.Library()));
        EXPECT_EQ(fixture.m_statusBar.Texts(), oneUpdate) << "start " << start;
    }
    EXPECT_EQ(fixture.Library().GetCatalogue().GetListDateTime(), "served");
}

TEST(UpdateList, ACacheFromThisSecondOrTheFutureIsUsedWithoutFetching)
{
    // Starts with neither document, so that the first update leaves no cache behind; the files are
    // put in place afterwards and their times are known.
    CLibraryFixture fixture(std::nullopt, std::nullopt);
    fixture.m_scratch.Write("user/morvane.xml", OneLibrary("cached", "Old"));
    fixture.Serve(OneLibrary("served", "Fresh"));
    // The library's clock is set to the cache file's own time, an age of zero seconds. A normal
    // update then keeps the cache even though another list is being served.
    fixture.m_now = wxFileModificationTime(fixture.CacheFile());
    fixture.Update(false);
    EXPECT_EQ(fixture.Library().GetCatalogue().GetListDateTime(), "cached");
    EXPECT_EQ(fixture.m_statusBar.Texts().back().first, "Using Cached Sound Library");
    fixture.Update(true);  // forced: fetched whatever the age
    EXPECT_EQ(fixture.Library().GetCatalogue().GetListDateTime(), "served");
    EXPECT_EQ(fixture.m_statusBar.Texts().back().first, "Sound Library Updated");
}

// What the address may serve instead of a list: none of it may replace a good cache.
TEST(UpdateList, AFetchedDocumentThatIsNoListKeepsTheCache)
{
    const std::string cached = OneLibrary("cached", "Old");
    const std::string full = OneLibrary("served", "Fresh");
    // The rows fail at different stages: some are not well-formed XML, while "another root" parses
    // without error and is refused only for its root element.
    const std::pair<const char*, std::string> cases[] = {
        {"an HTML page", "<!DOCTYPE html><html><body>Maintenance</body></html>"},
        {"an empty body", ""},
        {"a cut body", full.substr(0, full.size() / 2)},
        {"another root", "<?xml version='1.0'?><library datetime='x'/>"},
        {"text", "Not Found"},
    };
    for (const auto& [what, body] : cases) {
        SCOPED_TRACE(what);
        CLibraryFixture fixture(cached, body);
        EXPECT_EQ(fixture.m_statusBar.Texts().back().first, "Using Cached Sound Library");
        EXPECT_EQ(ReadFile(fixture.CacheFile()), cached);
        EXPECT_EQ(fixture.Library().GetCatalogue().GetListDateTime(), "cached");
        EXPECT_TRUE(fixture.m_notifier.Messages().empty());
        // The five are the server folder with its list and the user folder with DownloadTemp and
        // the cache.
        EXPECT_EQ(fixture.m_scratch.List().size(), 5u);  // no temporary left behind
    }
}

TEST(UpdateList, AFetchedListAboveTheSizeLimitKeepsTheCache)
{
    const std::string cached = OneLibrary("cached", "Old");
    CLibraryFixture fixture(cached, std::nullopt);
    const wxString served = fixture.m_scratch.Write("server/list.xml", OneLibrary("big", "Big"));
    // truncate lengthens the file to 67,108,865 bytes, one more than 64 MiB, by filling up with
    // zeros. Nothing that large has to be written, and the file still begins with a valid list.
    ASSERT_EQ(::truncate(served.fn_str(), 64 * 1024 * 1024 + 1), 0);
    fixture.Update(true);
    EXPECT_EQ(fixture.m_statusBar.Texts().back().first, "Using Cached Sound Library");
    EXPECT_EQ(ReadFile(fixture.CacheFile()), cached);
    EXPECT_FALSE(wxFileExists(fixture.CacheFile() + ".new"));
}

// What the list address may answer instead of a list: none of it may replace a good cache.
TEST(UpdateList, AnAddressThatAnswersNoListKeepsTheCache)
{
    const std::string cached = OneLibrary("cached", "Old");
    // A short stall limit of 150 ms keeps the "/_stall" round from waiting for the normal one.
    CLibraryFixture fixture(cached, std::nullopt, [](CSoundLibrary::SSetup& setup) {
        setup.timeouts.stall = std::chrono::milliseconds(150);
    });
    const char* const paths[] = {"/missing.xml", "/_status/500", "/_loop", "/_stall",
                                 "/_html",       "/_empty",      "/_large/100000"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        // The address changes while one library lives, so it has to be looked up anew for each
        // update.
        CEnvOverride address(kListAddressVariable, fixture.Server().Url(path));
        fixture.Update(true);
        EXPECT_EQ(fixture.m_statusBar.Texts().back().first, "Using Cached Sound Library");
        EXPECT_EQ(ReadFile(fixture.CacheFile()), cached);
        EXPECT_EQ(fixture.Library().GetCatalogue().GetListDateTime(), "cached");
        // Neither the fetched file nor the partial one beside it may stay after a failure.
        EXPECT_FALSE(wxFileExists(fixture.CacheFile() + ".new"));
        EXPECT_FALSE(wxFileExists(fixture.CacheFile() + ".new.tmp"));
    }
    // After seven failures the same library must still accept a good list, here reached through a
    // redirect.
    CEnvOverride redirected(kListAddressVariable, fixture.Server().Url("/_redirect/1/list.xml"));
    fixture.Serve(OneLibrary("served", "Fresh"));
    fixture.Update(true);
    EXPECT_EQ(fixture.m_statusBar.Texts().back().first, "Sound Library Updated");
    EXPECT_EQ(fixture.Library().GetCatalogue().GetListDateTime(), "served");
}

TEST(UpdateList, FirstStartWithTheServerUnreachableUsesTheCache)
{
    std::string address;
    {
        // The server lives only inside this block. Its address is kept beyond it, so the library
        // gets a well-formed address at which the server no longer answers.
        CScratchFolder root;
        CLibraryServer gone(root.GetPath());
        address = gone.Url("/list.xml");
    }
    CEnvOverride unreachable(kListAddressVariable, address);
    CScratchFolder scratch;
    CRecordingStatusBar statusBar;
    // Built without the fixture, because no fixture server may stand in for the one that is gone.
    CSoundLibrary::SSetup setup;
    setup.userDataFolder = scratch.Path("user");
    setup.statusBar = &statusBar;
    CSoundLibrary library(setup);
    ASSERT_TRUE(WaitIdle(library));
    EXPECT_EQ(statusBar.Texts(), (Texts{{"Updating Sound Library...", 0},
                                        {"Using Cached Sound Library", 0}}));
    EXPECT_FALSE(wxFileExists(scratch.Path("user/morvane.xml")));
}

TEST(UpdateList, TheListOverHttpsNeedsATrustedCertificate)
{
    const std::string cached = OneLibrary("cached", "Old");
    CLibraryFixture fixture(cached, std::nullopt);
    fixture.m_scratch.Write("server/list.xml", OneLibrary("served", "Fresh"));
    // Both servers hand out the same folder, so the certificate is the only difference between the
    // two updates.
    CLibraryServer trusted(fixture.m_scratch.Path("server"), CLibraryServer::ETls::TRUSTED);
    CLibraryServer untrusted(fixture.m_scratch.Path("server"), CLibraryServer::ETls::UNTRUSTED);
    CEnvOverride ca("SSL_CERT_FILE", std::string(trusted.GetCaFile().utf8_str()));
    // Cleared so that a bundle set in the surrounding environment cannot take the place of the
    // authority chosen above.
    CEnvOverride bundle("CURL_CA_BUNDLE", std::nullopt);
    {
        // The untrusted server goes first, while the cache still holds the old list. In the other
        // order a wrongly accepted list would look the same as the one already there.
        CEnvOverride address(kListAddressVariable, untrusted.Url("/list.xml"));
        fixture.Update(true);
        EXPECT_EQ(fixture.m_statusBar.Texts().back().first, "Using Cached Sound Library");
        EXPECT_EQ(ReadFile(fixture.CacheFile()), cached);
    }
    CEnvOverride address(kListAddressVariable, trusted.Url("/list.xml"));
    fixture.Update(true);
    EXPECT_EQ(fixture.m_statusBar.Texts().back().first, "Sound Library Updated");
    EXPECT_EQ(fixture.Library().GetCatalogue().GetListDateTime(), "served");
}

TEST(ListAddress, TheVariableOverridesTheBuiltInAddress)
{
    {
        CEnvOverride unset(kListAddressVariable, std::nullopt);
        EXPECT_TRUE(GetListAddress().StartsWith("https://")) << GetListAddress();
        EXPECT_TRUE(GetListAddress().EndsWith("/morvane_sound_libraries.xml")) << GetListAddress();
    }
    {
        // An empty variable counts as unset and gives the built-in address, not an empty one.
        CEnvOverride empty(kListAddressVariable, "");
        EXPECT_TRUE(GetListAddress().StartsWith("https://"));
    }
    CEnvOverride set(kListAddressVariable, "http://127.0.0.1:8000/list.xml");
    EXPECT_EQ(GetListAddress(), "http://127.0.0.1:8000/list.xml");
}

TEST(UpdateList, KeepsUpdateRecordsTheNewListLacksAndHandsOutCopies)
{
    CLibraryFixture fixture(
        ListDocument("<applications><apps><app name='Sorvel' version='914' url_win='w'/></apps>"
                     "<instruments><instrument id='12' version='150' url_win='a'/></instruments>"
                     "</applications>"),
        std::nullopt);
    CSoundLibrary& library = fixture.Library();
    // Taken before the next update and held by value, to show below that a new list does not reach
    // into records already handed out.
    const SUpdateInfo before = library.GetCatalogue().GetUpdateInfo(12);
    EXPECT_EQ(before.m_version, 150);
    EXPECT_EQ(before.m_urlWin, "a");
    EXPECT_EQ(library.GetCatalogue().GetAppUpdateInfo().m_version, 914);
    // This list has an instruments element without entries but no apps element. The first empties
    // the instrument records; the missing second leaves the application's record as it was.
    fixture.Serve(ListDocument("<applications><instruments/></applications>"));
    fixture.Update(true);
    EXPECT_EQ(library.GetCatalogue().GetUpdateInfo(12).m_version, 0);   // emptied by the new list
    EXPECT_EQ(before.m_urlWin, "a");                    // the copy stays whole
    EXPECT_EQ(library.GetCatalogue().GetAppUpdateInfo().m_urlWin, "w"); // no app entry: kept
    // An unknown id is no error: it gives a record with id 0, version 0 and no address.
    const SUpdateInfo none = library.GetCatalogue().GetUpdateInfo(99);
    EXPECT_EQ(none.m_id, 0);
    EXPECT_EQ(none.m_version, 0);
    EXPECT_TRUE(none.m_urlWin.empty());
}

TEST(UpdateList, TeachesTheNamesOfPianoAndSampleLibraries)
{
    CSoundNames& names = CSoundNames::Get();
    // The names are process-wide and no fixture clears them here, so the test does it at both
    // ends.
    names.Reset();
    // Names come from the file addresses. "My_Grand_5.3.upno" becomes "My Grand 5.3" and brings
    // 5.0 with it, "a.upno" stays whole, and "Warm_Pad.usmp" loses only its ending. The library of
    // type "other" teaches nothing.
    CLibraryFixture fixture(
        ListDocument("<sound_libraries>"
                     "<lib type='piano'><bank><instrument><item version='5.3'>"
                     "<file url='https://h/p/My_Grand_5.3.upno'/><file url='https://h/p/a.upno'/>"
                     "</item></instrument></bank></lib>"
                     "<lib type='sample'><bank><instrument><item version='1.0'>"
                     "<file url='https://h/s/Warm_Pad.usmp'/></item></instrument></bank></lib>"
                     "<lib type='other'><bank><instrument><item version='1.0'>"
                     "<file url='https://h/o/Other.usmp'/></item></instrument></bank></lib>"
                     "</sound_libraries>"),
        std::nullopt);
    // Looks a name up by its own hash under one kind. An unknown hash gives an empty text, so the
    // comparison is false.
    const auto has = [&](int kind, const char* name) {
        return names.Lookup(kind, CSoundNames::IdOf(name)) == name;
    };
    EXPECT_TRUE(has(0, "My Grand 5.3"));
    EXPECT_TRUE(has(0, "My Grand 5.0"));
    EXPECT_TRUE(has(0, "a.upno"));
    EXPECT_TRUE(has(1, "Warm_Pad"));
    EXPECT_FALSE(has(0, "Other"));
    EXPECT_FALSE(has(1, "Other"));
    names.Reset();
}

// Parse faults reach the user through the prompt, on the GUI thread, in document order and
// once each, although the cached list is read at start and again by the update.
class CThreadCheckingPrompt : public CScriptedPrompt {
public:
    Orsk::Prompt::EAnswer ShowMessage(const Orsk::Prompt::SMessage& message) override
    {
        // Once set, the flag stays set, so a single check at the end covers all messages.
        m_offMainThread = m_offMainThread || !wxThread::IsMain();
        return CScriptedPrompt::ShowMessage(message);
    }
    bool m_offMainThread = false;
};

TEST(UpdateList, ParseFaultsAreShownOnTheGuiThreadInOrderOnceEach)
{
    CScratchFolder scratch;
    // Three faults in document order: a category without a comma, a category whose first part is
    // not a number, and an element that is not sound_libraries.
    scratch.Write("user/morvane.xml",
                  ListDocument("<sound_libraries><lib><bank category='1'/><bank category='x,1'/>"
                               "</lib></sound_libraries><other/>"));
    // Points at a file that does not exist, so the update fails and falls back to the cached list,
    // whose faults must not be reported a second time.
    CEnvOverride address(kListAddressVariable,
                         std::string(("file://" + scratch.Path("missing.xml")).utf8_str()));
    CThreadCheckingPrompt prompt;
    for (int i = 0; i < 3; ++i)
        prompt.ExpectMessage("XML parsing error", Orsk::Prompt::ANSWER_OK);
    CPromptNotifier notifier(prompt);
    CSoundLibrary::SSetup setup;
    setup.userDataFolder = scratch.Path("user");
    setup.notifier = &notifier;
    {
        CSoundLibrary library(setup);
        ASSERT_TRUE(WaitIdle(library));
        ASSERT_TRUE(PumpUntil([&] { return prompt.IsDone(); }));
        // Gives a surplus fourth message the chance to arrive before the count is checked.
        PumpPending();
    }
    // The library is gone by now, but messages it posted may still be waiting. The notifier and
    // the prompt were declared outside the block so that they outlive these.
    PumpPending();
    ASSERT_EQ(prompt.GetMessages().size(), 3u);
    EXPECT_EQ(prompt.GetMessages()[0].text,
              "Bad XML format. bank attribute 'category' malformed. Expected format \"x,y\"");
    EXPECT_EQ(prompt.GetMessages()[1].text,
              "Bad XML format. bank attribute 'category' malformed. First arg not integer");
    EXPECT_EQ(prompt.GetMessages()[2].text, "Bad XML format expected 'sound_libraries' tag");
    EXPECT_EQ(prompt.GetMessages()[2].icon, Orsk::Prompt::ICON_INFORMATION);
    EXPECT_FALSE(prompt.m_offMainThread);
}

} // namespace
