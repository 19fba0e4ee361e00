#pragma once

namespace Orsk::SoundLibrary {

class IManager;

// The protocol manager the sound library works with now, as the library's parts reach it;
// it changes when the session comes or goes.
class IManagerSource {
public:
    // Null while there is none.
    virtual IManager* CurrentManager() const = 0;

protected:
    ~IManagerSource() = default;
};

} // namespace Orsk::SoundLibrary
