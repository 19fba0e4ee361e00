#pragma once

#include <wx/string.h>

namespace Orsk::Product {

// The nouns the views use for the partitions linked to one partition, each pair a
// "/"-joined list without repeats: those of the partitions this partition's files use
// ("piano/sample") and those of the partitions that use this partition's files ("program").
class CPartitionNouns {
public:
    // The nouns of the partitions this partition's files use.
    const wxString& GetSingular() const { return m_singular; }
    const wxString& GetPlural() const { return m_plural; }
    // The nouns of the partitions that use this partition's files.
    const wxString& GetSingularAlt() const { return m_singularAlt; }
    const wxString& GetPluralAlt() const { return m_pluralAlt; }

    // The same nouns for a text: "file" and "files" where the model links no partition, so
    // that no text has a blank where its noun belongs.
    wxString ShownSingular() const { return Shown(m_singular, false); }
    wxString ShownPlural() const { return Shown(m_plural, true); }
    wxString ShownSingularAlt() const { return Shown(m_singularAlt, false); }
    wxString ShownPluralAlt() const { return Shown(m_pluralAlt, true); }

    // The item noun of a partition this partition's files use joins the first pair.
    void AddDependency(const wxString& itemNoun);
    // The item noun of a partition that uses this partition's files joins the second pair.
    void AddUser(const wxString& itemNoun);
    void ClearDependencies();

private:
    static wxString Shown(const wxString& nouns, bool plural);

    wxString m_singular;
    wxString m_plural;
    wxString m_singularAlt;
    wxString m_pluralAlt;
};

} // namespace Orsk::Product
