/*
 * Checks the two Varro 4 variants, which differ in how performances are laid out in banks. The
 * older one keeps 100 locations in a bank, the newer one splits them into two banks of 50. One
 * test converts stored positions to the layout of the model asked; the other checks which backups
 * each layout accepts.
 */
#include <gtest/gtest.h>

#include <memory>

#include "orsk/filestream/iconvert.h"
#include "orsk/filestream/stypecode.h"
#include "orsk/product/varro/varro4ftv7.h"
#include "orsk/product/varro/varro4ftv8.h"
#include "orsk/product/webaddress.h"
#include "tests/support/scratchfolder.h"

using Orsk::FileStream::STypeCode;
using namespace Orsk::Product;

namespace {

// The flag selects both the class and the matching caps value, 8 or 7, so the two cannot drift
// apart in a test.
std::unique_ptr<CVarro4Base> Varro4(bool splitBanks)
{
    const SCaps caps{36, 130, 1, splitBanks ? 8u : 7u, 0};
    if (splitBanks) {
        return std::make_unique<CVarro4_FTv8>(caps);
    }
    return std::make_unique<CVarro4_FTv7>(caps);
}

// On the old layout an odd bank joins the one before it: bank 1, location 3 becomes bank 0,
// location 3 + 50 = 53. On the split layout a location from 50 up in an even bank moves on: bank
// 2, location 99 becomes bank 3, location 49. Positions that already fit pass through unchanged.
TEST(Varro4, ConvertsStoredPerformancesBetweenTheBankLayouts)
{
    struct SCase {
        bool splitBanks;
        const char* type;
        int bank, location;
        int result, newBank, newLocation;
    } const cases[] = {
        {false, "uv4p", 1, 3, 0, 0, 53},   // bank B becomes the upper half of bank A
        {false, "uv4p", 0, 53, 0, 0, 53},
        {false, "uv4p", 2, 60, 0, 2, 60},
        {true, "uv4p", 0, 53, 0, 1, 3},    // the upper half becomes the next bank
        {true, "uv4p", 0, 50, 0, 1, 0},
        {true, "uv4p", 0, 49, 0, 0, 49},
        {true, "uv4p", 1, 53, 0, 1, 53},
        {true, "uv4p", 2, 99, 0, 3, 49},
        {true, "uv4p", 0, -1, 0, 0, -1},   // no location stays none
        {false, "uv4s", 1, 3, 1, -7, -7},  // programs are not converted
        {true, "uv4s", 0, 53, 1, -7, -7},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " split " << c.splitBanks << " at " << c.bank
                                        << "/" << c.location);
        const auto model = Varro4(c.splitBanks);
        Orsk::FileStream::IConvert& convert = model->GetConvert();
        // The model is its own converter, so the reference is valid only as long as the model
        // lives.
        EXPECT_EQ(&convert, static_cast<Orsk::FileStream::IConvert*>(model.get()));
        // The value -7 occurs in no converted position, so finding it afterwards proves that a
        // refused type left both outputs alone.
        int bank = -7;
        int location = -7;
        EXPECT_EQ(convert.Convert(STypeCode(c.type), 0, 0, c.bank, c.location, &bank, &location),
                  c.result);
        EXPECT_EQ(bank, c.newBank);
        EXPECT_EQ(location, c.newLocation);
    }
}

TEST(Varro4, RefusesSplitLayoutBackupsOnTheOldLayout)
{
    // The "Bank B" folder is what gives a backup away as split.
    Sorvel::Test::CScratchFolder split;
    split.Write("Performance/Bank B/p.uv4p", "x");
    Sorvel::Test::CScratchFolder plain;
    plain.Write("Performance/Bank A/p.uv4p", "x");

    const auto old = Varro4(false);
    // A bundle passes even with the split folder. For a backup the folder decides, not the number:
    // version 5 passes without it and version 0 is refused with it.
    EXPECT_EQ(old->CheckArchiveVersion(true, split.GetPath(), 1), CProductBase::ARCHIVE_ACCEPTED);
    EXPECT_EQ(old->GetLastError(), "Success");
    EXPECT_EQ(old->CheckArchiveVersion(false, plain.GetPath(), 5), CProductBase::ARCHIVE_ACCEPTED);
    EXPECT_EQ(old->CheckArchiveVersion(false, split.GetPath(), 0), CProductBase::ARCHIVE_REFUSED);
    EXPECT_EQ(old->GetLastError(),
              "The backup archive you have selected was created with a more recent Ulvo Varro 4 OS "
              "version than you have installed.\n\nTo use this backup archive, please update your "
              "Ulvo Varro 4 OS.\n\nDownload the latest software from " +
                  GetMakerWebAddress() + ".");

    const auto current = Varro4(true);
    EXPECT_EQ(current->CheckArchiveVersion(false, split.GetPath(), 0), CProductBase::ARCHIVE_ACCEPTED);
    EXPECT_EQ(current->GetLastError(), "Success");
}

} // namespace
