#pragma once

namespace Orsk::FileManager::View {

// The columns of an instrument file list, which are also the kinds a list sorts by. The
// transfer kind has no column of its own: the download-queue view sorts by it.
enum EFileListColumn : int {
    COLUMN_BANK = 0,
    COLUMN_LOCATION = 1,
    COLUMN_NAME = 2,
    COLUMN_INFO = 3,
    COLUMN_VERSION = 4,
    COLUMN_CATEGORY = 5,
    COLUMN_SIZE = 6,
    COLUMN_DATE = 7,
    COLUMN_STATUS = 8,
    COLUMN_TRANSFER = 9,
    COLUMN_COUNT = 10,
};

} // namespace Orsk::FileManager::View
