#pragma once

namespace Orsk::SoundLibrary::View {

// The main menu's sound-library items that follow the panel's selection.
class ISoundLibraryMenu {
public:
    virtual void EnableTransfer(bool enable) = 0;
    virtual void EnableSubstitute(bool enable) = 0;
    // Whether the panel lists anything that could be saved to the offline cache.
    virtual void EnableCache(bool enable) = 0;

protected:
    ~ISoundLibraryMenu() = default;
};

} // namespace Orsk::SoundLibrary::View
