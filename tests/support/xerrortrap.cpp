/*
 * Swaps in a counting X error handler between two XSync calls, so that errors of earlier requests
 * reach the old handler and later ones the counter.
 */
#include "tests/support/xerrortrap.h"

namespace Sorvel::Test {

namespace {

int g_trapped = 0;

int TrapError(::Display*, XErrorEvent*)
{
    ++g_trapped;
    return 0;
}

} // namespace

CXErrorTrap::CXErrorTrap(::Display* display) : m_display(display)
{
    XSync(m_display, False);
    g_trapped = 0;
    m_old = XSetErrorHandler(TrapError);
}

CXErrorTrap::~CXErrorTrap()
{
    XSync(m_display, False);
    XSetErrorHandler(m_old);
}

bool CXErrorTrap::Caught() const
{
    XSync(m_display, False);
    return g_trapped != 0;
}

} // namespace Sorvel::Test
