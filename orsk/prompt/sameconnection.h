#pragma once

#include <functional>
#include <optional>

#include <wx/string.h>

namespace Orsk::Prompt {

class IPrompt;

// Positions, banks and names read from the connected instrument before a question to the
// user hold for that connection only. While a dialog or a chooser is open the instrument may
// be unplugged and another, or the same one again, connected: the old positions would then
// reach whatever the new one keeps there. Taken before the question, asked once the answer
// has come.
class CSameConnection {
public:
    // The number of the connection, another for each one; none while no instrument is ready.
    using Serial = std::function<std::optional<unsigned>()>;

    explicit CSameConnection(Serial serial);

    // Whether the connection taken is still the ready one.
    bool Holds() const;
    // The same; when it does not hold, the user reads in a box (text, caption) that nothing
    // was done. Without a prompt nobody is told.
    bool Holds(IPrompt* prompt, const wxString& text, const wxString& caption) const;

private:
    Serial m_serial;
    std::optional<unsigned> m_taken;
};

} // namespace Orsk::Prompt
