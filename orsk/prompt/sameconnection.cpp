/*
 * Remembers a connection's number at construction and later compares it with a fresh reading,
 * optionally telling the user about a mismatch.
 */
#include "orsk/prompt/sameconnection.h"

#include "orsk/prompt/iprompt.h"
#include "orsk/prompt/smessage.h"

namespace Orsk::Prompt {

CSameConnection::CSameConnection(Serial serial) : m_serial(std::move(serial)), m_taken(m_serial()) {}

bool CSameConnection::Holds() const
{
    // Without the has_value test, two empty readings would compare equal and count as a held
    // connection.
    return m_taken.has_value() && m_serial() == m_taken;
}

bool CSameConnection::Holds(IPrompt* prompt, const wxString& text, const wxString& caption) const
{
    if (Holds())
        return true;
    if (prompt) {
        SMessage message;
        message.text = text;
        message.caption = caption;
        prompt->ShowMessage(message);
    }
    return false;
}

} // namespace Orsk::Prompt
