// The preferences dialog under a virtual X server: what it shows of the record it is given,
// how its controls edit the record, the immediate re-scan and clear on a real cache, the
// folder choices and the ways it closes.
#include <functional>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/ffile.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "orsk/filemanager/filecache/filecache.h"
#include "orsk/preferences/dialog/dialogprefs.h"
#include "tests/support/recordinglauncher.h"
#include "tests/support/scriptedprompt.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/windowtest.h"

using Orsk::FileManager::CFileCache;
using Orsk::Preferences::CDialogPrefs;
using Orsk::Preferences::SFileCachePrefs;

namespace {

// The program's resource, read from the source tree.
class CPrefsTestApp : public wxApp {
public:
    bool OnInit() override
    {
        wxXmlResource::Get()->InitAllHandlers();
        return wxXmlResource::Get()->Load(SORVEL_RESOURCE_FILE);
    }
};

class DialogPrefs : public testing::Test {
protected:
    // Created as the preferences command creates it.
    void Create(const SFileCachePrefs& prefs, CFileCache* cache = nullptr)
    {
        m_dialog.m_prefs = prefs;
        m_dialog.SetFileCache(cache);
        m_dialog.SetPrompt(&m_prompt);
        m_dialog.SetLauncher(&m_launcher);
        m_dialog.SetExtraStyle(m_dialog.GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
        m_dialog.CreateControls(nullptr);
        m_dialog.GetSizer()->SetSizeHints(&m_dialog);
        m_dialog.Centre(wxBOTH);
    }
    ~DialogPrefs() override { m_dialog.Destroy(); }

    template <typename T>
    T* Control(const char* name)
    {
        T* control = XRCCTRL(m_dialog, name, T);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    wxString Label(const char* name) { return Control<wxStaticText>(name)->GetLabel(); }
    void Click(const char* name)
    {
        wxCommandEvent click(wxEVT_BUTTON, XRCID(name));
        click.SetEventObject(Control<wxButton>(name));
        m_dialog.GetEventHandler()->ProcessEvent(click);
    }
    void Slide(int position)
    {
        auto* slider = Control<wxSlider>("ID_SLIDER_SIZE_MAX");
        slider->SetValue(position);
        wxScrollEvent moved(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), position);
        moved.SetEventObject(slider);
        m_dialog.GetEventHandler()->ProcessEvent(moved);
    }

    CDialogPrefs m_dialog;
    Sorvel::Test::CScriptedPrompt m_prompt;
    Sorvel::Test::CRecordingLauncher m_launcher;
    Sorvel::Test::CScratchFolder m_scratch;
};

} // namespace

namespace Sorvel::Test {
wxApp* MakeWindowTestApp() { return new CPrefsTestApp; }
}

TEST_F(DialogPrefs, ShowsTheRecordAndTheSliderAndCheckBoxEditIt)
{
    Create({true, "/home/user/cache", true, 999, 51200});
    EXPECT_EQ(m_dialog.GetTitle(), "Preferences");
    EXPECT_TRUE(Control<wxCheckBox>("ID_CHECKBOX_CACHE_ENABLE")->GetValue());
    EXPECT_EQ(Label("ID_TEXT_LOCATION"), "/home/user/cache");
    EXPECT_EQ(Label("ID_TEXT_SIZE_CURRENT"), "999 MB");
    EXPECT_EQ(Label("ID_TEXT_SIZE_MAX"), "50.0 GB");
    EXPECT_EQ(Control<wxSlider>("ID_SLIDER_SIZE_MAX")->GetValue(), 100);
    EXPECT_EQ(Control<wxStaticText>("ID_TEXT_FILE_CACHE_HEADER")->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_FALSE(Control<wxStaticText>("ID_TEXT_NOT_SUPPORTED")->IsShown());
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&m_dialog, "dialog_prefs").empty());

    const struct {
        int position;
        int64_t maximum;
        const char* text;
    } steps[] = {{2, 1024, "1.0 GB"}, {200, 102400, "100.0 GB"}, {3, 1536, "1.5 GB"}};
    for (const auto& step : steps) {
        Slide(step.position);
        EXPECT_EQ(m_dialog.m_prefs.maxSizeMB, step.maximum);
        EXPECT_EQ(Label("ID_TEXT_SIZE_MAX"), step.text);
    }

    auto* enable = Control<wxCheckBox>("ID_CHECKBOX_CACHE_ENABLE");
    enable->SetValue(false);
    wxCommandEvent unchecked(wxEVT_CHECKBOX, enable->GetId());
    unchecked.SetEventObject(enable);
    m_dialog.GetEventHandler()->ProcessEvent(unchecked);
    EXPECT_FALSE(m_dialog.m_prefs.enabled);
    // Nothing else of the dialog depends on the flag.
    for (const char* name : {"ID_SLIDER_SIZE_MAX", "ID_BUTTON_CLEAR_CACHE", "ID_BUTTON_RESCAN_CACHE",
                             "ID_BUTTON_LOCATION", "ID_BUTTON_DEFAULT", "ID_BUTTON_OK"})
        EXPECT_TRUE(m_dialog.FindWindow(XRCID(name))->IsEnabled()) << name;
    EXPECT_EQ(m_dialog.m_prefs.location, "/home/user/cache");
    EXPECT_EQ(m_dialog.m_prefs.currentSizeMB, 999);
}

// A maximum off the slider's steps shows as it is until the slider moves.
TEST_F(DialogPrefs, AMaximumBetweenStepsShowsAsItIs)
{
    Create({true, "/c", false, 1000, 1500});
    EXPECT_EQ(Control<wxSlider>("ID_SLIDER_SIZE_MAX")->GetValue(), 2);
    EXPECT_EQ(Label("ID_TEXT_SIZE_MAX"), "1.5 GB");
    EXPECT_EQ(Label("ID_TEXT_SIZE_CURRENT"), "1.0 GB");
    EXPECT_FALSE(Control<wxCheckBox>("ID_CHECKBOX_CACHE_ENABLE")->GetValue());
    Slide(2);
    EXPECT_EQ(m_dialog.m_prefs.maxSizeMB, 1024);
}

// The folder is chosen, set to the default or opened; a cancelled choice changes nothing,
// and a click opens the folder shown even before it is applied.
TEST_F(DialogPrefs, FolderChoices)
{
    Create({true, "/start", true, 0, 2048});
    const wxString title = "Please select a new folder for the file cache";
    m_prompt.ExpectFolder(title, "");
    Click("ID_BUTTON_LOCATION");
    EXPECT_EQ(m_dialog.m_prefs.location, "/start");
    // Taken as it is: the cache makes the folder when the settings are applied.
    const wxString chosen = "/not/yet/made";
    m_prompt.ExpectFolder(title, chosen);
    Click("ID_BUTTON_LOCATION");
    ASSERT_EQ(m_prompt.GetFolderChoices().size(), 2u);
    EXPECT_EQ(m_prompt.GetFolderChoices()[0].folder, "/start");
    EXPECT_EQ(m_dialog.m_prefs.location, chosen);
    EXPECT_EQ(Label("ID_TEXT_LOCATION"), chosen);

    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(Control<wxStaticText>("ID_TEXT_LOCATION"));
    Control<wxStaticText>("ID_TEXT_LOCATION")->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(m_launcher.documents.size(), 1u);
    EXPECT_EQ(m_launcher.documents[0], chosen);

    Click("ID_BUTTON_DEFAULT");
    EXPECT_EQ(m_dialog.m_prefs.location, CFileCache::GetDefaultFolder());
    EXPECT_EQ(Label("ID_TEXT_LOCATION"), CFileCache::GetDefaultFolder());
}

// Re-scan and clear act on the cache at once after a question, and only on OK; the current
// size follows.
TEST_F(DialogPrefs, RescanAndClearActOnTheCacheAtOnce)
{
    const wxString folder = m_scratch.Path("cache");
    CFileCache cache(folder, 1024);
    ASSERT_EQ(cache.GetSizeMB(), 0u);
    // A file put into the data folder behind the cache's back: only a re-scan enters it.
    {
        wxFFile file(cache.GetDataFolder() + "/Grand.usmp", "wb");
        ASSERT_TRUE(file.IsOpened());
        const std::string bytes(3 << 20, 'g');
        ASSERT_TRUE(file.Write(bytes.data(), bytes.size()) == bytes.size());
    }
    Create({true, folder, true, 0, 1024}, &cache);

    m_prompt.ExpectMessage("Re-scan Cache", Orsk::Prompt::ANSWER_CANCEL);
    Click("ID_BUTTON_RESCAN_CACHE");
    EXPECT_EQ(m_prompt.GetMessages().back().text, "Do you want to re-scan the cache?");
    EXPECT_EQ(m_prompt.GetMessages().back().buttons, Orsk::Prompt::BUTTONS_OK_CANCEL);
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    EXPECT_EQ(Label("ID_TEXT_SIZE_CURRENT"), "0 MB");
    m_prompt.ExpectMessage("Re-scan Cache", Orsk::Prompt::ANSWER_OK);
    Click("ID_BUTTON_RESCAN_CACHE");
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    EXPECT_EQ(m_dialog.m_prefs.currentSizeMB, 3);
    EXPECT_EQ(Label("ID_TEXT_SIZE_CURRENT"), "3 MB");

    m_prompt.ExpectMessage("Clear Cache", Orsk::Prompt::ANSWER_CANCEL);
    Click("ID_BUTTON_CLEAR_CACHE");
    EXPECT_EQ(m_prompt.GetMessages().back().text,
              "Do you want to clear the cache? It will remove all temporary files from the local disk.");
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    m_prompt.ExpectMessage("Clear Cache", Orsk::Prompt::ANSWER_OK);
    Click("ID_BUTTON_CLEAR_CACHE");
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    EXPECT_EQ(Label("ID_TEXT_SIZE_CURRENT"), "0 MB");
    // The record's settings are the caller's to apply: none changed.
    EXPECT_EQ(m_dialog.m_prefs.location, folder);
    EXPECT_EQ(m_dialog.m_prefs.maxSizeMB, 1024);
}

// A clear asked for while a transfer runs waits for its end, and the user reads why nothing
// went yet.
TEST_F(DialogPrefs, AClearDuringATransferSaysThatItWaits)
{
    const wxString folder = m_scratch.Path("cache");
    m_scratch.Write("cache/Data/Grand.usmp", std::string(2 << 20, 'g'));
    CFileCache cache(folder, 1024);
    Create({true, folder, true, 2, 1024}, &cache);
    cache.SetTrimAllowed(false);
    m_prompt.ExpectMessage("Clear Cache", Orsk::Prompt::ANSWER_OK).ExpectMessage("Clear Cache", Orsk::Prompt::ANSWER_OK);
    Click("ID_BUTTON_CLEAR_CACHE");
    EXPECT_EQ(m_prompt.GetMessages().back().text,
              "A transfer to the instrument is running and may still need the cached files. The cache will be "
              "cleared when the transfer has ended.");
    EXPECT_EQ(Label("ID_TEXT_SIZE_CURRENT"), "2 MB");
    cache.SetTrimAllowed(true);
    EXPECT_EQ(cache.GetSizeMB(), 0u);
}

// OK, Cancel, Escape's button and the close box end the modal loop with their results.
TEST_F(DialogPrefs, ClosesWithTheResultOfItsButtons)
{
    Create({true, "/c", true, 0, 1024});
    const struct {
        const char* how;
        std::function<void()> close;
        int result;
    } cases[] = {
        {"OK", [&] { Click("ID_BUTTON_OK"); }, wxID_OK},
        {"Cancel", [&] { Click("ID_BUTTON_CANCEL"); }, wxID_CANCEL},
        {"close box", [&] { m_dialog.Close(); }, wxID_CANCEL},
    };
    for (const auto& c : cases) {
        m_dialog.CallAfter([&] { c.close(); });
        EXPECT_EQ(m_dialog.ShowModal(), c.result) << c.how;
    }
    EXPECT_EQ(m_dialog.GetEscapeId(), XRCID("ID_BUTTON_CANCEL"));
}
