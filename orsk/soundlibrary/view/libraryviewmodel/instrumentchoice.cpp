#include "orsk/soundlibrary/view/libraryviewmodel/instrumentchoice.h"

#include <algorithm>
#include <memory>

#include "orsk/product/factory.h"
#include "orsk/product/productbase.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/soundlibrary/view/libraryviewmodel/librarypartition.h"

namespace Orsk::SoundLibrary::View {

namespace {

constexpr std::int32_t kLastProbedId = 126;

// The unit the factory is asked about for a product id: the OS and variant that its models
// need to be chosen at all.
Product::SCaps ProbeCaps(std::int32_t id)
{
    Product::SCaps caps;
    caps.productId = static_cast<std::uint32_t>(id);
    if (id == 7 || id == 34 || id == 39 || id == 45)
        caps.osVersion = 100;
    if (id == 7 || id == 33 || id == 35)
        caps.variant = 1;
    else if (id == 11)
        caps.variant = 3;
    return caps;
}

bool HasSounds(const CSoundLibrary& library, std::int32_t id)
{
    std::vector<SLibraryItem> items;
    library.GetCatalogue().GetInstruments(id, "piano", -1, 0, items);
    if (!items.empty())
        return true;
    library.GetCatalogue().GetInstruments(id, "sample", -1, 0, items);
    return !items.empty();
}

// The models the factory knows, sorted by name: the same for the whole run. Making every
// model to learn it took a few milliseconds each time, and a start asks four times.
const std::vector<SSoundLibraryInstrument>& KnownModels()
{
    static const std::vector<SSoundLibraryInstrument> models = [] {
        std::vector<SSoundLibraryInstrument> found;
        const Product::CFactory factory;
        for (std::int32_t id = 0; id <= kLastProbedId; ++id) {
            std::unique_ptr<Product::CProductBase> model;
            factory.Create(ProbeCaps(id), model);
            if (model)
                found.push_back({id, model->GetName()});
        }
        std::stable_sort(found.begin(), found.end(), [](const SSoundLibraryInstrument& a, const SSoundLibraryInstrument& b) {
            return a.name.compare(b.name) < 0;
        });
        return found;
    }();
    return models;
}

} // namespace

std::vector<SSoundLibraryInstrument> BuildInstrumentList(const CSoundLibrary* library)
{
    std::vector<SSoundLibraryInstrument> instruments;
    for (const SSoundLibraryInstrument& model : KnownModels())
        if (!library || HasSounds(*library, model.productId))
            instruments.push_back(model);
    return instruments;
}

wxString SelectorLibraryName(int sampleType)
{
    return sampleType == 0 ? "piano" : "sample";
}

wxString SelectorPartitionName(int sampleType)
{
    return sampleType == 0 ? kPianoPartition : kSamplePartition;
}

SBankCategory AllBanks()
{
    SBankCategory all;
    all.m_name = "All";
    all.m_categoryHigh = -1;
    all.m_categoryLow = 0;
    return all;
}

} // namespace Orsk::SoundLibrary::View
