// SPDX-License-Identifier: GPL-3.0-or-later
// The access token of a listener that is not on loopback: where it is kept, how it is
// compared, and its QR code for a phone.
#pragma once

#include <string>

namespace rb482::service {

// $XDG_CONFIG_HOME/rb482 (or ~/.config/rb482).
std::string ConfigFolder();

// Reads the token at `path`, or creates one (256 random bits as hex) in a new file of
// mode 0600, in a folder made 0700 when it has to be created. A file readable by others is
// narrowed to 0600 (`note` says so). False with `error` when the file cannot be made or
// read, is not a regular file, or holds no token.
bool LoadOrCreateToken(const std::string& path, std::string& token, std::string& error,
                       std::string* note = nullptr);

// Compares in time independent of where the two differ.
bool SameToken(const std::string& a, const std::string& b);

// Whether an address to listen on is a loopback one (127.0.0.0/8, ::1, localhost).
bool IsLoopbackAddress(const std::string& address);

// The text as a QR code for a terminal: two rows per line of half blocks, with the quiet
// zone; empty when it cannot be encoded.
std::string QrTerminalText(const std::string& text);

}  // namespace rb482::service
