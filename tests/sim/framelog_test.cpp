// The virtual instrument's log of frames: kept only for the tests that turn it on, and
// never more than its last frames, however long the exchange.
#include <gtest/gtest.h>

#include "sim/framelog.h"
#include "tavik/port/porterror.h"
#include "tests/sim/instrumentscript.h"

namespace {

using Sorvel::Test::Bytes;
using Sim::CVirtualInstrument;

TEST(FrameLog, IsEmptyUntilTurnedOnAndHoldsNoMoreThanTheLastFrames)
{
    Sorvel::Test::CInstrumentScript script(Sim::SInstrumentProfile::Generic());
    CVirtualInstrument& instrument = script.Instrument();
    const Bytes query = script.Frame<Tavik::Protocol::FileTransfer::CQryPartList>();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(script.Send(query).size(), 1u);
    EXPECT_TRUE(instrument.Log().empty()) << "off unless a test asks for it";

    instrument.EnableLog();
    script.Send(query);
    ASSERT_EQ(instrument.Log().size(), 2u);
    EXPECT_EQ(instrument.Log()[0].direction, CVirtualInstrument::FROM_COMPUTER);
    EXPECT_EQ(instrument.Log()[0].frame, query);
    EXPECT_EQ(instrument.Log()[1].direction, CVirtualInstrument::TO_COMPUTER);

    // Each query and its reply: the log fills to its bound and stays there.
    for (size_t i = 0; i < Sim::CFrameLog::kCapacity; ++i) {
        script.Send(query);
        ASSERT_LE(instrument.Log().size(), Sim::CFrameLog::kCapacity) << "after query " << i;
    }
    EXPECT_EQ(instrument.Log().size(), Sim::CFrameLog::kCapacity);

    // The newest frame is the last entry, with its own check result, also in a full log.
    Bytes corrupt = query;
    corrupt.back() ^= 1;
    EXPECT_TRUE(script.Send(corrupt).empty());
    EXPECT_EQ(instrument.Log().size(), Sim::CFrameLog::kCapacity);
    EXPECT_EQ(instrument.Log().back().frame, corrupt);
    EXPECT_EQ(instrument.Log().back().receiveResult, Tavik::Port::PORT_CRC_ERROR);
    script.Send(query);
    const auto& log = instrument.Log();
    EXPECT_EQ(log[log.size() - 3].receiveResult, Tavik::Port::PORT_CRC_ERROR);
    EXPECT_EQ(log[log.size() - 2].frame, query);
    EXPECT_EQ(log[log.size() - 2].receiveResult, Tavik::Port::PORT_OK);

    instrument.ClearLog();
    EXPECT_TRUE(instrument.Log().empty());
    script.Send(corrupt);
    ASSERT_EQ(instrument.Log().size(), 1u);
    EXPECT_EQ(instrument.Log().front().receiveResult, Tavik::Port::PORT_CRC_ERROR);
}

} // namespace
