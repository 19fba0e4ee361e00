#include "orsk/codec/ud1/pieceends.h"

#include "orsk/codec/ud1/residualwords.h"

namespace Orsk::Codec::UD1 {

void SPieceEnds::AddFrame(int32_t count, int32_t order, int32_t channels)
{
    // Each of a stroke's tens of thousands of frames comes here: the last shape grows in
    // place, without a shape built for each frame.
    const int32_t first = ChannelValues(count, channels, 0);
    const int32_t second = channels > 1 ? ChannelValues(count, channels, 1) : 0;
    // The last channel holds the fewest.
    const bool whole = (channels > 1 ? second : first) >= 7;
    if (whole && order >= m_runOrder) {
        SFrameShape& last = shapes.back();
        last.mine[0] += first;
        last.mine[1] += second;
        return;
    }
    shapes.push_back({{first, second}, uint8_t(order)});
    m_runOrder = whole ? order : kMaxPredictorOrder + 1;
}

} // namespace Orsk::Codec::UD1
