#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/localfileptr.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
class ICommandEx;
}
namespace Orsk::FileManager::Util {
struct SCmpFileRes;
}

namespace Orsk::FileManager::Feature {

// The questions of a substitute whose file has the name of a sound the instrument holds. A
// name alone says nothing of the content: each question names the sound chosen (the library
// item and its file, where it is one), the instrument's sound of that name, and the programs
// each answer relinks, so that the user decides knowing which sound the programs will play.
// GUI thread only.
class CSubstituteQuestion {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    // replaced: the sound substituted; file: the substitute; name: the name it gets on the
    // instrument.
    CSubstituteQuestion(ICommandEx& manager, const SFileLocation& replaced, const CLocalFilePtr& file,
                        const wxString& name);

    // The instrument's sound of that name may be another (its content differs, its time
    // does, or the instrument cannot tell): Yes downloads the file in its place, No relinks
    // the programs to the instrument's sound, Cancel does nothing.
    Prompt::SMessage Replace(const Util::SCmpFileRes& compared) const;
    // The instrument's sound of that name is known to hold the file: the programs are
    // relinked to it and nothing is downloaded (Yes), or nothing is done (No).
    Prompt::SMessage RelinkInstead(const SFileLocation& existing) const;

private:
    // The library item the file is, where it is one.
    wxString Item() const;
    // "Warm Felt" (file "Honky Tonk.upno"), or the file "Honky Tonk.upno" of the user's own.
    wxString Chosen() const;
    // Why the two may differ, in one sentence.
    wxString Reason(const Util::SCmpFileRes& compared) const;
    std::vector<SFileLocation> Users(const SFileLocation& sound) const;
    std::vector<wxString> Names(const std::vector<SFileLocation>& files) const;
    // "program "Jazz"" or "2 programs ("Jazz", "Rock")".
    wxString Programs(const std::vector<wxString>& names) const;
    wxString OldName() const;

    ICommandEx& m_manager;
    SFileLocation m_replaced;
    CLocalFilePtr m_file;
    wxString m_name;
    wxString m_noun;
};

} // namespace Orsk::FileManager::Feature
