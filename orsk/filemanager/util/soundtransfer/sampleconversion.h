#pragma once

#include <cstdint>

#include <wx/string.h>

#include "orsk/transcode/transcodeformat.h"

namespace Orsk::Product {
class CProductBase;
}

// Which sample files the connected model takes only after conversion, into what, and how
// big they will be. GUI thread only (they read the connected model).
namespace Orsk::FileManager::Util {

// By extension alone: a "usmp3" file for a model whose sample library takes "usmp4" and
// not "usmp3". False without a connected model.
bool NeedsSampleConversion(const wxString& fileName);
// The size a file will have after conversion: 1 % more (truncated) for a file that
// NeedsSampleConversion, else the size unchanged.
std::int64_t EstimateConvertedSize(const wxString& fileName, std::int64_t size);

// The format samples are converted into for the model: format 4 when its sample library
// takes "usmp4" or takes neither "usmp4" nor "usmp3", format 3 when it takes only
// "usmp3". Each converted file records the application that wrote it (CreatorOf).
Transcode::STranscodeFormat ConversionFormatFor(const Product::CProductBase& product,
                                                const Codec::SEncoderInfo& creator);
// The application record of a converted file: the kind of application by its name (3 for
// "Sorvel", 2 "Kelmor", 1 "Dravina", 4 any other) and its build number.
Codec::SEncoderInfo CreatorOf(const wxString& applicationName, int build);

} // namespace Orsk::FileManager::Util
