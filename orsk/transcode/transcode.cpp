/*
 * Drives one conversion as a chain of callbacks: Start launches the decode, its finish handler
 * launches the encode on the same file description and strokes, and the encode's finish handler
 * reports the end. The paths that fail or are cancelled set the status text before they tell the
 * owner, who can read it during the call. A cancel only sets a flag and passes the request on; the
 * report comes from the finish handler that runs next.
 */
#include "orsk/transcode/transcode.h"

#include "orsk/codec/decoderesult.h"
#include "orsk/codec/encoderesult.h"
#include "orsk/codec/util/decodebundle.h"
#include "orsk/codec/util/encodebundle.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/transcode/itranscode.h"
#include "orsk/transcode/transcoderesult.h"

namespace Orsk::Transcode {

CTranscode::CTranscode(const STranscodeFormat& format, const wxString& input, const wxString& output,
                       ITranscode& owner)
    : m_format(format), m_input(input), m_output(output), m_owner(owner)
{
}

CTranscode::~CTranscode() = default;

bool CTranscode::IsIdle() const
{
    // A step not created yet counts as idle, so this is true before Start.
    return (!m_decode || m_decode->IsIdle()) && (!m_encode || m_encode->IsIdle());
}

Codec::EDecodeResult CTranscode::Start()
{
    m_decode = std::make_unique<Codec::Util::CDecodeBundle>(m_input, *this);
    const Codec::EDecodeResult result = m_decode->Run(m_file, m_strokes);
    if (result != Codec::DECODE_SUCCESS)
        m_status = wxString::FromUTF8(Codec::GetDecodeResultText(result));
    return result;
}

void CTranscode::OnProgress(int percent) { m_owner.OnProgress(percent); }

void CTranscode::Cancel()
{
    m_cancelled = true;
    // The decode object is kept after it has finished, so the encode is tested first: once it
    // exists, it is the step to stop.
    if (m_encode)
        m_encode->RequestCancel();
    else if (m_decode)
        m_decode->Cancel(Codec::DECODE_FAILED);
}

void CTranscode::OnDecodeFinished(Codec::EDecodeResult result)
{
    // Tested before the result, because a cancel is given to the decode as DECODE_FAILED, which
    // alone looks like a decode error.
    if (m_cancelled) {
        m_status = "Cancelled";
        m_owner.OnFinished(TRANSCODE_CANCELLED, m_statistics);
        return;
    }
    if (result != Codec::DECODE_SUCCESS) {
        m_status = wxString::FromUTF8(Codec::GetDecodeResultText(result));
        m_owner.OnFinished(TRANSCODE_DECODE_ERROR, m_statistics);
        return;
    }
    m_file.m_common.m_encoderInfo = m_format.encoderInfo;
    m_encode = std::make_unique<Codec::Util::CEncodeBundle>(m_format.format, m_output, this, *this);
    // The decoded values serve this encode alone: each sample's go once it is coded.
    m_encode->SetReleaseCodedStrokes(true);
    const Codec::EEncodeResult started = m_encode->Start(m_file, m_strokes);
    if (started != Codec::ENCODE_SUCCESS) {
        m_status = wxString::FromUTF8(Codec::GetEncodeResultText(started));
        m_owner.OnFinished(TRANSCODE_ENCODE_ERROR, m_statistics);
    }
}

void CTranscode::OnEncodeFinished(Codec::EEncodeResult result)
{
    // Fetched before the result is looked at, so that cancelled and failed encodes report their
    // figures too.
    m_encode->GetStatistics(m_statistics);
    if (m_cancelled || result == Codec::ENCODE_CANCELLED) {
        // The encoder wrote nothing at the output path, even when it had just finished.
        if (result == Codec::ENCODE_SUCCESS)
            FileSystem::RemoveFile(m_output);
        m_status = "Cancelled";
        m_owner.OnFinished(TRANSCODE_CANCELLED, m_statistics);
        return;
    }
    if (result != Codec::ENCODE_SUCCESS) {
        m_status = wxString::FromUTF8(Codec::GetEncodeResultText(result));
        m_owner.OnFinished(TRANSCODE_ENCODE_ERROR, m_statistics);
        return;
    }
    m_owner.OnFinished(TRANSCODE_SUCCESS, m_statistics);
}

} // namespace Orsk::Transcode
