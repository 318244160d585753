// SPDX-License-Identifier: GPL-3.0-or-later
// Socket chores shared by the TCP link and the simulated processor's server.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

namespace rb482 {

// Writes every byte (retrying short writes and signals, never raising SIGPIPE); false when
// the socket failed or the peer is gone.
bool SendAll(int fd, std::span<const uint8_t> bytes);

// Connects a non-blocking socket and waits at most `timeout` for the outcome. 0 when
// connected, otherwise the errno (ETIMEDOUT when the time ran out).
int ConnectWithTimeout(int fd, const sockaddr_in& sa, std::chrono::milliseconds timeout);

// Resolves an IPv4 dotted address or a host name, waiting at most `timeout` for the name
// lookup. 0 on success, ETIMEDOUT when the lookup took too long, EADDRNOTAVAIL when the
// name is unknown.
int ResolveIpv4(const std::string& host, std::chrono::milliseconds timeout, in_addr& out);

}  // namespace rb482
