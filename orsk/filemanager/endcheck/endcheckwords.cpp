/*
 * Turns partition numbers and file places into words for the end check's messages, looking each
 * partition up in the state given at construction. The object keeps only a reference, so that
 * state must outlive it. File() builds on Noun() and Place(), and Place() on Bank(); each has a
 * fallback wording for what the listing lacks.
 */
#include "orsk/filemanager/endcheck/endcheckwords.h"

#include "orsk/product/spartition.h"

namespace Orsk::FileManager::EndCheck {

wxString CEndCheckWords::Noun(int32_t partition) const
{
    const SListedPartition* listed = m_state.Partition(partition);
    return listed && !listed->noun.empty() ? listed->noun : wxString(wxS("file"));
}

wxString CEndCheckWords::Capital(const wxString& text) { return text.Left(1).Upper() + text.Mid(1); }

wxString CEndCheckWords::CapitalNoun(int32_t partition) const { return Capital(Noun(partition)); }

wxString CEndCheckWords::Bank(const SFileLocation& place) const
{
    const SListedPartition* listed = m_state.Partition(place.partition);
    if (listed && place.bank >= 0 && static_cast<size_t>(place.bank) < listed->bankLabels.size() &&
        !listed->bankLabels[static_cast<size_t>(place.bank)].empty())
        return listed->bankLabels[static_cast<size_t>(place.bank)];
    // Banks count from 0 inside and from 1 in the text: bank 1 without a label reads "Bank 2".
    return wxString::Format(wxS("Bank %d"), place.bank + 1);
}

wxString CEndCheckWords::Place(const SFileLocation& place) const
{
    const SListedPartition* listed = m_state.Partition(place.partition);
    // A negative bank or location means not given, so the wording stops at the partition or at the
    // bank.
    if (place.bank < 0)
        return listed ? listed->name : wxString::Format(wxS("partition %d"), place.partition + 1);
    if (place.location < 0)
        return Bank(place);
    // The model knows how its locations are written; without one, location 2 becomes "3".
    const wxString location = listed && listed->model
                                  ? listed->model->FormatLocation(static_cast<uint32_t>(place.location))
                                  : wxString::Format(wxS("%d"), place.location + 1);
    return Bank(place) + wxS(" ") + location;
}

wxString CEndCheckWords::File(const SFileLocation& place, const wxString& name) const
{
    return wxS("the ") + Noun(place.partition) + wxS(" \"") + name + wxS("\" in ") + Place(place);
}

} // namespace Orsk::FileManager::EndCheck
