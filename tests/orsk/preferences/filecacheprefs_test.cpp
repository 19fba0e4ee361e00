// The file-cache preferences without a display: size texts, the slider's steps, what
// counts as a change to apply, and which controls an update touches.
#include <gtest/gtest.h>

#include "orsk/preferences/filecacheprefs.h"
#include "orsk/preferences/prefscontrolstate.h"

using namespace Orsk::Preferences;
using Orsk::FileManager::SFileCacheSettings;

namespace {

// The unit changes at 1000 MB, but the gigabyte figure is the size divided by 1024. So 999 stays
// "999 MB", while 1000 (0.98) and 1023 (0.999) both round to "1.0 GB", and 1500 (1.46) is shown as
// "1.5 GB".
TEST(FileCachePrefs, SizeTexts)
{
    const struct {
        uint32_t megabytes;
        const char* text;
    } cases[] = {
        {0, "0 MB"},         {999, "999 MB"},        {1000, "1.0 GB"},      {1023, "1.0 GB"},
        {1024, "1.0 GB"},    {1500, "1.5 GB"},       {51200, "50.0 GB"},    {102400, "100.0 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSize(c.megabytes), c.text) << c.megabytes;
}

// A position is the maximum divided by 512 and rounded down: 1500 / 512 = 2.93 gives 2, and 2047,
// one short of four steps, gives 3. The way back multiplies by 512, so a maximum between two steps
// is not restored: 1500 becomes position 2, which stands for 1024.
TEST(FileCachePrefs, TheSliderMovesInStepsOf512MB)
{
    const struct {
        int64_t maximum;
        int position;
    } cases[] = {{1024, 2}, {1500, 2}, {2047, 3}, {51200, 100}, {102400, 200}};
    for (const auto& c : cases)
        EXPECT_EQ(SliderPosition(c.maximum), c.position) << c.maximum;
    EXPECT_EQ(MaxSizeOfSlider(2), 1024);
    EXPECT_EQ(MaxSizeOfSlider(100), 51200);
    EXPECT_EQ(MaxSizeOfSlider(200), 102400);
}

// Folder, flag and maximum are applied; the current size is only shown.
TEST(FileCachePrefs, OnlyFolderFlagAndMaximumAreChanges)
{
    // 700 is the size in use and 2048 the maximum. They differ, so mixing up the two fields would
    // show.
    const SFileCacheSettings settings{"/home/u/cache", true, 700, 2048};
    const SFileCachePrefs start = PrefsOfSettings(settings);
    EXPECT_TRUE(start.supported);
    EXPECT_EQ(start.currentSizeMB, 700);
    EXPECT_FALSE(ChangesSettings(start, settings));

    // The "folder case" row fixes that folders are compared with their case: "cache" and "Cache"
    // are two folders.
    const struct {
        const char* what;
        void (*edit)(SFileCachePrefs&);
        bool changes;
    } cases[] = {
        {"current size", [](SFileCachePrefs& p) { p.currentSizeMB = 0; }, false},
        {"folder", [](SFileCachePrefs& p) { p.location = "/home/u/cache2"; }, true},
        {"folder case", [](SFileCachePrefs& p) { p.location = "/home/u/Cache"; }, true},
        {"flag", [](SFileCachePrefs& p) { p.enabled = false; }, true},
        {"maximum", [](SFileCachePrefs& p) { p.maxSizeMB = 2560; }, true},
    };
    for (const auto& c : cases) {
        // Each row edits a fresh copy, so an edit cannot hide behind that of an earlier row.
        SFileCachePrefs edited = start;
        c.edit(edited);
        EXPECT_EQ(ChangesSettings(edited, settings), c.changes) << c.what;
        // The result takes its current size from the settings and the rest from the edited
        // preferences. In the first row the edited size 0 is dropped and 700 stays.
        const SFileCacheSettings applied = ApplyPrefs(settings, edited);
        EXPECT_EQ(applied.folder, edited.location) << c.what;
        EXPECT_EQ(applied.enabled, edited.enabled) << c.what;
        EXPECT_EQ(applied.maximumMB, edited.maxSizeMB) << c.what;
        EXPECT_EQ(applied.sizeMB, settings.sizeMB) << c.what;
    }
}

// An update touches only what changed since the last one; a forced one touches all.
TEST(FileCachePrefs, ControlsAreSetOnlyWhenTheirValueChanged)
{
    CPrefsControlState shown;
    SFileCachePrefs prefs{true, "/c", true, 10, 2048};
    // The forced call also records the values, and the unforced call after it compares with them.
    const auto all = shown.Update(prefs, true);
    EXPECT_TRUE(all.enabled && all.location && all.currentSize && all.maxSize);
    const auto none = shown.Update(prefs, false);
    EXPECT_FALSE(none.enabled || none.location || none.currentSize || none.maxSize);

    prefs.maxSizeMB = 4096;
    const auto maximum = shown.Update(prefs, false);
    EXPECT_TRUE(maximum.maxSize);
    EXPECT_FALSE(maximum.enabled || maximum.location || maximum.currentSize);

    prefs.location = "/d";
    prefs.enabled = false;
    // The maximum is not reported again, although 4096 differs from the first 2048: the comparison
    // is with the previous update, which already took it over.
    const auto two = shown.Update(prefs, false);
    EXPECT_TRUE(two.location && two.enabled);
    EXPECT_FALSE(two.currentSize || two.maxSize);

    EXPECT_TRUE(shown.Update(prefs, true).currentSize);
}

} // namespace

// A refused update says why, naming the folder the user chose where that folder failed.
TEST(FileCachePrefs, ARefusedUpdateSaysWhy)
{
    using namespace Orsk::FileManager;
    // An empty folder has no name to quote, so its row expects words for the default folder
    // instead.
    const struct {
        ECacheResult result;
        const char* folder;
        const char* words;
    } cases[] = {
        {CACHE_REFUSED, "/home/me/Cache", "while files are being transferred to the instrument"},
        {CACHE_FOLDER_UNUSABLE, "/home/me/Cache", "The folder \"/home/me/Cache\" cannot be used"},
        {CACHE_FOLDER_UNUSABLE, "", "the default cache folder"},
        {CACHE_COPY_FAILED, "/media/stick/Cache", "into the folder \"/media/stick/Cache\"; the disk may be full"},
        {CACHE_DELETE_FAILED, "/home/me/Cache", "Unable to delete the file."},
    };
    for (const auto& c : cases) {
        const wxString reason = UpdateFailureReason(c.result, c.folder);
        EXPECT_TRUE(reason.Contains(c.words)) << reason;
        // Two blanks in a row would betray a text joined around an empty part.
        EXPECT_FALSE(reason.Contains("  ")) << reason;
        EXPECT_TRUE(reason.EndsWith(".")) << reason;
    }
}
