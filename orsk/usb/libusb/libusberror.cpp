/*
 * Translates libusb's numbers to errno values, so callers need no libusb constants. Error codes
 * and transfer statuses are separate number ranges, negative and non-negative, so each needs its
 * own function.
 */
#include "orsk/usb/libusb/libusberror.h"

#include <cerrno>

#include <libusb.h>

namespace Orsk::USB {

std::uint32_t ErrnoFromLibUSB(int error)
{
    switch (error) {
    case LIBUSB_SUCCESS: return 0;
    case LIBUSB_ERROR_IO: return EIO;
    case LIBUSB_ERROR_INVALID_PARAM: return EINVAL;
    case LIBUSB_ERROR_ACCESS: return EACCES;
    case LIBUSB_ERROR_NO_DEVICE: return ENODEV;
    case LIBUSB_ERROR_NOT_FOUND: return ENOENT;
    case LIBUSB_ERROR_BUSY: return EBUSY;
    case LIBUSB_ERROR_TIMEOUT: return ETIMEDOUT;
    case LIBUSB_ERROR_OVERFLOW: return EOVERFLOW;
    case LIBUSB_ERROR_PIPE: return EPIPE;
    case LIBUSB_ERROR_INTERRUPTED: return EINTR;
    case LIBUSB_ERROR_NO_MEM: return ENOMEM;
    case LIBUSB_ERROR_NOT_SUPPORTED: return ENOTSUP;
    // LIBUSB_ERROR_OTHER and codes unknown here become a general I/O error, so a failure never
    // reads as 0.
    default: return EIO;
    }
}

std::uint32_t ErrnoFromTransferStatus(int status)
{
    switch (status) {
    case LIBUSB_TRANSFER_COMPLETED: return 0;
    case LIBUSB_TRANSFER_CANCELLED: return ECANCELED;
    case LIBUSB_TRANSFER_NO_DEVICE: return ENODEV;
    case LIBUSB_TRANSFER_TIMED_OUT: return ETIMEDOUT;
    case LIBUSB_TRANSFER_STALL: return EPIPE;
    case LIBUSB_TRANSFER_OVERFLOW: return EOVERFLOW;
    // LIBUSB_TRANSFER_ERROR, the general failure, ends here too.
    default: return EIO;
    }
}

} // namespace Orsk::USB
