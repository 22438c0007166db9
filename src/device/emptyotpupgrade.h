#pragma once

// Build-time switch: whether a device with an erased OTP area may be upgraded. Off in
// this product line; the device reading and the upgrade flow both consult it.
constexpr bool empty_otp_upgrade_allowed()
{
    return false;
}
