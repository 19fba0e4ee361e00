#pragma once

#include <wx/event.h>

namespace Orsk::USB {

class CEvent;
class CResultEvent;
class CIOEvent;

// Posted by the factory (port index 255 for errors that belong to no port).
wxDECLARE_EVENT(EVT_USB_DEVICE_ARRIVED, CEvent);
wxDECLARE_EVENT(EVT_USB_DEVICE_REMOVED, CEvent);
wxDECLARE_EVENT(EVT_USB_DEVICE_BUSY, CEvent);
wxDECLARE_EVENT(EVT_USB_DEVICE_ERROR, CEvent);
// Posted by a stream to its port handler.
wxDECLARE_EVENT(EVT_USB_STREAM_OPENED, CEvent);
wxDECLARE_EVENT(EVT_USB_STREAM_READ, CIOEvent);
wxDECLARE_EVENT(EVT_USB_STREAM_WRITTEN, CIOEvent);
wxDECLARE_EVENT(EVT_USB_STREAM_INTERRUPT, CIOEvent);
wxDECLARE_EVENT(EVT_USB_STREAM_ERROR, CResultEvent);
wxDECLARE_EVENT(EVT_USB_STREAM_REMOVED, CEvent);

} // namespace Orsk::USB
