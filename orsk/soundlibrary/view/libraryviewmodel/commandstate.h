#pragma once

#include <cstddef>

namespace Orsk::SoundLibrary::View {

// The panel's selection as its commands see it.
struct SSelectionFacts {
    std::size_t selectedRows = 0;
    bool connected = false;
    bool allCached = true;             // every selected item's file is in the cache
    bool allOnInstrument = true;       // every selected item's file is on the instrument
    std::size_t pageFiles = 0;         // file rows selected on the current page
    std::size_t filesOfSelectedItem = 0;  // when one row is selected
};

// Which of the panel's commands are offered.
struct SCommandState {
    bool transferButton = false;
    bool substituteButton = false;
    bool cacheItem = false;
    bool transferItem = false;
    bool substituteItem = false;
    bool sizeMenu = false;

    static SCommandState For(const SSelectionFacts& facts);
};

} // namespace Orsk::SoundLibrary::View
