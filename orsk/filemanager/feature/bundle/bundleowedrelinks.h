#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/bundle/bundlerelink.h"

namespace Orsk::FileManager::Feature {

// The instrument's programs that a bundle download owes a relink: each played, by its place,
// a sound that the bundle's copy replaces, and was to be pointed at the copy once it was in.
// A run that stops between the sound's removal and that relink leaves them playing an empty
// place, and the instrument cannot tell which sound was there; the next run of the same
// bundle reads it here. Kept by whoever makes the sessions' features, so that what a run
// owes outlasts a pulled cable. GUI thread only.
class CBundleOwedRelinks {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    struct SOwed {
        SFileLocation from;  // the place the replaced sound had
        wxString copy;       // the bundle's copy, by its name in the bundle
        CBundleRelink::SUser user;
    };

    // Before the sound at from goes for the bundle's copy: its players that stay are owed.
    void Owe(const SFileLocation& from, const wxString& copy, const std::vector<CBundleRelink::SUser>& users);
    // The user was pointed at the copy of the sound at from, or plays no longer from there.
    void Settle(const SFileLocation& from, const SFileLocation& user);
    // A file arrived at from: whoever played that place plays it.
    void SettlePlace(const SFileLocation& from);
    const std::vector<SOwed>& Owed() const { return m_owed; }

private:
    std::vector<SOwed> m_owed;
};

} // namespace Orsk::FileManager::Feature
