/*
 * Builds a tab-aligned text table with one row per product of the USB filter, in the filter's
 * order. Ids in the skip list, ids without a model and ids without known OS requirements leave no
 * row.
 */
#include "orsk/protocolmanager/supportedproducts.h"

#include <algorithm>
#include <memory>

#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/usb/usbdevicefilter.h"

namespace Orsk::ProtocolManager {

wxString SupportedProductsText(const USB::SUSBDeviceFilter& filter, Prompt::IPrompt* prompt, EVersionColumns columns,
                               const std::vector<int32_t>& skip)
{
    // Tab stops of the about box's product column, in pixels.
    static constexpr int kTabStops[] = {72, 48, 24};

    const bool withRecommended = columns == COLUMNS_MINIMUM_AND_RECOMMENDED;
    wxString text = withRecommended ? "Supported Products (and OS Versions):\n\nProduct\t\t\tMinimum\tRecommended\n"
                                : "Supported Products (OS Versions):\n\nProduct\t\t\tMinimum\n";
    for (int index = 0; index < filter.GetProductCount(); ++index) {
        const int32_t id = filter.GetProduct(index);
        if (std::find(skip.begin(), skip.end(), id) != skip.end())
            continue;
        const std::unique_ptr<Product::CProductBase> model = Product::CreateProductForId(id);
        unsigned minimum = 0;
        unsigned recommended = 0;
        if (!model || !Product::GetOsRequirements(id, minimum, recommended))
            continue;
        const wxString name = model->GetName();
        const int width = prompt ? prompt->MeasureTextWidth(name)
                                 : static_cast<int>(name.length()) * Prompt::IPrompt::kAverageCharWidth;
        wxString tabs = "\t\t";
        // Shorter names need more tabs to reach the version column. Each stop wider than the name
        // adds one to the basic two: a width of 30 is below 72 and 48 and gets four tabs, while 80
        // gets two.
        for (const int stop : kTabStops)
            if (width < stop)
                tabs += "\t";
        // Versions are held in hundredths, so 125 prints as v1.25.
        if (withRecommended)
            text += wxString::Format(" %s%s v%.2f\t v%.2f\n", name, tabs, minimum / 100.0, recommended / 100.0);
        else
            text += wxString::Format(" %s%s v%.2f\n", name, tabs, minimum / 100.0);
    }
    return text;
}

} // namespace Orsk::ProtocolManager
