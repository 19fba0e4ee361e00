#pragma once

#include <array>

#include "orsk/filemanager/view/viewrecords/eicon.h"

class wxBitmap;
class wxImageList;

namespace Orsk::Art {

// The sizes every icon is rendered in, in the order of the cache's rows.
inline constexpr std::array<int, 5> kIconSizes{16, 32, 48, 64, 96};

// The process's rendered icons. It owns every bitmap and both image lists; callers borrow
// them until the application exits. A null entry has not been rendered yet.
struct SArtCache {
    wxImageList* m_imageList16 = nullptr;
    wxImageList* m_imageList32 = nullptr;
    // One row per size of kIconSizes.
    std::array<std::array<wxBitmap*, FileManager::View::ICON_COUNT>, kIconSizes.size()> m_bitmaps{};
};

} // namespace Orsk::Art
