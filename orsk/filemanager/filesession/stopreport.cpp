/*
 * Builds the text shown for a queue that stopped before its end. One path words losses found by
 * listing the instrument again; the other works from the run's own record and adds what was done,
 * what is uncertain and what was left undone. Parts without content are dropped, so an empty
 * string means there is nothing to tell.
 */
#include "orsk/filemanager/filesession/stopreport.h"

#include "orsk/filemanager/endcheck/endcheckresult.h"
#include "orsk/filemanager/queue/entries.h"

namespace Orsk::FileManager {

namespace {

const wxString kListed = wxS("The command stopped before its end, and the instrument lost what it held:");
const wxString kRecorded =
    wxS("The command stopped before its end. The instrument could not be listed again; by the command's own "
        "record, it lost what it held:");

wxString Joined(const std::vector<wxString>& items)
{
    wxString text;
    for (const wxString& item : items)
        text += (text.empty() ? wxString() : wxString(wxS(", "))) + item;
    return text;
}

} // namespace

wxString CStopReport::Listed(const EndCheck::CEndCheckResult& losses)
{
    return losses.IsEqual() ? wxString() : kListed + wxS("\n") + losses.Text();
}

wxString CStopReport::Recorded(const EndCheck::CEndCheckResult& losses, const std::vector<wxString>& done,
                               const wxString& unsure, const std::vector<wxString>& notDone)
{
    wxString text;
    if (!losses.IsEqual())
        text = kRecorded + wxS("\n") + losses.Text();
    // The blank line is added only when text precedes it: with no losses and the steps A and B
    // done, the report starts directly with "Done: A, B.".
    if (!done.empty())
        text += (text.empty() ? wxString() : wxString(wxS("\n\n"))) + wxS("Done: ") + Joined(done) + wxS(".");
    if (!unsure.empty())
        text += (text.empty() ? wxString() : wxString(wxS("\n\n"))) + wxS("Whether the instrument finished ") + unsure +
                wxS(" is not known: it went during that step.");
    if (!notDone.empty())
        text += (text.empty() ? wxString() : wxString(wxS("\n\n"))) + wxS("Not done: ") + Joined(notDone) + wxS(".");
    return text;
}

wxString CStopReport::Doing(const Queue::CEntry& entry)
{
    const wxString subject = entry.GetSubject().empty() ? wxString(wxS("a file")) : entry.GetSubject();
    switch (entry.GetType()) {
    case Queue::TYPE_DELETE: return wxS("deleting ") + subject;
    case Queue::TYPE_MOVE: return wxS("moving ") + subject;
    case Queue::TYPE_SWAP: return wxS("swapping ") + subject;
    case Queue::TYPE_RENAME:
        // The cast is unchecked, so only a CRename may report TYPE_RENAME; its GetName supplies
        // the new name.
        return wxS("renaming ") + subject + wxS(" to \"") + static_cast<const Queue::CRename&>(entry).GetName() +
               wxS("\"");
    case Queue::TYPE_COPY: return wxS("duplicating ") + subject;
    case Queue::TYPE_DOWNLOAD: return wxS("sending ") + subject;
    case Queue::TYPE_SET_DEPENDENCY: return wxS("pointing ") + subject + wxS(" at its sounds");
    case Queue::TYPE_CONVERT: return wxS("converting ") + subject;
    // Recorded relies on this empty string: with an empty unsure it leaves out the sentence about
    // an unknown outcome.
    default: return {};
    }
}

} // namespace Orsk::FileManager
