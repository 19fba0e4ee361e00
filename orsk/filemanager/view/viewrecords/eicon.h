#pragma once

namespace Orsk::FileManager::View {

// Indices of the program's file and partition icons in the icon table.
enum EIcon : unsigned {
    ICON_EMPTY = 0, // empty location or generic file
    ICON_BUNDLE = 1,
    ICON_WARNING = 2,
    ICON_TIP = 3,
    ICON_FOLDER = 4,
    ICON_SYSTEM = 5,
    ICON_PIANO = 6,
    ICON_SAMPLE = 7,
    ICON_BACKUP = 8,
    ICON_FACTORY = 9,
    ICON_PROGRAM = 10,
    ICON_PERFORMANCE = 11,
    ICON_SYNTH = 12,
    ICON_LIST = 13,
    ICON_DRAWBAR = 14,
    ICON_PROGRAM_BUNDLE = 15,
    ICON_PERFORMANCE_BUNDLE = 16,
    ICON_SYNTH_BUNDLE = 17,
    ICON_MISSING_DATA = 18,
    ICON_COUNT = 19,
};

} // namespace Orsk::FileManager::View
