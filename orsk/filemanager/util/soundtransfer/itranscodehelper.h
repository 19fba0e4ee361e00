#pragma once

class wxString;

namespace Orsk::FileManager {
class CLocalFileCollection;
}

namespace Orsk::FileManager::Util {

// Hears how the sample conversion before a download goes, on the GUI thread.
class ITranscodeHelper {
public:
    // What CTranscodeHelper::ConvertIfNeeded answers and how a conversion ends.
    enum EResult : int {
        RESULT_SUCCESS = 0,
        RESULT_NOT_NEEDED = 1,   // download the files as they are
        RESULT_STARTED = 2,      // the end comes through OnTranscodeFinished
        RESULT_DECLINED = 3,     // the user did not want the conversion
        RESULT_FAILED = 4,       // did not start, or failed; the result text says why
        RESULT_CANCELLED = 5,
    };

    // RESULT_SUCCESS, RESULT_FAILED or RESULT_CANCELLED; files is the helper's ready
    // collection, which goes on to the download only after success.
    virtual void OnTranscodeFinished(EResult result, CLocalFileCollection* files) = 0;
    // A status or error text.
    virtual void OnTranscodeMessage(const wxString& text) = 0;
    // The running conversion's overall progress, 0 to 100.
    virtual void OnTranscodeProgress(int percent) = 0;

    virtual ~ITranscodeHelper() = default;
};

} // namespace Orsk::FileManager::Util
