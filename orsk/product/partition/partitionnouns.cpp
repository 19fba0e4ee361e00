/*
 * Keeps singular and plural lists in step by adding each noun to both at once, with JoinNoun
 * leaving out repeats.
 */
#include "orsk/product/partition/partitionnouns.h"

#include <wx/arrstr.h>

namespace Orsk::Product {

namespace {

// Adds a noun to a "/"-joined list of nouns unless the list already names it.
void JoinNoun(wxString& nouns, const wxString& noun)
{
    const wxArrayString present = wxSplit(nouns, '/', 0);
    // Compares whole entries with letter case, so "program" still joins a list that holds only
    // "synth program".
    if (present.Index(noun, true, true) != wxNOT_FOUND) {
        return;
    }
    nouns += nouns.empty() ? noun : "/" + noun;
}

} // namespace

wxString CPartitionNouns::Shown(const wxString& nouns, bool plural)
{
    if (!nouns.empty())
        return nouns;
    return plural ? wxS("files") : wxS("file");
}

void CPartitionNouns::AddDependency(const wxString& itemNoun)
{
    JoinNoun(m_singular, itemNoun);
    JoinNoun(m_plural, itemNoun + "s");
}

void CPartitionNouns::AddUser(const wxString& itemNoun)
{
    JoinNoun(m_singularAlt, itemNoun);
    JoinNoun(m_pluralAlt, itemNoun + "s");
}

// Empties the first pair only; the nouns added by AddUser stay.
void CPartitionNouns::ClearDependencies()
{
    m_singular.clear();
    m_plural.clear();
}

} // namespace Orsk::Product
