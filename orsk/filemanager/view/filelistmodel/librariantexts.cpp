/*
 * Builds the English sentences of a librarian pane from the nouns, names and counts passed in, and
 * keeps nothing between calls. DeletePhrase and UsageText produce text that fits the phrase and
 * usage parameters of DeleteQuestion. Some plurals are made by adding an s to the noun, others
 * come from the caller or from the counted noun helpers.
 */
#include "orsk/filemanager/view/filelistmodel/librariantexts.h"

#include <algorithm>

#include "orsk/product/partition/countednoun.h"

namespace Orsk::FileManager::View {

wxString CLibrarianTexts::DeletePhrase(const wxString& itemNoun, size_t count, const wxString& name)
{
    // Counts 0 and 1 both take the form with the name; from 2 on the name is ignored.
    if (count < 2)
        return wxString::Format("the %s \"%s\"", itemNoun, name);
    return wxString::Format("these %zu %ss", count, itemNoun);
}

wxString CLibrarianTexts::DeleteQuestion(const wxString& phrase, bool queuedOnly, const wxString& usage,
                                         const wxString& itemNoun, const wxString& userNoun)
{
    wxString question =
        wxString::Format("Are you sure you want to delete %s%s?", phrase, queuedOnly ? " from download queue" : "");
    // The nouns go in as item, user, item, item. With "sound" and "programs" the tip speaks of
    // relinking the programs using the old sound to use the new sound, so userNoun must arrive in
    // the number it is to be read in.
    if (!usage.empty())
        question += "\n\n" + usage +
                    wxString::Format("\n\nTip: If you want to replace a %s with another, and relink the %s using the "
                                     "old %s to use the new %s, please use the \"Substitute\" command from the toolbar.",
                                     itemNoun, userNoun, itemNoun, itemNoun);
    return question;
}

wxString CLibrarianTexts::SubstituteQuestion(const wxString& itemNoun, const wxString& userNoun,
                                             const wxString& instrumentName, const wxString& localName, size_t users)
{
    // The count shapes both places where the users are named: 2 gives "2 programs" and then
    // "relink the programs".
    if (users > 0)
        return "The " + itemNoun + " \"" + instrumentName + "\" is used by " + Product::CountedNoun(users, userNoun) +
               ".\n\nPress Substitute to replace it with \"" + localName + "\", and relink the " +
               Product::NounForCount(users, userNoun) + " to use the new " + itemNoun + " instead.";
    return "The " + itemNoun + " \"" + instrumentName + "\" is currently unused.\n\nDo you wish to replace this " +
           itemNoun + " with \"" + localName + "\"?";
}

wxString CLibrarianTexts::UsageText(const wxString& itemNoun, const wxString& userSingular,
                                    const wxString& userPlural, size_t selected, size_t used, size_t users)
{
    // An empty result also makes DeleteQuestion leave out its tip.
    if (used == 0)
        return wxString();
    wxString text;
    if (selected == 1)
        text = "This " + itemNoun + " is in use.";
    else if (used < selected)
        text = wxString::Format("%d of these %ss are in use.", static_cast<int>(used), itemNoun);
    else
        text = "These " + itemNoun + "s are in use.";
    // With 5 selected, 2 used and 3 users the text reads "2 of these sounds are in use. If you
    // proceed, the 3 programs using these sounds will be incomplete." The verb phrase follows
    // users, "this" or "these" follows used.
    text += wxString::Format(" If you proceed, the %d %s using th%s %s%s will be incomplete.", static_cast<int>(users),
                             users == 1 ? userSingular : userPlural, used > 1 ? "ese" : "is", itemNoun,
                             used >= 2 ? "s" : "");
    return text;
}

wxString CLibrarianTexts::MatchesText(size_t matches)
{
    if (matches == 0)
        return "Found no matches";
    return wxString::Format("Found %zu %s", matches, matches == 1 ? "match" : "matches");
}

wxString CLibrarianTexts::CountText(int count, const wxString& itemNoun)
{
    // A negative count is raised to 0 first, since the cast to size_t would make it a huge number.
    return Product::CountedNoun(static_cast<size_t>(std::max(count, 0)), itemNoun);
}

} // namespace Orsk::FileManager::View
