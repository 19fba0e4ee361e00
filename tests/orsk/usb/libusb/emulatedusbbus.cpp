/*
 * Builds USB devices in a umockdev testbed and can put a virtual instrument behind a device's
 * node. Plugging turns a description file into filled-in text, reads the sysfs path and node name
 * from it, checks it against the instrument when a profile is given, then adds it to the testbed
 * and attaches the ioctl handler. Unplugging and denying access work on the record that plugging
 * returned. The testbed pointer is shared by all these steps, and the handlers must be detached
 * from it before they are freed.
 */
#include "tests/orsk/usb/libusb/emulatedusbbus.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <umockdev.h>
#include <wx/string.h>

#include "orsk/usb/setuppacket.h"
#include "orsk/usb/usbconfig.h"
#include "sim/virtualusbbackend.h"
#include "sim/virtualusbdevice.h"
#include "tests/orsk/usb/libusb/usbfsdevice.h"

namespace Sorvel::Test {

namespace {

std::string ReadDescription(const std::string& name)
{
    std::ifstream file(std::string(SORVEL_EMULATED_DEVICES_DIR) + "/" + name + ".umockdev");
    EXPECT_TRUE(file) << "no description " << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// expanded again. The pattern must not be empty, since an empty one matches at every position.
void Replace(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The value of the first line that starts with the key ("P: ", "H: descriptors=").
std::string Field(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key, 0) == 0)
            return line.substr(key.size());
    }
    ADD_FAILURE() << "the description has no " << key;
    return {};
}

// Takes the digits in pairs, so "0a1b" gives 10 and 27; an odd last digit is dropped.
Sim::Bytes FromHex(const std::string& hex)
{
    Sim::Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The packet size of the first bulk-out endpoint in a configuration's descriptors.
std::uint16_t BulkOutPacketSize(const Sim::Bytes& descriptors)
{
    // A descriptor starts with its own length and then its type, so adding the length leads to the
    // next one. A length of 0 would never advance, hence the stop.
    for (std::size_t at = 0; at + 1 < descriptors.size() && descriptors[at] > 0; at += descriptors[at]) {
        // Type 5 is an endpoint, 7 bytes long. The low two attribute bits equal 2 for bulk, and a
        // clear top address bit means out. The size is little-endian: bytes 00 02 give 512.
        const bool endpoint = descriptors[at + 1] == 5 && at + 7 <= descriptors.size();
        if (endpoint && (descriptors[at + 3] & 3) == 2 && !(descriptors[at + 2] & 0x80))
            return static_cast<std::uint16_t>(descriptors[at + 4] | descriptors[at + 5] << 8);
    }
    ADD_FAILURE() << "the description has no bulk-out endpoint";
    return 512;
}

} // namespace

CEmulatedUSBBus::CEmulatedUSBBus()
    : m_testbed(umockdev_testbed_new()), m_virtualBus(std::make_unique<Sim::CVirtualUSBBackend>())
{
}

CEmulatedUSBBus::~CEmulatedUSBBus()
{
    // The testbed still refers to the handlers that the device records own, so they are detached
    // before the records are cleared.
    for (const auto& device : m_devices) {
        if (device->usbfs)
            umockdev_testbed_detach_ioctl(m_testbed, device->node.c_str(), nullptr);
    }
    m_devices.clear();
    g_object_unref(m_testbed);
}

bool CEmulatedUSBBus::InMockEnvironment() { return umockdev_in_mock_environment(); }

std::string CEmulatedUSBBus::Fill(const std::string& description, int port) const
{
    std::string text;
    std::istringstream lines(description);
    for (std::string line; std::getline(lines, line);) {
        // Each kept line gets a newline, even where the file's last line has none.
        if (!line.empty() && line[0] != '#')
            text += line + "\n";
    }
    const unsigned vendor = Orsk::USB::kMakerVendorId;
    // Low byte first, as descriptors store it: an id of 0x1234 becomes "3412" here and "1234" for
    // {VID}.
    Replace(text, "{VID_LE}", wxString::Format("%02x%02x", vendor & 0xFF, vendor >> 8).ToStdString());
    Replace(text, "{VID}", wxString::Format("%04x", vendor).ToStdString());
    Replace(text, "{PORT}", std::to_string(port));
    // The address is one above the port: port 1 gives "002" here and "2" for {DEVNUM}.
    Replace(text, "{DEVNUM3}", wxString::Format("%03d", port + 1).ToStdString());
    Replace(text, "{DEVNUM}", std::to_string(port + 1));
    return text;
}

CEmulatedUSBBus::SDevice& CEmulatedUSBBus::Plug(const std::string& description, const Sim::SInstrumentProfile* profile)
{
    // Port numbers only count up, so a device plugged in after an unplug does not get the old
    // number again.
    const int port = m_nextPort++;
    const std::string text = Fill(ReadDescription(description), port);
    auto device = std::make_unique<SDevice>();
    device->sysPath = "/sys" + Field(text, "P: ");
    device->node = "/dev/" + Field(text, "N: ");

    if (profile) {
        std::shared_ptr<Sim::CVirtualUSBDevice> instrument = m_virtualBus->Plug(*profile);
        Orsk::USB::IUSBBackend::SOpenResult link =
            m_virtualBus->Open(instrument->GetPath(), Orsk::USB::IUSBBackend::OPEN_IO);
        EXPECT_TRUE(link.device) << "the virtual instrument did not open";
        // The description stands for the instrument: its device descriptor must be the one
        // the instrument gives on its default pipe.
        const Sim::Bytes descriptors = FromHex(Field(text, "H: descriptors="));
        // A USB device descriptor is 18 bytes long and stands first in the hex text; the
        // configuration's descriptors follow it.
        Sim::Bytes answer(18);
        link.device->ControlTransfer(Orsk::USB::MakeDescriptorRequest(Orsk::USB::DEVICE_TO_HOST, 1, 0, 18, 0), answer);
        EXPECT_EQ(Sim::Bytes(descriptors.begin(), descriptors.begin() + std::min<std::size_t>(18, descriptors.size())),
                  answer)
            << "the description " << description << " is not the profile's device";
        const std::uint16_t packetSize = BulkOutPacketSize(Sim::Bytes(descriptors.begin() + 18, descriptors.end()));
        EXPECT_EQ(packetSize, profile->usb.packetSize) << description;
        device->usbfs = std::make_unique<CUsbfsDevice>(instrument, std::move(link.device), packetSize);
    }

    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(m_testbed, text.c_str(), &error)) {
        ADD_FAILURE() << "umockdev refused the description " << description << ": " << error->message;
        g_error_free(error);
    }
    if (device->usbfs && !umockdev_testbed_attach_ioctl(m_testbed, device->node.c_str(),
                                                        device->usbfs->GetHandler(), &error)) {
        ADD_FAILURE() << "no ioctl handler on " << device->node << ": " << error->message;
        g_error_free(error);
    }
    // The list holds pointers, so the returned reference stays valid while later plugs grow it.
    // Unplugging leaves the record in place too; it lives as long as the bus.
    m_devices.push_back(std::move(device));
    return *m_devices.back();
}

void CEmulatedUSBBus::Unplug(SDevice& device)
{
    if (device.usbfs) {
        device.usbfs->Unplug();
        m_virtualBus->Unplug(device.usbfs->GetInstrument());
    }
    umockdev_testbed_uevent(m_testbed, device.sysPath.c_str(), "remove");
    umockdev_testbed_remove_device(m_testbed, device.sysPath.c_str());
}

void CEmulatedUSBBus::DenyAccess(const SDevice& device)
{
    char* root = umockdev_testbed_get_root_dir(m_testbed);
    // The node is a file below the testbed's own root directory, so chmod gets the full path
    // there. Mode 0 does not stop a thread that holds CAP_DAC_OVERRIDE.
    const std::string node = std::string(root) + device.node;
    g_free(root);
    EXPECT_EQ(chmod(node.c_str(), 0), 0) << node;
}

} // namespace Sorvel::Test
