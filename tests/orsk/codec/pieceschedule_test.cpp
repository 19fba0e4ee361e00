#include <gtest/gtest.h>

#include <vector>

#include "orsk/codec/ud1/pieceschedule.h"

using namespace Orsk::Codec::UD1;

namespace {

using TSchedule = CPieceSchedule<int>;

// A carry that shows which piece, start and ends it was given.
int Carry(size_t first, size_t last, int start, int ends) { return int(first * 1000 + last * 100) + start * 10 + ends; }

struct SExpected {
    TSchedule::EKind kind;
    size_t piece;
    int start;
};

void ExpectTask(TSchedule& schedule, const SExpected& expected)
{
    const TSchedule::STask task = schedule.Next();
    EXPECT_EQ(task.kind, expected.kind);
    EXPECT_EQ(task.piece, expected.piece);
    EXPECT_EQ(task.start, expected.start);
}

} // namespace

// The first piece starts from zero; the next one's start comes from the first's decoded
// values; a piece whose ends were found ahead hands its carried histories on at once, so the
// piece behind it is decoded without waiting for its values.
TEST(PieceSchedule, StartsComeFromDecodedPiecesOrFromEndsCarriedAhead)
{
    TSchedule schedule(Carry);
    schedule.Add(0, 10);
    schedule.Add(10, 20);
    schedule.Add(20, 30);
    schedule.Walked();
    ExpectTask(schedule, {TSchedule::TASK_VALUES, 0, 0});
    // The last piece's ends lead nowhere: only the middle one's are worth finding.
    ExpectTask(schedule, {TSchedule::TASK_ENDS, 1, 0});
    schedule.Ended(1, 5);
    schedule.Decoded(0, 7);
    ExpectTask(schedule, {TSchedule::TASK_VALUES, 1, 7});
    ExpectTask(schedule, {TSchedule::TASK_VALUES, 2, Carry(10, 20, 7, 5)});
    // Values decoded after the carry do not change a start already handed on.
    schedule.Decoded(1, 99);
    EXPECT_EQ(schedule.Next().kind, TSchedule::TASK_NONE);
}

// A piece whose values may not start yet leaves the thread to find ends meanwhile, and is
// handed out once woken with leave to start.
TEST(PieceSchedule, APieceNotLetStartWaitsWhileEndsAreFound)
{
    TSchedule schedule(Carry);
    bool mayStartSecond = false;
    schedule.SetMayStart([&mayStartSecond](size_t piece) { return piece != 1 || mayStartSecond; });
    schedule.Add(0, 10);
    schedule.Add(10, 20);
    schedule.Add(20, 30);
    schedule.Walked();
    ExpectTask(schedule, {TSchedule::TASK_VALUES, 0, 0});
    schedule.Decoded(0, 7);
    ExpectTask(schedule, {TSchedule::TASK_ENDS, 1, 0});
    mayStartSecond = true;
    schedule.Wake();
    ExpectTask(schedule, {TSchedule::TASK_VALUES, 1, 7});
}

// Before the walk is done no piece's values are handed out, only ends; once abandoned, the
// schedule hands out nothing.
TEST(PieceSchedule, ValuesWaitForTheWalkAndAnAbandonStopsEveryone)
{
    TSchedule schedule(Carry);
    schedule.Add(0, 10);
    schedule.Add(10, 20);
    ExpectTask(schedule, {TSchedule::TASK_ENDS, 0, 0});
    ExpectTask(schedule, {TSchedule::TASK_ENDS, 1, 0});
    schedule.Abandon();
    EXPECT_EQ(schedule.Next().kind, TSchedule::TASK_NONE);
}
