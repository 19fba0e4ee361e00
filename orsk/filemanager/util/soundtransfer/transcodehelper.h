#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "orsk/codec/encoderinfo.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/util/soundtransfer/itranscodehelper.h"

namespace Orsk::Product {
class CProductBase;
}

namespace Orsk::Prompt {
class IPrompt;
}

namespace Orsk::FileManager::Util {

// Converts the sample files of a download that the connected model takes only in a newer
// format, after asking the user, and collects the files that may go on to the download:
// those that needed nothing, at once, and the converted copies when their conversion has
// succeeded. The ready collection only grows during the helper's life, each path once.
// Conversions run on the codec's workers; the owner hears everything on the GUI thread.
// The owner outlives the helper and does not delete it from inside its callbacks.
class CTranscodeHelper {
public:
    using EResult = ITranscodeHelper::EResult;

    // creator: the application recorded in converted files (CreatorOf).
    CTranscodeHelper(ITranscodeHelper* owner, Prompt::IPrompt& prompt, const Codec::SEncoderInfo& creator);
    ~CTranscodeHelper();
    CTranscodeHelper(const CTranscodeHelper&) = delete;
    CTranscodeHelper& operator=(const CTranscodeHelper&) = delete;

    // RESULT_NOT_NEEDED (nothing is added to the ready collection), RESULT_STARTED,
    // RESULT_DECLINED (nothing is added) or RESULT_FAILED (the failure text has been told
    // as a message and is the result text). Unless silent, the user is asked first.
    EResult ConvertIfNeeded(const CLocalFileCollection& files, bool silent);
    // Stops every running conversion; each ends with RESULT_CANCELLED, leaving no output.
    void Cancel();
    // Whether a conversion runs.
    bool IsBusy() const { return !m_jobs.empty(); }

    // Empty at first, "Success" after a conversion succeeded, else the last failure's text.
    const wxString& GetResultText() const { return m_resultText; }
    CLocalFileCollection& GetReadyFiles() { return m_ready; }

private:
    class CJob;

    wxString Question(const Product::CProductBase& product, const CLocalFileCollection& submitted,
                      const std::vector<CLocalFilePtr>& toConvert, const wxString& extension) const;
    EResult Start(const std::vector<CLocalFilePtr>& toConvert);
    void OnJobFinished(CJob& job, int result);

    ITranscodeHelper* m_owner;
    Prompt::IPrompt& m_prompt;
    Codec::SEncoderInfo m_creator;
    std::vector<std::unique_ptr<CJob>> m_jobs;
    // Jobs that have ended, kept until the call that reported their end has returned.
    std::vector<std::unique_ptr<CJob>> m_ended;
    CLocalFileCollection m_ready;
    wxString m_resultText;
};

} // namespace Orsk::FileManager::Util
