#include <gtest/gtest.h>

#include <vector>

#include "orsk/codec/ud1/pieceadmission.h"

using namespace Orsk::Codec::UD1;

namespace {

// Ten pieces of 50 bytes of frames, each decoding into 250 bytes of values: 2,500 bytes in
// all, of which 6 % is 150 bytes beyond them.
std::vector<CPieceAdmission::SPiece> TenPieces()
{
    std::vector<CPieceAdmission::SPiece> pieces;
    for (uint64_t piece = 0; piece < 10; ++piece)
        pieces.push_back({piece * 50, piece * 50 + 50, (piece + 1) * 250});
    return pieces;
}

struct SCase {
    const char* what;
    uint64_t pageBytes;
    // Pieces started and then left, in this order, and those started and still under way.
    std::vector<size_t> done;
    std::vector<size_t> underWay;
    size_t next;
    bool starts;
};

} // namespace

TEST(PieceAdmission, APieceStartsWhileTheValuesAndThePagesStillHeldFit)
{
    const std::vector<SCase> cases = {
        {"early, every page held, three pieces under way", 100, {}, {0, 1, 2}, 3, true},
        {"the last piece beside its neighbour on the same page", 100, {0, 1, 2, 3, 4, 5, 6, 7}, {8}, 9, true},
        {"the last piece beside a piece that keeps a page behind", 100, {0, 1, 2, 3, 4, 6, 7, 8}, {5}, 9, false},
        {"the last piece with the others done, on a page worth far more than 6 %", 1000,
         {0, 1, 2, 3, 4, 5, 6, 7, 8}, {}, 9, true},
        {"the last piece beside another on a page worth far more than 6 %", 1000, {0, 1, 2, 3, 4, 5, 6, 7}, {8}, 9,
         false},
        {"a piece behind a slow one, the stroke's values far from written", 100, {0, 1, 3}, {2}, 4, true},
        {"a piece that brings in the output's last page whole, two pages of frames held", 200,
         {0, 1, 2, 3, 4, 5}, {6, 7}, 8, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CPieceAdmission admission(TenPieces(), c.pageBytes);
        for (const size_t piece : c.done) {
            ASSERT_TRUE(admission.TryStart(piece));
            admission.Leave(piece);
        }
        for (const size_t piece : c.underWay)
            ASSERT_TRUE(admission.TryStart(piece));
        EXPECT_EQ(admission.TryStart(c.next), c.starts);
    }
}

// A piece kept waiting starts once the piece holding the page behind it is done, beside the
// one still under way on its own page.
TEST(PieceAdmission, APieceWaitingStartsOnceTheSlowPieceIsDone)
{
    CPieceAdmission admission(TenPieces(), 100);
    for (const size_t piece : {0, 1, 2, 3, 4, 6, 7}) {
        ASSERT_TRUE(admission.TryStart(piece));
        admission.Leave(piece);
    }
    ASSERT_TRUE(admission.TryStart(5));
    ASSERT_TRUE(admission.TryStart(8));
    EXPECT_FALSE(admission.TryStart(9));
    admission.Leave(5);
    EXPECT_TRUE(admission.TryStart(9));
}
