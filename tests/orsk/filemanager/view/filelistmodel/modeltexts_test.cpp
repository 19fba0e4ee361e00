// The librarian's texts put a partition's nouns between their words: on every model and
// partition they read whole, with every noun in place, the count agreeing with its noun.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/view/filelistmodel/librariantexts.h"
#include "orsk/product/factory.h"
#include "orsk/product/partition/countednoun.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "sim/modelprofiles.h"

using Orsk::FileManager::View::CLibrarianTexts;
using Orsk::Product::CountedNoun;

namespace {

// What a text must never show: a blank where a noun belongs, an "s" without its noun, a
// plural after "1", or a name as the computer's file spells it.
std::string Fault(const wxString& text)
{
    // The first match is reported. These are plain substring searches: "1 programs" would also be
    // found in a correct "11 programs", so the counts used in Texts must not end in 1, apart from
    // 1 itself.
    for (const char* bad : {"  ", " s ", " s.", " s,", " s:", " .", "1 programs", "1 sounds", "1 samples", "1 files",
                            "%23", "%2F", "%25", "(Unknown)"})
        if (text.Contains(bad))
            return std::string("holds \"") + bad + "\"";
    // A noun missing at either end of a text leaves a single blank there, which the double blank
    // above doesn't catch.
    if (text.StartsWith(" ") || text.EndsWith(" "))
        return "starts or ends with a blank";
    // Empty means no fault. The test compares with "", so a failure prints what was found.
    return std::string();
}

// Builds the texts with the partition's own nouns and fixed file names, so a fault found in them
// comes from the nouns or the wording around them.
std::vector<wxString> Texts(const Orsk::Product::SPartition& partition)
{
    const wxString item = partition.GetItemNoun();
    const wxString userOne = partition.GetNouns().ShownSingularAlt();
    const wxString users = partition.GetNouns().ShownPluralAlt();
    // The counts reach the different branches: one and several for the nouns, 3 selected with 2
    // used for the "2 of these" form, and 0 users for the unused form of the substitute question.
    std::vector<wxString> texts = {
        CLibrarianTexts::CountText(1, item),
        CLibrarianTexts::CountText(3, item),
        CLibrarianTexts::DeletePhrase(item, 1, "Grand"),
        CLibrarianTexts::DeletePhrase(item, 3, ""),
        CLibrarianTexts::UsageText(item, userOne, users, 1, 1, 1),
        CLibrarianTexts::UsageText(item, userOne, users, 3, 2, 5),
        CLibrarianTexts::SubstituteQuestion(item, userOne, "Grand", "New Grand", 1),
        CLibrarianTexts::SubstituteQuestion(item, userOne, "Grand", "New Grand", 2),
        CLibrarianTexts::SubstituteQuestion(item, userOne, "Grand", "New Grand", 0),
        CLibrarianTexts::MatchesText(1),
        CountedNoun(1, userOne),
        CountedNoun(2, userOne),
        CountedNoun(1, partition.GetNouns().ShownSingular()),
        CountedNoun(2, partition.GetNouns().ShownSingular()),
    };
    return texts;
}

} // namespace

TEST(ModelTexts, EveryPartitionOfEveryModelReadsWhole)
{
    size_t partitions = 0;
    size_t texts = 0;
    // A new factory and product for each model, so nothing carries over from one model to the
    // next. The product owns its partitions and stays alive while they are read.
    for (const Sim::SModelProfile& model : Sim::GetModelProfiles()) {
        SCOPED_TRACE(std::string(model.key));
        Orsk::Product::CFactory factory;
        factory.AllowGenericProduct(true);
        const std::unique_ptr<Orsk::Product::CProductBase> product =
            factory.CreateProductForId(model.profile.productId);
        // An assertion that ends the test, because the loop below dereferences the product.
        ASSERT_NE(product, nullptr) << "the factory serves every model key";
        for (const auto& [name, partition] : product->GetPartitionMap()) {
            SCOPED_TRACE(name.ToStdString());
            ++partitions;
            // Checked apart from the texts, so that an empty noun is reported as such and not just
            // as a stray blank in a sentence.
            for (const wxString& noun : {partition->GetItemNoun(), partition->GetNouns().ShownSingularAlt(),
                                         partition->GetNouns().ShownPluralAlt()})
                EXPECT_FALSE(noun.empty());
            for (const wxString& text : Texts(*partition)) {
                ++texts;
                EXPECT_EQ(Fault(text), "") << text;
            }
        }
    }
    // The two counters feed this line alone; it shows how much the loops covered.
    std::cout << "checked " << texts << " texts of " << partitions << " partitions on "
              << Sim::GetModelProfiles().size() << " model keys\n";
}

TEST(ModelTexts, CountsAgreeWithTheirNouns)
{
    EXPECT_EQ(CountedNoun(1, "program"), "1 program");
    EXPECT_EQ(CountedNoun(0, "program"), "0 programs");
    // A noun with a slash holds two alternatives, and both take the plural.
    EXPECT_EQ(CountedNoun(2, "program/synth program"), "2 programs/synth programs");
}
