#pragma once

#include <vector>

#include "orsk/prompt/smessage.h"

namespace Orsk::SoundLibrary {

// How the sound library's message boxes reach the user. Called on either thread, never with
// the library's lock held; the implementation shows the messages on the GUI thread, in the
// order given, each once, and returns without waiting for the user.
class INotifier {
public:
    virtual void Notify(const std::vector<Prompt::SMessage>& messages) = 0;

    virtual ~INotifier() = default;
};

} // namespace Orsk::SoundLibrary
