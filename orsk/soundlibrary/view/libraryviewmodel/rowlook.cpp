/*
 * Turns the facts about a file into what its row shows: one status text, the version and the
 * marks.
 */
#include "orsk/soundlibrary/view/libraryviewmodel/rowlook.h"

#include "orsk/soundlibrary/view/libraryviewmodel/sizetext.h"

namespace Orsk::SoundLibrary::View {

SRowLook LookOfRow(const SRowFacts& facts, const wxString& version)
{
    SRowLook look;
    look.bold = facts.downloading || facts.queued;
    look.failed = facts.downloadFailed;
    // The first match wins, so a failure hides any other state, and a running download hides the
    // queue. At size 0 or -1 the bytes received replace the percentage.
    if (facts.downloadFailed)
        look.status = "Download Fail";
    else if (facts.downloadDone)
        look.status = "Download Done";
    else if (facts.downloading && facts.size >= 1)
        look.status = wxString::Format("Downloading... (%d%%)", PercentOf(facts.received, facts.size));
    else if (facts.downloading)
        look.status = "Downloading... " + FormatProgressSize(facts.received);
    else if (facts.queued)
        look.status = "Queued";
    look.version = version;
    // The star marks a newer version only while this file itself is not on the instrument.
    if (!facts.onInstrument && facts.newerThanInstrument)
        look.version += "*";
    look.cacheMark = facts.cached;
    look.instrumentMark = facts.onInstrument;
    return look;
}

} // namespace Orsk::SoundLibrary::View
