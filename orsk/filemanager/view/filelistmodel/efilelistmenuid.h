#pragma once

namespace Orsk::FileManager::View {

// The entries of a file list's context menu.
enum EFileListMenuId : int {
    MENU_UPLOAD = 20020,
    MENU_DELETE = 20021,
    MENU_RENAME = 20022,
    MENU_DOWNLOAD = 20023,
    MENU_SELECT_IN_INSTRUMENT = 20024,
    MENU_DELETE_FROM_QUEUE = 20027,
    MENU_SUBSTITUTE = 20028,
    MENU_RELINK = 20029,
    MENU_UPLOAD_TO_BUNDLE = 20031,
    MENU_DUPLICATE = 20032,
    MENU_RESTORE = 20033,
    // The entries of the relink submenus: this plus the dependency slot. Slots up to 5
    // raise a command; entries of later slots raise none.
    MENU_RELINK_DEPENDENCY = 25000,
    MENU_RELINK_DEPENDENCY_LAST = 25005,
};

} // namespace Orsk::FileManager::View
