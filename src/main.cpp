#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <fontconfig/fontconfig.h>

#include <wx/log.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/protocolmanager/chooser/probelistdialog.h"
#include "orsk/thread/pool/workerpool.h"
#include "src/app.h"
#include "src/commandline/commandline.h"
#include "src/session/protocolsession.h"
#include "src/usbbackend/usbbackendchoice.h"

// Last: its macros (Status, None, Bool) would change the names of the headers above.
#include <X11/Xlib.h>

namespace {

// The program as started: the USB backend the environment asks for, the session with the
// instrument and the instrument chooser's dialog, then the application.
class CSorvelApp : public CApp {
public:
    explicit CSorvelApp(SStartupOptions options) : CApp(std::move(options)) {}

    bool OnInit() override
    {
        // A virtual instrument keeps its content in the user's data folder, which is named
        // after the application.
        SetAppName(GetName());
        Sorvel::InstallUSBBackendChoice(Orsk::FileSystem::GetUserDataDir() + "/VirtualInstrument");
        Orsk::ProtocolManager::InstallProbeListDialog();
        SetInstrumentSessionMaker(MakeProtocolSessionMaker());
        // Encoding and decoding samples find their threads waiting rather than start them. The
        // window does not wait for them to be ready: on a busy computer that took a tenth of
        // a second and more of the start. A refusal costs only speed: the runs then start the
        // threads they need themselves.
        if (!Orsk::Thread::CWorkerPool::Shared().Prestart(wxThread::GetCPUCount()))
            wxLogDebug("The worker threads could not be started ahead of the first run.");
        return CApp::OnInit();
    }
};

// The exit status of a command line the program does not take.
constexpr int kUsageError = 2;

void Print(std::FILE* stream, const wxString& text) { std::fputs(text.utf8_str(), stream); }

// The text layout library reads the fonts' configuration on a thread of its own when the
// toolkit first asks for a font, and the window waits for it there: the longest single wait
// of a start, some tens of milliseconds. Read on another core while the toolkit starts, the
// configuration is there when asked for, and the library takes it as read. Should reading it
// fail here, the library reads it again itself and reports what it finds.
std::jthread ReadFontConfigurationAhead()
{
    return std::jthread([] { static_cast<void>(FcInit()); });
}

// Why the window cannot open here, empty when it can: the toolkit, started without a
// display, ends the program with a trap and errors of its own instead of a word to the user.
// A Wayland session is taken as it is; an X display is opened once to see that it answers.
wxString DisplayRefusal()
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
        return wxString();
    const char* x = std::getenv("DISPLAY");
    if (!x || !*x)
        return "Sorvel needs a display to show its window: neither DISPLAY nor WAYLAND_DISPLAY is set.\n";
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return wxString::Format("Sorvel needs a display to show its window: the display \"%s\" does not answer.\n",
                                wxString(x, wxConvWhateverWorks));
    XCloseDisplay(display);
    return wxString();
}

} // namespace

// The command line and the environment are checked before the toolkit starts: help and
// refusals need no display, and nothing opens for a start that cannot go on.
int main(int argc, char** argv)
{
    std::vector<wxString> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.emplace_back(argv[i], wxConvWhateverWorks);
    SStartupOptions options;
    wxString text;
    switch (ParseCommandLine(arguments, options, text)) {
    case COMMAND_LINE_HELP:
    case COMMAND_LINE_VERSION:
        Print(stdout, text);
        return EXIT_SUCCESS;
    case COMMAND_LINE_ERROR:
        Print(stderr, text);
        return kUsageError;
    case COMMAND_LINE_START:
        break;
    }
    const char* virtualInstrument = std::getenv(Sorvel::kVirtualInstrumentVariable);
    const wxString refusal =
        Sorvel::CheckVirtualInstrument(virtualInstrument ? wxString(virtualInstrument, wxConvWhateverWorks) : wxString());
    if (!refusal.empty()) {
        Print(stderr, refusal);
        return EXIT_FAILURE;
    }
    if (const wxString noDisplay = DisplayRefusal(); !noDisplay.empty()) {
        Print(stderr, noDisplay);
        return EXIT_FAILURE;
    }
    // The window draws nothing with OpenGL, yet the toolkit loads the OpenGL stack at start to
    // choose its visuals: on a machine without a graphics driver that is a software renderer
    // and its compiler, a fifth of the libraries the program loads and 50 MB of its memory.
    // A setting of the user's own holds.
    setenv("GDK_GL", "disable", 0);
    const std::jthread fonts = ReadFontConfigurationAhead();
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "Sorvel");
    wxApp::SetInstance(new CSorvelApp(std::move(options)));
    return wxEntry(argc, argv);
}
