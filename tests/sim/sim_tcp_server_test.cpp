// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's TCP front end against hosts that misbehave.
#include "sim/sim_tcp_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/link/commands.h"
#include "core/link/net_transport.h"

namespace rb482::sim {
namespace {

using namespace std::chrono_literals;

int ConnectTo(uint16_t port, int rcvbuf) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // A small receive window, so that the simulator's answers pile up on its side quickly.
  if (rcvbuf > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(SimTcpServer, AHostThatNeverReadsIsDroppedAndOthersAreServed) {
  ProcessorSim processor;
  SimServerTiming timing;
  timing.host_output_limit = 16 * 1024;
  SimTcpServer server(processor, {}, timing);
  std::string error;
  ASSERT_TRUE(server.Start(0, error)) << error;
  const int greedy = ConnectTo(server.Port(), 4096);
  ASSERT_GE(greedy, 0);
  ASSERT_TRUE(server.WaitForHost(2000ms));
  // Block reads without end, never reading a byte of the answers (each about 60 bytes).
  const std::vector<uint8_t> request =
      BuildNetFrame(std::vector<uint8_t>{kNetChannel, +Cmd::kReadBlock, 0x00, 0x00, 0x38});
  std::vector<uint8_t> burst;
  for (int i = 0; i < 64; ++i) burst.insert(burst.end(), request.begin(), request.end());
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (server.HostsDropped() == 0 && std::chrono::steady_clock::now() < until) {
    if (::send(greedy, burst.data(), burst.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
        errno != EAGAIN)
      break;
  }
  EXPECT_EQ(server.HostsDropped(), 1);
  ASSERT_TRUE(server.WaitForNoHost(2000ms));
  ::close(greedy);
  // The next host is served.
  const int next = ConnectTo(server.Port(), 0);
  ASSERT_GE(next, 0);
  ASSERT_TRUE(server.WaitForHost(2000ms));
  EXPECT_EQ(server.BusyNotices(), 0);
  const auto query = BuildNetFrame(std::vector<uint8_t>{kNetChannel, +Cmd::kQueryCmdVersion});
  ASSERT_EQ(::send(next, query.data(), query.size(), MSG_NOSIGNAL), ssize_t(query.size()));
  uint8_t buf[64];
  ssize_t n = 0;
  do {
    n = ::recv(next, buf, sizeof buf, 0);
  } while (n == 4 && buf[0] == '$');  // a heartbeat before the answer
  ASSERT_GE(n, 4);
  EXPECT_EQ(buf[0], kNetFrameStart);
  EXPECT_EQ(buf[3], +Ans::kCmdVersion);
  ::close(next);
  server.Stop();
}

}  // namespace
}  // namespace rb482::sim
