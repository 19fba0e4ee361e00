#include "orsk/soundlibrary/view/libraryviewmodel/commandstate.h"

namespace Orsk::SoundLibrary::View {

SCommandState SCommandState::For(const SSelectionFacts& facts)
{
    SCommandState state;
    const bool one = facts.selectedRows == 1;
    state.transferButton = facts.selectedRows >= 1 && facts.connected;
    state.substituteButton = one && facts.connected;
    // With no row selected every selected file is cached and on the instrument.
    state.cacheItem = !facts.allCached;
    state.transferItem = facts.connected && !facts.allOnInstrument;
    state.substituteItem = facts.connected && one && facts.pageFiles == 1;
    state.sizeMenu = one && facts.filesOfSelectedItem > 1;
    return state;
}

} // namespace Orsk::SoundLibrary::View
