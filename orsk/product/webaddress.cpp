/*
 * Wraps the build-time macro in a wxString; compilation fails without it.
 */
#include "orsk/product/webaddress.h"

namespace Orsk::Product {

wxString GetMakerWebAddress()
{
    return wxS(SORVEL_MAKER_WEB_ADDRESS);
}

} // namespace Orsk::Product
