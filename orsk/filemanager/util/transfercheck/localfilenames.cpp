#include "orsk/filemanager/util/transfercheck/localfilenames.h"

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/util/filenames/containerrewrite.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filestream/result.h"
#include "orsk/product/partition/shownletters.h"
#include "orsk/product/webaddress.h"
#include "orsk/prompt/iprompt.h"

namespace Orsk::FileManager::Util {

namespace {

// The letters of the name the file gets on the instrument that the instrument cannot show,
// each once, in the order they first appear. Accented letters it shows ("Señor") are fine.
wxString NonAsciiCharacters(const CLocalFile& file)
{
    wxString found;
    for (const wxUniChar ch : file.GetShownName()) {
        if (Product::FirstLetterNotShown(wxString(ch)) != 0 && found.Find(ch) == wxNOT_FOUND)
            found += ch;
    }
    return found;
}

} // namespace

bool WarnNonStandardNames(const CLocalFileCollection& files, Prompt::IPrompt& prompt)
{
    // Each path is followed by the characters that make it non-standard, so that the user
    // sees what to change.
    wxArrayString affected;
    for (const CLocalFilePtr& file : files) {
        const wxString characters = NonAsciiCharacters(*file);
        if (characters.empty())
            continue;
        wxString listed;
        for (const wxUniChar ch : characters)
            listed << (listed.empty() ? "" : " ") << "\"" << ch << "\"";
        affected.Add(file->GetShownPath() + " (characters " + listed + ")");
    }
    if (affected.empty())
        return true;

    const bool one = affected.size() == 1;
    wxString text;
    if (one)
        text << "The file you are trying to download has a file name containing non-standard "
                "characters.\nThis will cause problems when using some features of the Sorvel, "
                "such as Bundles.\n\nIt is strongly advised that you download a new version of "
                "this file from ";
    else
        text << "The files you are trying to download have file names containing non-standard "
                "characters.\nThis will cause problems when using some features of the Sorvel, "
                "such as Bundles.\n\nIt is strongly advised that you download new versions of "
                "these files from ";
    text << Product::GetMakerWebAddress()
         << " and try the download again.\nIf you choose to proceed with the download now, it is "
            "strongly advised that you use the Substitute function and replace the "
         << (one ? "file" : "files") << " later.\n\nAffected file" << (one ? "" : "s") << ":\n\n";
    for (const wxString& path : affected)
        text << path << "\n";

    Prompt::SMessage message;
    message.text = text;
    message.caption = "File Name Warning";
    message.buttons = Prompt::BUTTONS_OK_CANCEL;
    message.icon = Prompt::ICON_WARNING;
    return prompt.ShowMessage(message) != Prompt::ANSWER_CANCEL;
}

int RewriteMetaData(const CLocalFilePtr& file, int bank, int location, int verify)
{
    FileStream::EResult status = FileStream::FS_SUCCESS;
    Stream::IInput* input = file->GetStream(&status, verify == 0);
    if (status != FileStream::FS_SUCCESS || input == nullptr)
        return status;
    const FileStream::CMetaData meta = *file->GetMetaData();
    const int result = RewriteMetaData(*input, meta, file->GetFullPath(), bank, location);
    // The stream and metadata describe the file as it was; the next use reads it afresh.
    file->Reset();
    return result;
}

bool ReadStreamVersion(const CLocalFilePtr& file, int* value)
{
    return ReadStreamVersion(file->GetFullPath(), value);
}

} // namespace Orsk::FileManager::Util
