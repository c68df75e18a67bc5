#pragma once

#include <string>

namespace engine {

/// The device identifier of the desktop build: 32 random hexadecimal digits made once and kept
/// in the data folder ("device.id"), so the login identity survives restarts. It is the login
/// identity: log it only through Masked().
class DeviceId {
public:
    /// The stored id of `folder` (the data folder when empty), made and stored on first use.
    static std::string Get(const std::string& folder = {});
    /// A shortened form safe for logs ("3fa9…").
    static std::string Masked(const std::string& id);
    /// The id a stored text holds: 32 hexadecimal digits in either case, blanks and a byte-order
    /// mark around them ignored, given in lower case; "" when the text holds no usable id.
    static std::string Normalised(const std::string& stored);
    /// True for 32 lower-case hexadecimal digits.
    static bool IsWellFormed(const std::string& id);
};

}  // namespace engine
