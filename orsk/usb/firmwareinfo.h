#pragma once

#include <cstdint>

namespace Orsk::USB {

// What a device tells of the firmware it runs, in the vendor values its capability query
// reads: the variant, the kind of image and build, the OS version and build. A value whose
// request failed is SUSBDeviceInfo::kValueFailed; a fresh record holds 0 everywhere.
struct SFirmwareInfo {
    enum EImageKind : std::uint16_t { IMAGE_OS = 0, IMAGE_TEST = 1, IMAGE_UPDATE = 4 };
    enum EBuildKind : std::uint16_t { BUILD_RELEASE = 0, BUILD_DEBUG = 1, BUILD_CHECKED = 2 };

    std::uint16_t GetVariant() const { return m_variant; }
    std::uint16_t GetVendorValue1() const { return m_vendorValue1; }
    std::uint16_t GetImageKind() const { return m_imageKind; }
    std::uint16_t GetBuildKind() const { return m_buildKind; }
    std::uint16_t GetOsVersion() const { return m_osVersion; }
    std::uint16_t GetBuildNumber() const { return m_osBuild; }

    void SetVariant(std::uint16_t variant) { m_variant = variant; }
    void SetVendorValue1(std::uint16_t value) { m_vendorValue1 = value; }
    void SetImageKind(std::uint16_t kind) { m_imageKind = kind; }
    void SetBuildKind(std::uint16_t kind) { m_buildKind = kind; }
    void SetOsVersion(std::uint16_t version) { m_osVersion = version; }
    void SetBuildNumber(std::uint16_t build) { m_osBuild = build; }

private:
    std::uint16_t m_variant = 0;
    std::uint16_t m_vendorValue1 = 0;
    std::uint16_t m_imageKind = 0;
    std::uint16_t m_buildKind = 0;
    std::uint16_t m_osVersion = 0;
    std::uint16_t m_osBuild = 0;
};

} // namespace Orsk::USB
