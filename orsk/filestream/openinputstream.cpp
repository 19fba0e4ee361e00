/*
 * Finds out what a local file is by looking at its content, then opens it a second time with the
 * stream class for that kind. The new stream gets the caller's record, which is completed from a
 * carried USP payload where there is one and finally passed through the converter. The order
 * matters, because each step reads what the one before left in the record.
 */
#include "orsk/filestream/openinputstream.h"

#include <memory>

#include "orsk/filestream/binfileinputstream.h"
#include "orsk/filestream/filetypes.h"
#include "orsk/filestream/iconvert.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filestream/ulvofileinputstream.h"
#include "orsk/filestream/uspfileinputstream.h"
#include "orsk/filestream/uspheader.h"

namespace Orsk::FileStream {

namespace {

// A file that cannot be opened is taken as raw; its own stream then reports why.
int ProbeKind(const wxString& path)
{
    // The probe gets a record of its own, so the caller's is left to the real stream.
    CMetaData scratch;
    CUlvoFileInputStream probe(path, &scratch);
    if (!probe.IsOk())
        return CUlvoFileStreamBase::STREAM_RAW;
    if (IsBINStream(probe))
        return CUlvoFileStreamBase::STREAM_MBIN;
    if (IsUSPStream(probe))
        return CUlvoFileStreamBase::STREAM_USP;
    return CUlvoFileStreamBase::STREAM_RAW;
}

std::unique_ptr<CUlvoFileInputStreamBase> Create(int kind, const wxString& path, CMetaData* meta,
                                                 bool skipVerify)
{
    switch (kind) {
    case CUlvoFileStreamBase::STREAM_MBIN:
        return std::make_unique<CBINFileInputStream>(path, meta, skipVerify);
    case CUlvoFileStreamBase::STREAM_USP:
        return std::make_unique<CUSPFileInputStream>(path, meta, skipVerify);
    default:
        // The raw stream takes no skipVerify, so the flag has no effect on this kind.
        return std::make_unique<CUlvoFileInputStream>(path, meta);
    }
}

bool CarriesUSP(const CMetaData& meta)
{
    return meta.GetType() == STypeCode(kExtUSP) || meta.GetType() == kTypePiano;
}

// The bank, and the version when the header left none, of a USP file inside an MBIN
// container; the result of the last look.
EResult ReadCarriedUSP(Stream::IInput& stream, CMetaData& meta)
{
    int value = 0;
    EResult result = ReadUSPBank(stream, &value);
    if (result == FS_SUCCESS)
        meta.SetBank(value);
    // A version other than -1 stands, and the answer is then the result of the bank read.
    if (meta.GetVersion() == -1) {
        result = ReadUSPVersion(stream, &value);
        if (result == FS_SUCCESS)
            meta.SetVersion(value);
    }
    return result;
}

} // namespace

EResult OpenInputStream(const wxString& path, Stream::IInput** stream, CMetaData* meta,
                        IConvert& convert, bool skipVerify)
{
    std::unique_ptr<CUlvoFileInputStreamBase> opened;
    const EResult result = OpenInputStream(path, opened, meta, convert, skipVerify);
    *stream = opened.release();
    return result;
}

EResult OpenInputStream(const wxString& path, std::unique_ptr<CUlvoFileInputStreamBase>& stream,
                        CMetaData* meta, IConvert& convert, bool skipVerify)
{
    const int kind = ProbeKind(path);
    stream = Create(kind, path, meta, skipVerify);
    CUlvoFileInputStreamBase& file = *stream;
    // A failed open ends here, with bank and location not converted.
    if (file.GetResult() != FS_SUCCESS)
        return file.GetResult();

    EResult result = FS_SUCCESS;
    if (kind == CUlvoFileStreamBase::STREAM_MBIN && CarriesUSP(*meta))
        result = ReadCarriedUSP(file, *meta);

    int bank = 0;
    int location = 0;
    // Runs even when the look into the payload failed, and works on the bank that look may just
    // have set. An answer other than 0 leaves the record's numbers as they are.
    if (convert.Convert(meta->GetType(), kind, meta->GetCategory(), meta->GetBank(),
                        meta->GetLocation(), &bank, &location) == 0) {
        meta->SetBank(bank);
        meta->SetLocation(location);
    }
    return result;
}

} // namespace Orsk::FileStream
