#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/util/soundtransfer/itranscodehelper.h"
#include "orsk/filemanager/util/soundtransfer/transcodehelper.h"
#include "tests/support/eventpump.h"

namespace Sorvel::Test {

// Records what a transcode helper tells its owner.
struct CTranscodeRecorder : Orsk::FileManager::Util::ITranscodeHelper {
    void OnTranscodeFinished(EResult result, Orsk::FileManager::CLocalFileCollection*) override
    {
        finished.push_back(result);
    }
    void OnTranscodeMessage(const wxString& text) override { messages.push_back(text); }
    void OnTranscodeProgress(int percent) override { progress.push_back(percent); }

    // Waits for the end of the running conversion, then lets anything late arrive.
    bool Wait(const Orsk::FileManager::Util::CTranscodeHelper& helper)
    {
        const size_t before = finished.size();
        const bool ended = PumpUntil([&] { return finished.size() > before && !helper.IsBusy(); }, 60000);
        Drain();
        return ended;
    }

    std::vector<int> finished;
    std::vector<wxString> messages;
    std::vector<int> progress;
};

} // namespace Sorvel::Test
