/*
 * Turns a factory result into the words shown to the user: a switch picks the reason, and a common
 * closing sentence with the web address follows each refusal.
 */
#include "orsk/product/factoryresult.h"

#include "orsk/product/webaddress.h"

namespace Orsk::Product {

wxString GetFactoryResultTitle()
{
    return "Product Not Supported";
}

wxString GetFactoryResultText(EFactoryResult result, const wxString& productName)
{
    wxString text;
    switch (result) {
    case FACTORY_CREATED:
        // Returns before the closing sentence is added, which keeps the text for a success empty.
        return text;
    case FACTORY_PRODUCT_NOT_SUPPORTED:
        text = "Connected product is not supported. Please check about box for supported products.";
        break;
    case FACTORY_OS_NOT_SUPPORTED:
        text = wxString::Format("The OS version of the connected %s is not supported.\n\nPlease "
                                "check about box for supported OS versions.",
                                productName);
        break;
    // Also catches a number outside the enumeration, such as 3 cast to EFactoryResult.
    default:
        text = "Unable to connect product. Unknown error.";
        break;
    }
    return text + "\n\nPlease visit " + GetMakerWebAddress() + " for the latest software updates.";
}

} // namespace Orsk::Product
