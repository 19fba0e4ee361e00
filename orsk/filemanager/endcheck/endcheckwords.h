#pragma once

#include <wx/string.h>

#include "orsk/filemanager/endcheck/instrumentstate.h"

namespace Orsk::FileManager::EndCheck {

// How the end check names files and places: as the file lists show them, by the partitions'
// nouns, bank labels and location numbers.
class CEndCheckWords {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    explicit CEndCheckWords(const CInstrumentState& state) : m_state(state) {}

    // "piano"; "file" for a partition not listed.
    wxString Noun(int32_t partition) const;
    // "Program": the noun that starts a sentence.
    wxString CapitalNoun(int32_t partition) const;
    // "Bank B": the bank's label as the file lists show it, or "Bank" and its number from 1
    // when it has none.
    wxString Bank(const SFileLocation& place) const;
    // "Bank B 3"; the partition's name for a place without a bank.
    wxString Place(const SFileLocation& place) const;
    // The text with its first letter a capital, the rest as it is.
    static wxString Capital(const wxString& text);
    // "the piano "Grand" in Bank B 3".
    wxString File(const SFileLocation& place, const wxString& name) const;

private:
    const CInstrumentState& m_state;
};

} // namespace Orsk::FileManager::EndCheck
