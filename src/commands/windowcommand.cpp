#include "src/commands/windowcommand.h"

#include <wx/frame.h>
#include <wx/xrc/xmlres.h>

CWindowCommand::~CWindowCommand()
{
    for (const std::function<void()>& unbind : m_unbind)
        unbind();
}

int CWindowCommand::XrcId(const char* xrcName) { return wxXmlResource::GetXRCID(xrcName); }
