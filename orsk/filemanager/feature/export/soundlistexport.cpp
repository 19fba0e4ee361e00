/*
 * Goes through the partitions in order and writes each listed one to its own file, gathering
 * failures instead of stopping at them. A list goes to an atomic stream and replaces an existing
 * file only on Commit. The outcome then supplies the status and error texts, in which a cancel
 * outranks any failures.
 */
#include "orsk/filemanager/feature/export/soundlistexport.h"

#include <wx/datetime.h>
#include <wx/filename.h>

#include "orsk/filemanager/feature/export/soundlist.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filesystem/atomicfileoutputstream.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/prompt/iprompt.h"

namespace Orsk::FileManager::Feature {

wxString CSoundListExport::SOutcome::GetStatusText() const
{
    if (cancelled)
        return "Sound list export cancelled.";
    return failures.empty() ? wxString("Sound lists exported successfully") : wxString("Sound list export failed.");
}

wxString CSoundListExport::SOutcome::GetErrorMessage() const
{
    if (cancelled || failures.empty())
        return wxString();
    wxString message = "Unable to export sound lists:\n\n";
    // The line break goes before every entry but the first, so the list ends without one.
    for (size_t i = 0; i < failures.size(); ++i)
        message += wxString::Format("%s%s: %s", i == 0 ? "" : "\n", failures[i].first, failures[i].second);
    return message + "\n\nMake sure you close any application that might use these files, and try again.";
}

CSoundListExport::SOutcome CSoundListExport::Write(const wxString& folder, const wxDateTime& day)
{
    SOutcome outcome;
    for (int index = 0; index < m_command.GetPartitionCount(); ++index) {
        const CSoundList list(m_command, index);
        if (!list.IsListed())
            continue;
        const wxString path = folder + wxFileName::GetPathSeparator() + list.GetFileName(day);
        if (FileSystem::FileExists(path)) {
            Prompt::SMessage question;
            question.caption = "Export Sound Lists";
            question.text = wxString::Format("File %s does already exist. Do you wish to overwrite it?", path);
            question.buttons = Prompt::BUTTONS_YES_NO_CANCEL;
            question.icon = Prompt::ICON_QUESTION;
            question.noDefault = true;
            const Prompt::EAnswer answer = m_prompt.ShowMessage(question);
            if (answer == Prompt::ANSWER_NO)
                continue;
            // Whatever is neither Yes nor No counts as Cancel. Lists committed earlier in the loop
            // stay in the folder.
            if (answer != Prompt::ANSWER_YES) {
                outcome.cancelled = true;
                return outcome;
            }
        }
        // REPLACE_ENTRY: a list is a file of its own, never written through a link.
        FileSystem::CAtomicFileOutputStream output(path, FileSystem::CAtomicFileOutputStream::REPLACE_ENTRY);
        // Preset so that a stream that did not open is reported with the right reason.
        CSoundList::EResult result = CSoundList::OPEN_FAILED;
        if (output.IsOk()) {
            result = list.Write(output);
            // Commit runs only after a whole list was written, and its own failure counts as a
            // write failure.
            if (result == CSoundList::WRITTEN && !output.Commit(false))
                result = CSoundList::WRITE_FAILED;
        }
        if (result != CSoundList::WRITTEN) {
            // Drops the unfinished output and goes on, so one locked file does not keep the
            // remaining lists from being written.
            output.Discard();
            outcome.failures.emplace_back(path, CSoundList::ResultText(result));
        }
    }
    return outcome;
}

} // namespace Orsk::FileManager::Feature
