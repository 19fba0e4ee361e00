/*
 * Puts a handler in front of the toolkit's X error handler: it prints the thread stacks once, for
 * the first failed X_GetWindowAttributes request, and passes each error on.
 */
#include "tests/support/xerrorwatch.h"

#include <string>

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "tests/support/threadstacks.h"

namespace Sorvel::Test {

namespace {

XErrorHandler g_toolkitHandler = nullptr;
bool g_printed = false;

int OnXError(::Display* display, XErrorEvent* error)
{
    if (!g_printed && error->request_code == X_GetWindowAttributes) {
        g_printed = true;
        const std::string headline = "X error " + std::to_string(error->error_code) + " asking for the attributes of window " +
                                     std::to_string(error->resourceid) + " (serial " + std::to_string(error->serial) +
                                     "); the stacks of the threads:";
        PrintThreadStacks(headline.c_str());
    }
    return g_toolkitHandler ? g_toolkitHandler(display, error) : 0;
}

} // namespace

void WatchForXErrors()
{
    // Called twice, this would save OnXError as g_toolkitHandler, and the handler would call
    // itself without end.
    g_toolkitHandler = XSetErrorHandler(OnXError);
}

} // namespace Sorvel::Test
