/*
 * Opens the file through a temporary peek bundle and returns its format variant as a number.
 */
#include "orsk/product/bank/samplefileformat.h"

#include "orsk/codec/util/peekbundle.h"

namespace Orsk::Product {

unsigned PeekSampleFormat(const wxString& path)
{
    return unsigned(Codec::Util::CPeekBundle(path).GetFormat().variant);
}

} // namespace Orsk::Product
