// What a download hands back, without a network: any transfer code, HTTP status and byte
// counts through the judgement of its result and the batch's percent, and any URL through
// the file name taken from it. A failure must never pass as success, the percent must stay
// a percent, and a name the download may write must stay inside the download folder.
//
// Input: byte 0 the transfer code (bit 7 of byte 9 reads the URL as Latin-1 instead of
// UTF-8), bytes 1 to 8 the status, byte 9 bit 0 whether the file was written, bytes 10 to
// 17 the bytes received, 18 to 21 the listed size, 22 the batch, 23 the files waiting; the
// rest is the URL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <wx/filename.h>

#include "fuzz/abortonassert.h"
#include "orsk/soundlibrary/filenamefromurl.h"
#include "orsk/soundlibrary/soundfilename.h"
#include "orsk/soundlibrary/transferresult.h"

namespace {

using namespace Orsk::SoundLibrary;

constexpr size_t kHeaderSize = 24;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

template <typename T>
T Read(const uint8_t* data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

void CheckResult(const uint8_t* data)
{
    STransferEnd end;
    end.code = data[0] % 100;
    end.status = long(Read<int64_t>(data + 1));
    end.written = data[9] & 1;
    const int64_t received = Read<int64_t>(data + 10) & INT64_MAX;
    const int size = Read<int32_t>(data + 18);
    end.received = received;
    end.declared = size;
    const SFetchResult result = TransferResult(end);
    Check(result.IsDone() || result.ShownNumber() > 0);
    const bool whole = end.status >= 200 && end.status <= 299 && (size < 0 || received >= size);
    Check(result.IsDone() == (end.code == 0 && whole && end.written));
    // Only a transfer that went through carries the server's answer, and never a success.
    if (result.outcome == SFetchResult::FETCH_SERVER_ANSWERED)
        Check(end.code == 0 && (result.ShownNumber() < 200 || result.ShownNumber() > 299));

    const int batch = data[22] + 1;
    const int waiting = data[23] % batch;
    const double percent = BatchPercent(received, size, batch, waiting);
    Check(percent >= 0 && percent <= 100);
}

void CheckName(const wxString& url)
{
    const wxString name = FileNameFromUrl(url);
    SSoundFileName parsed;
    parsed.Parse(StripLibraryExtension(name), false);
    if (!IsSafeDownloadName(name))
        return;
    const wxString folder = wxS("/downloads");
    wxFileName path(folder + wxS("/") + name);
    Check(path.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE) && path.GetPath() == folder);
    Check(path.GetFullName() == name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AbortOnToolkitAssert();
    if (size < kHeaderSize)
        return 0;
    CheckResult(data);
    const char* text = reinterpret_cast<const char*>(data + kHeaderSize);
    const size_t length = size - kHeaderSize;
    CheckName(data[9] & 0x80 ? wxString::From8BitData(text, length) : wxString::FromUTF8(text, length));
    return 0;
}
