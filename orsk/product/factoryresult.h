#pragma once

#include <wx/string.h>

namespace Orsk::Product {

// The results of the product factory's Create and Select.
enum EFactoryResult : int {
    FACTORY_CREATED = 0,
    FACTORY_PRODUCT_NOT_SUPPORTED = 1, // unknown product id (or variant)
    FACTORY_OS_NOT_SUPPORTED = 2,      // the OS is older than every class of the product
};

// The title of the box that tells the user why a connected product was refused.
wxString GetFactoryResultTitle();
// The text of that box, naming the connected device (productName) where it matters and
// pointing to the maker's web address; empty for FACTORY_CREATED.
wxString GetFactoryResultText(EFactoryResult result, const wxString& productName);

} // namespace Orsk::Product
