/*
 * Builds the panel's notices from a table of texts, captions and icons. MakePanelMessage picks the
 * entry by the message's number and fills in its placeholders; NamesakeLine composes a longer
 * explanation that can be passed in as the text of such a notice.
 */
#include "orsk/soundlibrary/view/libraryviewmodel/panelmessage.h"

#include "orsk/soundlibrary/filenamefromurl.h"

namespace Orsk::SoundLibrary::View {

namespace {

// The text may be a format string, and its placeholders must match the arguments MakePanelMessage
// passes.
struct SText {
    const char* text;
    const char* caption;
    Prompt::EIcon icon;
};

// In the order of EPanelMessage.
const SText kTexts[] = {
    {"Select at least 1 file in the Sound Library that you want to transfer to the keyboard", "",
     Prompt::ICON_INFORMATION},
    {"Transfer file not available. %s is busy", "Info", Prompt::ICON_INFORMATION},
    {"Mixing empty and occupied slots on keyboard is not valid as targets for file transfer", "",
     Prompt::ICON_INFORMATION},
    {"Not enough available space in partition. %lld MB free. %lld MB required", "", Prompt::ICON_INFORMATION},
    {"Unable to transfer files to instrument", "Transfer error", Prompt::ICON_ERROR},
    {"All selected files already exist on instrument", "All selected files already exist on instrument",
     Prompt::ICON_INFORMATION},
    {"Select 1 file in Sound Library and 1 file on %s to substitute sounds", "Error", Prompt::ICON_INFORMATION},
    {"Substitute not available. %s is busy", "Info", Prompt::ICON_INFORMATION},
    {"All files already cached locally", "All files already cached locally", Prompt::ICON_INFORMATION},
    {"Unable to restore %s", "Restore error", Prompt::ICON_ERROR},
    {"Connect an instrument to transfer sounds to it", "Info", Prompt::ICON_INFORMATION},
    {"\"%s\" is no longer where it was when the substitute was asked for: nothing was replaced", "Substitute",
     Prompt::ICON_INFORMATION},
    {"%s", "Transfer", Prompt::ICON_INFORMATION},
};

// A library file as the user finds it: its name, and the folder of the library it is in.
wxString Named(const wxString& url)
{
    // The folder is what tells two files of one name apart; it is left out when the URL yields
    // none.
    const wxString folder = FolderFromUrl(url);
    const wxString name = "\"" + FileNameFromUrl(url) + "\"";
    return folder.empty() ? name : name + " from " + folder;
}

} // namespace

Prompt::SMessage MakePanelMessage(EPanelMessage message, const wxString& text, std::int64_t first, std::int64_t second)
{
    // The index is not checked, so a new enumerator needs its entry at the same position in
    // kTexts: MESSAGE_NO_SPACE is 3 and takes the fourth.
    const SText& entry = kTexts[message];
    Prompt::SMessage box;
    const wxString format(entry.text);
    // The one text with numbers; the casts make the arguments fit %lld whatever type std::int64_t
    // is on the platform. Free space comes first, then the space required.
    if (message == MESSAGE_NO_SPACE)
        box.text = wxString::Format(format, static_cast<long long>(first), static_cast<long long>(second));
    else if (format.Contains("%s"))
        box.text = wxString::Format(format, text);
    else
        box.text = format;
    box.caption = entry.caption;
    box.icon = entry.icon;
    box.buttons = Prompt::BUTTONS_OK;
    return box;
}

wxString NamesakeLine(const wxString& leftOutUrl, const wxString& keptUrl, const wxString& noun)
{
    // The name quoted for the instrument has no library extension, while Named shows the file
    // names as they come from the URLs.
    const wxString name = StripLibraryExtension(FileNameFromUrl(leftOutUrl));
    return Named(leftOutUrl) + " is not transferred: the instrument keeps one " + noun + " of a name, and " +
           Named(keptUrl) + ", which you chose as well, takes the name \"" + name +
           "\" there. Transfer it on its own to replace that " + noun + ".";
}

} // namespace Orsk::SoundLibrary::View
