// SPDX-License-Identifier: GPL-3.0-or-later
// The web remote in headless Chromium (Selenium): a slider drag reaches the simulated
// processor's memory, a change through the API moves the slider, the language follows the
// browser. The screenshots land in the build folder's web_remote_shots/.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "tests/service/service_rig.h"

namespace rb482::service::testing {
namespace {

bool Have(const char* path) { return ::access(path, X_OK) == 0; }

TEST(WebRemote, DrivenInHeadlessChromium) {
  if (!Have("/usr/bin/chromium") || !Have("/usr/bin/chromedriver") ||
      std::system("/usr/bin/python3 -c 'import selenium' 2>/dev/null") != 0)
    GTEST_SKIP()
        << "needs chromium, chromium-driver and python3-selenium (./test.sh installs them)";
  ServiceRig rig;
  ASSERT_TRUE(rig.WaitConnected());
  const std::string shots = std::string(RB482_BINARY_DIR) + "/web_remote_shots";
  const std::string cmd =
      std::string("/usr/bin/python3 ") + RB482_SOURCE_DIR +
      "/tests/service/web_remote_driver.py --url http://127.0.0.1:" + std::to_string(rig.port) +
      "/ --shots " + shots + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
  const int rc = ::pclose(p);
  ASSERT_EQ(rc, 0) << out;
  const size_t at = out.rfind("music ");
  ASSERT_NE(at, std::string::npos) << out;
  const int music = std::stoi(out.substr(at + 6));
  // The last value the page showed is what the processor's memory holds.
  EXPECT_EQ(DecodedInt(SimParams(rig.sim), 4, 34), music);
  EXPECT_TRUE(std::filesystem::exists(shots + "/remote_zh_390x844.png"));
}

}  // namespace
}  // namespace rb482::service::testing
