#include "orsk/product/samplefileformat.h"

namespace Orsk::Product {

unsigned PeekSampleFormat(const wxString&)
{
    // Until the codec can read a sample container's headers, no file reads as one, so
    // nothing is offered for conversion rather than something that is no sample.
    return 0;
}

} // namespace Orsk::Product
