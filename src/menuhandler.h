#pragma once

#include <vector>

#include "orsk/soundlibrary/view/libraryview/isoundlibrarymenu.h"
#include "src/commandline/startupoptions.h"
#include "src/windowlogic/enablerules.h"

class CToolBar;
class CWindowCommand;
class IPartitionPage;
class wxMenuBar;
class wxMenuItem;

// Enables, disables and checks the main window's menu items and toolbar buttons from the
// connection state, the current page's partition and its selection (the rules themselves:
// SCommandState). Each of the window's commands takes the rows of the rules that are its
// own.
class CMenuHandler : public Orsk::SoundLibrary::View::ISoundLibraryMenu {
public:
    // The commands are the window's, which outlive the handler.
    CMenuHandler(wxMenuBar* menuBar, CToolBar* toolBar, const SStartupOptions& options,
                 std::vector<const CWindowCommand*> commands);

    // The start-up adjustment: without the several-instrument switch the File menu loses
    // "Connect Instrument...", "Disconnect Instrument" and the separator above "E&xit";
    // every instrument command starts disabled.
    void BuildMenus();
    // On when an instrument is ready and after a busy period, off when it goes and while an
    // operation runs.
    void EnableCommands(bool enable);
    bool IsEnabled() const { return m_enabled; }
    // The current page, as the window's page-change handling last told it; null for none.
    void SetPage(IPartitionPage* page) { m_page = page; }
    IPartitionPage* GetPage() const { return m_page; }
    // The commands that depend on the current page's partition.
    void UpdatePartitionCommands(bool enable);
    // The commands that need a selection, with the page's selection status.
    void UpdateSelectionCommands(bool hasSelection);
    // The current page's lists show their download queue: selecting and organising stay
    // possible, and downloading into it, until the next change of state or page.
    void OnPageTransferMode();
    // The sound library's pane is shown or not: its check and its commands.
    void SetSoundLibraryCommands(bool shown);
    // What the library's panel reports of its selection and its list.
    void EnableTransfer(bool enable) override;
    void EnableSubstitute(bool enable) override;
    void EnableCache(bool enable) override;
    void SetExportEnabled(bool on) { m_exportEnabled = on; }
    void SetBundleEnabled(bool on) { m_bundleEnabled = on; }
    bool IsBundleEnabled() const { return m_bundleEnabled; }
    void SetSoundPartitions(bool on) { m_soundPartitions = on; }
    bool HasSoundPartitions() const { return m_soundPartitions; }
    // Set when the library's pane went away on a partition without a library, so that it
    // comes back on the next partition with one.
    void SetLibraryWasShown(bool shown) { m_libraryWasShown = shown; }
    bool WasLibraryShown() const { return m_libraryWasShown; }

private:
    // Where one row of the enable table goes: the menu item and the toolbar button of the
    // commands that bind them; null and -1 where no command does.
    struct STarget {
        wxMenuItem* item;
        int toolbarButton;
    };

    void Apply();
    // The targets of the table's rows, found once: every selection change applies the table,
    // and finding each item by its name in the menus again cost more than the rest.
    const std::vector<STarget>& Targets(const std::vector<SCommandState::SSwitch>& table);
    void Enable(const char* xrcName, bool enable);
    void EnableButton(int index, bool enable);

    wxMenuBar* m_menuBar;
    CToolBar* m_toolBar;
    std::vector<const CWindowCommand*> m_commands;
    SStartupOptions m_options;
    IPartitionPage* m_page = nullptr;
    bool m_enabled = false;
    bool m_hasSelection = false;
    bool m_exportEnabled = false;
    bool m_bundleEnabled = false;
    bool m_soundPartitions = false;
    bool m_transferEnabled = false;
    bool m_substituteEnabled = false;
    bool m_cacheEnabled = false;
    bool m_libraryShown = false;
    bool m_libraryWasShown = false;
    std::vector<STarget> m_targets;
};
