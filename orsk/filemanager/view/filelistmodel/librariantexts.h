#pragma once

#include <cstddef>

#include <wx/string.h>

namespace Orsk::FileManager::View {

// The texts a librarian pane shows and asks with, from their parts.
class CLibrarianTexts {
public:
    // "the sound "Grand"" for one location, "these 3 sounds" for several.
    static wxString DeletePhrase(const wxString& itemNoun, size_t count, const wxString& name);
    // The delete question; with a usage text, that text and a tip about substituting.
    static wxString DeleteQuestion(const wxString& phrase, bool queuedOnly, const wxString& usage,
                                   const wxString& itemNoun, const wxString& userNoun);
    // What deleting would leave incomplete: selected locations, how many of them are used,
    // and how many files use them, named by the users' noun for one file or several. Empty
    // when none is used.
    static wxString UsageText(const wxString& itemNoun, const wxString& userSingular, const wxString& userPlural,
                              size_t selected, size_t used, size_t users);
    // The question when one file of the computer is dropped on a used location: the item
    // noun of the partition and the noun of the files that use it (counted: "1 program",
    // "2 programs"), the names of the file there and of the dropped one, and how many files
    // use the one there.
    static wxString SubstituteQuestion(const wxString& itemNoun, const wxString& userNoun,
                                       const wxString& instrumentName, const wxString& localName, size_t users);
    // "Found 3 matches", "Found 1 match", "Found no matches".
    static wxString MatchesText(size_t matches);
    // The count of a bank choice entry: "1 sound", "2 sounds".
    static wxString CountText(int count, const wxString& itemNoun);
};

} // namespace Orsk::FileManager::View
