/*
 * Builds the menu bar from constant tables, one table to a menu, each row giving an item's name,
 * label, help text and kind. MakeMainMenuBar passes the tables through MakeMenu, which turns rows
 * into items in table order, and appends the menus to the bar from left to right. Ids come from
 * XRCID, so code that asks for the same name gets the same id and no item pointers need handing
 * out. The order of the rows is therefore the order the user sees.
 */
#include "src/mainmenubar.h"

#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

namespace {

// Normal and Disabled make the same plain item and differ only in whether it starts enabled; the
// menu handler can change that later.
enum class EItem { Normal, Check, Disabled, Separator, Submenu };

struct SMenuItem {
    // The key for XRCID, null only in kSeparator. The names that begin with wxID_ resolve to the
    // stock ids of wxWidgets.
    const char* name;
    // The ampersand marks the mnemonic and the text after the tab is the shortcut: "Sound
    // &Upload...\tCtrl+U" answers to Ctrl+U. A shortcut should stand in one row only, across all
    // the tables.
    const char* label;
    const char* help;
    EItem kind;
};

// The null strings are not read, because MakeMenu branches on the kind before it touches a name or
// label.
constexpr SMenuItem kSeparator{nullptr, nullptr, nullptr, EItem::Separator};

// CMenuHandler::BuildMenus depends on the end of this table: it removes the item second from last
// as the separator above Exit. With these 20 rows that is position 18. A row added below that
// separator would make it remove the wrong item.
constexpr SMenuItem kFile[] = {
    {"ID_MENUITEM_SOUND_UPLOAD", "Sound &Upload...\tCtrl+U", "Upload sound(s) from the focused partition in instrument",
     EItem::Normal},
    {"ID_MENUITEM_SOUND_DOWNLOAD", "Sound &Download...\tCtrl+D", "Download a sound(s) to the instrument",
     EItem::Normal},
    kSeparator,
    {"ID_MENUITEM_BUNDLE_UPLOAD", "Bundle U&pload...\tCtrl+Shift+U",
     "Upload program(s) from instrument including any used pianos/samples to a bundle", EItem::Normal},
    {"ID_MENUITEM_BUNDLE_DOWNLOAD", "Bundle D&ownload...\tCtrl+Shift+D", "Download a bundle to instrument",
     EItem::Normal},
    kSeparator,
    {"ID_MENUITEM_BACKUP", "&Backup...\tCtrl+B", "Backup contents of instrument to backup archive", EItem::Normal},
    {"ID_MENUITEM_RESTORE", "&Restore...\tCtrl+R", "Restore contents of instrument from backup archive", EItem::Normal},
    kSeparator,
    {"ID_MENUITEM_REPAIR", "Restore Partition", "Restore all broken files on the focused partition", EItem::Normal},
    kSeparator,
    {"ID_MENUITEM_CLEAN", "Clean Deleted Space", "Clean the space occupied by deleted files on the focused partition",
     EItem::Normal},
    {"ID_MENUITEM_FORMAT", "Format", "Format the focused partition", EItem::Normal},
    kSeparator,
    {"ID_MENUITEM_EXPORT", "Export Sound Lists...", "Export sound lists of all partitions in HTML format",
     EItem::Normal},
    kSeparator,
    {"ID_MENUITEM_SELECT_DEVICE", "Connect Instrument...", "", EItem::Normal},
    {"ID_MENUITEM_DISCONNECT_DEVICE", "Disconnect Instrument", "", EItem::Normal},
    kSeparator,
    {"wxID_EXIT", "E&xit\tCtrl+Q", "Exit Manager", EItem::Normal},
};

// Disabled is only the starting state here: CMenuHandler::OnPageTransferMode, for one, enables
// Select All by its name.
constexpr SMenuItem kEdit[] = {
    {"ID_MENUITEM_RENAME", "Re&name\tF2", "Rename selected sound(s)", EItem::Disabled},
    {"ID_MENUITEM_DUPLICATE", "Du&plicate\tCtrl+P", "", EItem::Disabled},
    {"ID_MENUITEM_DELETE", "Delete\tDel", "Delete selected sound(s)", EItem::Normal},
    {"ID_MENUITEM_REPLACE", "Subs&titute...\tCtrl+T",
     "Delete the selected sound and relink the programs using it to a new sound that is downloaded to instrument",
     EItem::Normal},
    {"ID_MENUITEM_RELINK", "Relin&k...\tCtrl+K", "Relink selected program(s) to use another piano/sample",
     EItem::Normal},
    kSeparator,
    {"ID_MENUITEM_SELECT_ALL", "Select &All\tCtrl+A", "Select all sounds in focused bank", EItem::Disabled},
    {"ID_MENUITEM_INVERT_SELECTION", "&Invert Selection", "Invert the current selection", EItem::Normal},
    kSeparator,
    {"ID_MENUITEM_PREFERENCES", "Preferences...", "Edit preferences", EItem::Normal},
};

// A check item flips its own mark when clicked. Code that changes a view by another way has to set
// the mark itself, as CMenuHandler::SetSoundLibraryCommands does.
constexpr SMenuItem kView[] = {
    {"ID_MENUITEM_SHOW_EMPTY", "&Organize\tCtrl+O", "Organize mode allows moving, swapping and copying of sounds",
     EItem::Check},
    {"ID_MENUITEM_SPLIT_PANE", "&Dual View\tCtrl+L", "Dual view shows two sound lists for easier organizing",
     EItem::Check},
    {"ID_MENUITEM_INSPECTOR", "&Info\tCtrl+I", "Shows additional info about the selected sound", EItem::Check},
    {"ID_MENUITEM_SOUND_LIBRARY", "&Sound Library\tCtrl+S", "", EItem::Check},
    {"ID_MENUITEM_DOWNLOADS", "Downloads\tCtrl+J", "", EItem::Check},
    kSeparator,
    {"ID_MENUITEM_FOCUS_CATEGORY", "Focus Category\tAlt+1", "Focus category view", EItem::Normal},
    {"ID_MENUITEM_FOCUS_SOUND_LIB", "Focus Sound Library\tAlt+2", "Focus Sound Library view", EItem::Normal},
    {"ID_MENUITEM_FOCUS_INSTRUMENT", "Focus Instrument\tAlt+3", "Focus instrument view", EItem::Normal},
    kSeparator,
    {"ID_MENUITEM_FIND", "&Find...\tCtrl+F", "Focus the search field", EItem::Normal},
    kSeparator,
    {"ID_MENUITEM_LOADONARROWKEYS", "&Auto Select",
     "Automatically select sounds in instrument when navigating with arrow keys in file list", EItem::Check},
    // Filled with the partitions by the tab row.
    {"ID_SUBMENU_PARTITION", "Partition", "", EItem::Submenu},
};

// The first three wait for the library panel's reports, which reach them through EnableTransfer,
// EnableSubstitute and EnableCache of the menu handler.
constexpr SMenuItem kSoundLibrary[] = {
    {"ID_SNDLIB_TRANSFER", "&Transfer To Instrument\tAlt+T", "Transfer selected sounds to instrument", EItem::Disabled},
    {"ID_SNDLIB_SUBSTITUTE", "&Substitute Selected Sound\tAlt+S", "", EItem::Disabled},
    {"ID_SNDLIB_CACHE", "Save To Offline &Cache\tAlt+C", "Download sounds and save in offline cache", EItem::Disabled},
    {"ID_SNDLIB_DOWNLOAD_ALL", "&Download Complete Sound Library To Offline &Cache",
     "Download all sound files and save in offline cache", EItem::Normal},
};

constexpr SMenuItem kHelp[] = {
    {"wxID_ABOUT", "&About...", "Show about dialog", EItem::Normal},
    {"ID_OPEN_SOURCE_COMPONENTS", "&Open Source Components", "Information about open source components", EItem::Normal},
};

// Taking the array by reference lets the compiler deduce N, so a row added to a table needs no
// count changed. The caller owns the menu until it is appended to a bar.
template <std::size_t N>
wxMenu* MakeMenu(const SMenuItem (&items)[N])
{
    auto* menu = new wxMenu;
    for (const SMenuItem& item : items) {
        switch (item.kind) {
        case EItem::Separator:
            menu->AppendSeparator();
            break;
        case EItem::Submenu:
            // The parent menu owns the new submenu and deletes it along with itself.
            menu->Append(XRCID(item.name), item.label, new wxMenu, item.help);
            break;
        case EItem::Check:
            menu->AppendCheckItem(XRCID(item.name), item.label, item.help);
            break;
        case EItem::Normal:
        case EItem::Disabled:
            // Append returns the new item, so one call serves both kinds: the comparison gives
            // true for Normal and false for Disabled.
            menu->Append(XRCID(item.name), item.label, item.help)->Enable(item.kind == EItem::Normal);
            break;
        }
    }
    return menu;
}

} // namespace

wxMenuBar* MakeMainMenuBar()
{
    auto* bar = new wxMenuBar;
    // The bar takes ownership of each menu. BuildMenus looks this one up as "File", which matches
    // because FindMenu ignores the ampersand; under another title the lookup would fail and the
    // connection items would stay.
    bar->Append(MakeMenu(kFile), "&File");
    bar->Append(MakeMenu(kEdit), "&Edit");
    bar->Append(MakeMenu(kView), "&View");
    bar->Append(MakeMenu(kSoundLibrary), "&Sound Library");
    bar->Append(MakeMenu(kHelp), "&Help");
    return bar;
}
