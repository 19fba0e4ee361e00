// The update banner's offers and the Help menu's texts, without a window.
#include <set>

#include <gtest/gtest.h>

#include "src/shelllogic/abouttext.h"
#include "src/shelllogic/updatebanner.h"

using Orsk::SoundLibrary::SUpdateInfo;

namespace {

// The running version handed to Evaluate. Versions are whole numbers in hundredths: 915 is shown
// as 9.15, so an offer of 915 is newer than this by one step.
constexpr int kRunning = 914;

// The installer address goes into m_urlWin for application and OS updates alike; the banner takes
// both the download address and the file name from it.
SUpdateInfo Update(int version, const char* installer, const char* history = "https://example.invalid/history")
{
    SUpdateInfo update;
    update.m_version = version;
    update.m_urlWin = installer;
    update.m_urlUpdateHistory = history;
    return update;
}

// A default SInstrument, written as {} in the tests, stands for no instrument connected.
CUpdateBanner::SInstrument Connected(int osVersion)
{
    CUpdateBanner::SInstrument instrument;
    instrument.connected = true;
    instrument.productId = 12;
    instrument.osVersion = osVersion;
    instrument.name = "Brallo 4";
    return instrument;
}

// A banner over a downloads folder whose files are the set given.
struct SBannerFixture {
    // The banner's file check reads this set at the moment it is called, so a test can insert a
    // path to play a finished download. The check holds a pointer to this fixture, so a copy's
    // banner would still look in the original's set.
    std::set<wxString> files;
    CUpdateBanner banner{"/home/u/Downloads", [this](const wxString& path) { return files.count(path) > 0; }};
};

} // namespace

// Runs the banner through a table of offers. An application newer than the running one wins over
// an OS update; an OS update needs a connected instrument with a lower version, so 140 against 150
// is offered and 150 against 150 is not. A default SUpdateInfo stands for no update.
TEST(UpdateBanner, OffersTheApplicationBeforeTheInstrument)
{
    const SUpdateInfo app = Update(915, "https://example.invalid/apps/Sorvel-9.15.exe");
    const SUpdateInfo os = Update(150, "https://example.invalid/os/b4-150.bin");
    const SUpdateInfo none;
    const struct {
        const char* what;
        SUpdateInfo app;
        CUpdateBanner::SInstrument instrument;
        SUpdateInfo os;
        bool shown;
        const char* text;
        CUpdateBanner::EState state;
    } rows[] = {
        {"newer application", app, {}, none, true, "Update available: Sorvel version 9.15",
         CUpdateBanner::STATE_APP_DOWNLOAD},
        {"same version", Update(914, "x/S.exe"), {}, none, false, "", CUpdateBanner::STATE_NONE},
        {"older version", Update(900, "x/S.exe"), {}, none, false, "", CUpdateBanner::STATE_NONE},
        {"both: the application first", app, Connected(140), os, true, "Update available: Sorvel version 9.15",
         CUpdateBanner::STATE_APP_DOWNLOAD},
        {"the instrument's OS", none, Connected(140), os, true, "Update available: Brallo 4 OS version 1.50",
         CUpdateBanner::STATE_OS_DOWNLOAD},
        {"a current OS", none, Connected(150), os, false, "", CUpdateBanner::STATE_NONE},
        {"a product the list does not name", none, Connected(140), none, false, "", CUpdateBanner::STATE_NONE},
        {"no instrument", none, {}, os, false, "", CUpdateBanner::STATE_NONE},
    };
    for (const auto& row : rows) {
        // A new banner for each row, because it keeps its state between calls and one row's offer
        // must not reach the next.
        SBannerFixture fixture;
        const CUpdateBanner::SView view = fixture.banner.Evaluate(kRunning, row.app, row.instrument, row.os);
        EXPECT_EQ(view.shown, row.shown) << row.what;
        EXPECT_EQ(view.text, row.text) << row.what;
        EXPECT_EQ(fixture.banner.GetState(), row.state) << row.what;
        // No row has a file in the downloads folder, so whatever is shown offers a download.
        if (row.shown) {
            EXPECT_EQ(view.buttonLabel, "Download") << row.what;
            EXPECT_EQ(view.historyUrl, "https://example.invalid/history") << row.what;
        }
    }
}

// Download until the installer is there; then it is shown in its folder, never run.
TEST(UpdateBanner, ADownloadedInstallerIsShownNotRun)
{
    SBannerFixture fixture;
    const SUpdateInfo app = Update(915, "https://example.invalid/apps/Sorvel-9.15.exe");
    CUpdateBanner::SView view = fixture.banner.Evaluate(kRunning, app, {}, {});
    EXPECT_EQ(view.buttonHelp, "Download Sorvel installer");
    CUpdateBanner::SAction action = fixture.banner.OnButton(app, {}, {});
    EXPECT_EQ(action.kind, CUpdateBanner::SAction::ACTION_DOWNLOAD);
    EXPECT_EQ(action.url, app.m_urlWin);
    // The path is the downloads folder joined with the last part of the address, here
    // Sorvel-9.15.exe.
    EXPECT_EQ(action.path, "/home/u/Downloads/Sorvel-9.15.exe");

    // The download is played by adding its path to the set. Evaluate has to run again to notice it
    // and move the state from STATE_APP_DOWNLOAD to STATE_APP_DOWNLOADED.
    fixture.files.insert(action.path);
    view = fixture.banner.Evaluate(kRunning, app, {}, {});
    EXPECT_EQ(view.buttonLabel, "Show Installer");
    EXPECT_EQ(view.buttonHelp, "Show Sorvel installer in its folder");
    EXPECT_EQ(fixture.banner.GetState(), CUpdateBanner::STATE_APP_DOWNLOADED);
    action = fixture.banner.OnButton(app, {}, {});
    EXPECT_EQ(action.kind, CUpdateBanner::SAction::ACTION_SHOW_FILE);
    EXPECT_EQ(action.path, "/home/u/Downloads/Sorvel-9.15.exe");
}

TEST(UpdateBanner, AnOsOfferNeedsTheInstrument)
{
    SBannerFixture fixture;
    const SUpdateInfo os = Update(150, "https://example.invalid/os/b4-150.bin");
    fixture.banner.Evaluate(kRunning, {}, Connected(140), os);
    EXPECT_EQ(fixture.banner.OnButton({}, Connected(140), os).kind, CUpdateBanner::SAction::ACTION_DOWNLOAD);
    // The state is still the OS offer from the last Evaluate, but the instrument passed with the
    // click is not connected, so the user is asked to connect first.
    EXPECT_EQ(fixture.banner.OnButton({}, {}, os).kind, CUpdateBanner::SAction::ACTION_CONNECT_FIRST);
    // Disconnected while the offer stands: hidden, and nothing offered any more.
    EXPECT_FALSE(fixture.banner.Evaluate(kRunning, {}, {}, os).shown);
    EXPECT_EQ(fixture.banner.GetState(), CUpdateBanner::STATE_NONE);
    // OnButton goes by the state the last Evaluate left. Passing a connected instrument again does
    // not revive the offer until Evaluate has run with it.
    EXPECT_EQ(fixture.banner.OnButton({}, Connected(140), os).kind, CUpdateBanner::SAction::ACTION_NONE);
}

TEST(UpdateBanner, DismissedStaysHiddenAndAnAddressWithoutAFileOffersNothing)
{
    SBannerFixture fixture;
    const SUpdateInfo app = Update(915, "https://example.invalid/apps/Sorvel-9.15.exe");
    // Dismissed before anything was evaluated, the banner still stays hidden, for the application
    // offer and equally when an instrument with an old OS (1 against 150) is connected.
    fixture.banner.Dismiss();
    EXPECT_FALSE(fixture.banner.Evaluate(kRunning, app, {}, {}).shown);
    EXPECT_FALSE(fixture.banner.Evaluate(kRunning, app, Connected(1), Update(150, "a/b.bin")).shown);

    // The downloads folder itself is no installer.
    SBannerFixture bare;
    // With an empty address the file name is empty too, and folder plus name gives exactly this
    // path. The check reports it as present, yet it must not count as a downloaded installer: the
    // label stays Download instead of Show Installer.
    bare.files.insert("/home/u/Downloads/");
    const SUpdateInfo noFile = Update(915, "");
    const CUpdateBanner::SView view = bare.banner.Evaluate(kRunning, noFile, {}, {});
    EXPECT_EQ(view.buttonLabel, "Download");
    // The offer is shown, but without a file name there is nowhere to save to, so the click does
    // nothing.
    EXPECT_EQ(bare.banner.OnButton(noFile, {}, {}).kind, CUpdateBanner::SAction::ACTION_NONE);
}

TEST(AboutText, NamesTheProgramPlatformListAndProducts)
{
    SAboutInfo about;
    about.versionString = "Sorvel 0.1.0";
    about.buildYear = "2026";
    about.supportedProducts = "Supported Products (OS Versions):\n\nProduct\t\t\tMinimum\n Brallo 4\t\t\t v1.00\n";
    const wxString text = MakeAboutMessage(about);
    EXPECT_TRUE(text.StartsWith("Sorvel 0.1.0 [Linux].\n")) << text;
    EXPECT_NE(text.Find("-2026 "), wxNOT_FOUND) << "the rights end with the build year";
    // listVersion is still empty here, which gives the "not loaded yet" wording; once it is set
    // below, its text stands in the same place.
    EXPECT_NE(text.Find("\nSound Library version:\nnot loaded yet\n\n"), wxNOT_FOUND) << "no list: said so";
    EXPECT_TRUE(text.EndsWith(about.supportedProducts));
    about.listVersion = "2026-12-01 10:00";
    EXPECT_NE(MakeAboutMessage(about).Find("\nSound Library version:\n2026-12-01 10:00\n"), wxNOT_FOUND);
    EXPECT_EQ(MakeAboutCaption(), "About Sorvel");
}

TEST(AboutText, TheNoticeListsTheLinkedLibraries)
{
    const wxString notice = MakeOpenSourceNotice();
    EXPECT_TRUE(notice.StartsWith("Sorvel is using open source components that come with the following licenses:\n\n"));
    const wxString rule(50, '-');
    for (const char* library : {"wxWidgets", "libcurl", "libusb-1.0", "Expat", "zlib"}) {
        // A library's heading is its name between asterisks with a line of 50 dashes directly
        // beneath, so both must match together.
        const int at = notice.Find(wxString::Format("*** %s ***\n%s\n", library, rule));
        EXPECT_NE(at, wxNOT_FOUND) << library;
    }
    // A phrase from the body of a licence shows that the texts are included and not just the
    // headings.
    EXPECT_NE(notice.Find("Permission to use, copy, modify, and distribute this software"), wxNOT_FOUND);
}
