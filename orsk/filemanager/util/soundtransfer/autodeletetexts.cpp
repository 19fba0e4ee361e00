/*
 * Composes the texts of the page that offers to free space on the instrument, and decides whether
 * the user may go on. The constructor fixes the form and puts both nouns in title case once; the
 * text methods then pick a sentence by form, some also by option, and insert those titles. The
 * sentences add an "s" to the item noun but none to the dependency nouns, so the first is passed
 * in the singular and the second in the plural. Only GetNeedList reads the instrument and the
 * suggestions, at the time of the call.
 */
#include "orsk/filemanager/util/soundtransfer/autodeletetexts.h"

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/filemanager/util/soundtransfer/suggestedfilelist.h"
#include "orsk/product/spartition.h"

namespace Orsk::FileManager::Util {

namespace {

// Only the first letter of the whole text goes upper case: "SAMP LIB" gives "Samp lib", where
// MakeTitleCase gives "Samp Lib".
wxString Capitalised(const wxString& text)
{
    return text.empty() ? text : text.Left(1).Upper() + text.Mid(1).Lower();
}

} // namespace

wxString MakeTitleCase(const wxString& text)
{
    wxString result;
    bool pieceStarts = true;
    for (const wxUniChar c : text) {
        result += pieceStarts ? wxString(c).Upper() : wxString(c).Lower();
        // The flag is for the next character. A separator has no case and is copied as it is, and
        // after two in a row the following letter still starts a piece.
        pieceStarts = c == '/' || c == ' ';
    }
    return result;
}

CAutoDeleteTexts::CAutoDeleteTexts(EForm form, const wxString& itemNoun, const wxString& dependencyNouns)
    : m_form(form), m_itemTitle(MakeTitleCase(itemNoun)), m_dependencyTitle(MakeTitleCase(dependencyNouns))
{
}

wxString CAutoDeleteTexts::GetOptionLabel(EOption option) const
{
    // Any option other than OPTION_MANUAL gets the automatic text, in both forms.
    if (m_form == FORM_WIZARD)
        return option == OPTION_MANUAL
                   ? wxString::Format("Download %ss only and restore manually", m_itemTitle)
                   : wxString::Format("Automatically remove %s and download complete Bundle", m_dependencyTitle);
    return option == OPTION_MANUAL ? wxString::Format("Manually remove %s", m_dependencyTitle)
                                   : wxString::Format("Automatically remove the suggested %s", m_dependencyTitle);
}

wxString CAutoDeleteTexts::GetExplanation() const
{
    if (m_form == FORM_WIZARD)
        return "Additional free space is needed on your Ulvo Keyboard in order to download the Bundle contents";
    return wxString::Format(
        "Additional free space is needed on your Ulvo Keyboard in order to restore the selected %ss:", m_itemTitle);
}

wxString CAutoDeleteTexts::GetNeedList(ICommandEx& command, const CSuggestedFileList& list) const
{
    wxString text;
    for (const int partition : list.GetPartitionsInNeed()) {
        // A partition index the instrument does not have keeps its line, with an empty name before
        // the colon.
        const bool known = partition >= 0 && partition < command.GetPartitionCount();
        const wxString name = known ? ModelPartition(command, partition).GetName() : wxString();
        if (!text.empty())
            text += "\n";
        // A partition counted in places lacks places, whatever the bytes of what fills them.
        const auto places = list.GetPlacesNeed().find(partition);
        // A count of 1 gives "1 free location", 3 gives "3 free locations". A partition without a
        // places entry must have one in GetNeed, because at() throws for a missing key.
        if (places != list.GetPlacesNeed().end())
            text += wxString::Format("%s: %lld free %s", Capitalised(name), static_cast<long long>(places->second),
                                     places->second == 1 ? "location" : "locations");
        else
            text += wxString::Format("%s: %.1f MB", Capitalised(name),
                                     double(list.GetNeed().at(partition)) / 1024.0 / 1024.0);
    }
    return text;
}

wxString CAutoDeleteTexts::GetOptionExplanation(EOption option) const
{
    if (m_form == FORM_WIZARD)
        return option == OPTION_MANUAL
                   ? wxString::Format("Download only the %ss included in the Bundle and manually Restore the %ss",
                                      m_itemTitle, m_itemTitle)
                   : wxString::Format("Delete content suggested in the Auto Delete List and download the %s and "
                                      "%ss contained in the Bundle",
                                      m_dependencyTitle, m_itemTitle);
    // The restore form speaks of the dependencies alone, so the item title is not used here.
    return option == OPTION_MANUAL
               ? wxString::Format("Manually remove %s until enough free memory is available. Then restart the "
                                  "Restore process",
                                  m_dependencyTitle)
               : wxString::Format("Automatically remove the content suggested in the Auto Delete List and "
                                  "download the required %s",
                                  m_dependencyTitle);
}

wxString CAutoDeleteTexts::GetShortfall() const
{
    if (m_form == FORM_WIZARD)
        return wxString::Format(
            "The total size of the %s included in the Bundle exceeds the capacity of your Ulvo Keyboard",
            m_dependencyTitle);
    // The arguments fill the placeholders in order: dependencies, items, dependencies again. A
    // reworded sentence has to keep that order or change the arguments with it.
    return wxString::Format("The total size of the %s required for restoring the selected %ss exceeds the capacity "
                            "of your Ulvo Keyboard\n\nTo resolve this, press Cancel and use the Relink function to "
                            "manually select smaller options for the missing %s from the Ulvo Sound Library",
                            m_dependencyTitle, m_itemTitle, m_dependencyTitle);
}

bool CAutoDeleteTexts::MayProceed(bool cannotFreeEnough, EOption option) const
{
    // When enough can be freed, every form and option passes. Otherwise the restore form is
    // refused with either option, and the wizard passes only with OPTION_MANUAL, whose download
    // does not depend on the removals.
    return !cannotFreeEnough || (m_form == FORM_WIZARD && option == OPTION_MANUAL);
}

} // namespace Orsk::FileManager::Util
