/*
 * Holds the one session maker in a function-local static, built at first use.
 */
#include "src/instrumentsession.h"

namespace {

CSessionMaker& Maker()
{
    static CSessionMaker maker;
    return maker;
}

} // namespace

void SetInstrumentSessionMaker(CSessionMaker maker) { Maker() = std::move(maker); }

const CSessionMaker& GetInstrumentSessionMaker() { return Maker(); }
