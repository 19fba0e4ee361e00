#pragma once

#include <memory>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/codec/util/encodestatistics.h"
#include "orsk/transcode/itranscode.h"
#include "orsk/transcode/transcodeformat.h"

namespace Orsk::Delegate {
template <typename Signature>
class CDelayed;
}

namespace Orsk::FileSystem {
class CTempFolder;
}

namespace Orsk::Transcode {

class CTranscode;

// Converts a list of sample files one after another into a container format, each into
// a file of its own: in a temporary folder that lives until the application exits
// (placement 0), or in a folder named after the target extension beside each input. The
// first failure ends the list. The owner hears OnFinished once per Start that returned 0,
// on the GUI thread, and must keep this object until then.
class CTranscodeMulti final : public ITranscode {
public:
    enum EPlacement { PLACE_TEMPORARY = 0, PLACE_BESIDE_INPUT = 1 };

    CTranscodeMulti(ITranscode* owner, const STranscodeFormat& format, const wxArrayString& inputs, int placement);
    ~CTranscodeMulti() override;

    // TRANSCODE_SUCCESS when the first file is under way, TRANSCODE_FILE_ERROR when an
    // output folder could not be made, TRANSCODE_DECODE_ERROR when the first file could not
    // be decoded, TRANSCODE_BUSY while busy.
    ETranscodeResult Start();
    wxString GetResultText(ETranscodeResult result) const;
    // Stops the list: the running file stops at its next stroke or frame, no further file
    // starts, the outputs written so far are removed, and the owner hears
    // TRANSCODE_CANCELLED. Nothing happens when no list runs.
    void Cancel();
    // One path per input, in input order, valid after Start. No two are the same: inputs
    // of one name are written into numbered subfolders, and keep their names.
    const wxArrayString& GetOutputPaths() const { return m_outputs; }
    // True when no file is under way and no report is due.
    bool IsIdle() const;
    // A state word kept for callers that ask; it stays 0.
    int GetState() const { return m_state; }

    void OnFinished(ETranscodeResult result, const Codec::Util::SEncodeStatistics& statistics) override;
    void OnProgress(int percent) override;
    void OnMessage(int kind, const wxString& text) override;

private:
    bool PlanOutputs();
    ETranscodeResult StartNextFile();
    void OnFileDone();
    void RemoveOutputs();
    // Ends the list: it is idle again and the owner hears the result.
    void Finish(ETranscodeResult result);

    std::unique_ptr<Delegate::CDelayed<void()>> m_fileDone;
    ETranscodeResult m_result = TRANSCODE_SUCCESS;
    int m_state = 0;
    Codec::Util::SEncodeStatistics m_statistics;
    ITranscode* m_owner;
    STranscodeFormat m_format;
    int m_placement;
    std::unique_ptr<CTranscode> m_current;
    wxArrayString m_inputs;
    wxArrayString m_outputs;
    size_t m_done = 0;
    bool m_busy = false;
    bool m_cancelled = false;
    std::unique_ptr<FileSystem::CTempFolder> m_temp;
};

} // namespace Orsk::Transcode
