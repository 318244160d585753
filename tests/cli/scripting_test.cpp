// SPDX-License-Identifier: GPL-3.0-or-later
// rb482ctl as scripts use it: argument forms, exit statuses, the named verbs and their
// limits, diff, eq export / import and batch, run as the user runs them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/link/recording_transport.h"
#include "core/model/byte_order.h"
#include "core/model/eq_banks.h"
#include "core/model/param_model.h"
#include "core/modes/mode_files.h"
#include "sim/processor_sim.h"
#include "sim/sim_tcp_server.h"
#include "support/ctl_runner.h"
#include "support/temp_dir.h"

namespace rb482 {
namespace {

using testing_support::CtlResult;
using testing_support::RunCtl;
using testing_support::TempDir;

// Runs rb482ctl with the argument lines a script would use and checks exit status, output and the
// files or requests that result. The offline tests build mode files in memory from the default
// block, change chosen bytes or bands, write them to a temporary folder and, after an import, read
// them back to compare. The tests on ScriptingLive give the tool a simulated processor over TCP
// and look at the requests it recorded. Throughout, status 0 is success and 2 a refused command
// line; 1 means that diff found differences or that an import was refused.
std::vector<uint8_t> ReadAllBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// A mode file of command set 23 holding the default block, for the offline verbs.
std::vector<uint8_t> DefaultModeFile() {
  ParamModel m;
  BuildDefaultBlock(m);
  // BuildModeFile takes both m.block and m.image, so the default block is built and decoded before
  // the file is made.
  DecodeDeviceBlock(m);
  Identity id = DefaultIdentity();
  id.SetCommandSetVersion(kAcceptedCommandSet);
  id.SetModelName("RB482");
  const auto file = BuildModeFile(id, m.block, m.image);
  return {file.begin(), file.end()};
}

void PutBand(std::vector<uint8_t>& file, int bank, int band, float gain, int freq, float q,
             int type) {
  // Overwrites one band record in place. Bank and band count from 0, and the file must already
  // hold the identity and the whole block, since nothing here checks the size.
  EncodeBandRecord(gain, freq, q, type, file.data() + kIdentitySize + BandRecordOffset(bank, band));
}

TEST(Scripting, ArgumentFormsAndExitStatuses) {
  // One command line with what it must give. The payloads show how values are converted: pitch
  // runs from -5 to 5 but is sent from 0, so -2 goes out as 3; gate 50 goes out as the big-endian
  // float 0.005 (3B A3 D7 0A) and mic level 80 as a float close to 0.8. The refused values sit
  // just past a limit where there is one, such as 100 for a level that ends at 99 or 256 for a
  // byte.
  struct Case {
    const char* args;
    int status;
    const char* out;  // the start of stdout (with stderr after it)
  } const kCases[] = {
      {"--version", 0, "rb482ctl 1.0.0 (command set 23)\n"},
      {"--json --version", 0,
       "{\"program\":\"rb482ctl\",\"version\":\"1.0.0\",\"command_set\":23}"},
      // Global options before the verb, after it, and with '='.
      {"--dry-run volume mic 80", 0, "09 00 01 0E 01 3F 4C CC CF\nwould send mic level 80\n"},
      {"volume mic 80 --dry-run", 0, "09 00 01 0E 01 3F 4C CC CF\nwould send mic level 80\n"},
      {"volume --dry-run mic 80", 0, "09 00 01 0E 01 3F 4C CC CF\nwould send mic level 80\n"},
      {"--dry-run pitch -2", 0, "09 00 04 2B 01 00 00 00 03\nwould send music pitch -2\n"},
      {"--dry-run gate 50", 0, "09 00 04 2C 01 3B A3 D7 0A\nwould send noise gate 50\n"},
      {"--dry-run mute mic on", 0, "09 00 01 0F 01 00 00 00 00\nwould send mic mute\n"},
      {"--dry-run source aux1", 0, "09 00 04 2D 01 00 00 00 0B\nwould send input source AUX1\n"},
      {"--dry-run --json gate 5", 0, "09 00 04 2C 01 3A 03 12 6F\n{\"gate\":5}\n"},
      {"--json encode 1 29", 0,
       "{\"verb\":\"encode\",\"ok\":true,\"exit\":0,\"lines\":[\"3E 94 7A E4\"]}\n"},
      // Values outside a control's range: refused, nothing sent.
      {"--dry-run volume mic 100", 2, "rb482ctl: the level must be a whole number from 0 to 99"},
      {"--dry-run pitch 7", 2, "rb482ctl: the pitch must be a whole number from -5 to 5"},
      {"--dry-run gate 101", 2, "rb482ctl: the noise gate must be"},
      {"--dry-run mute mic maybe", 2, "rb482ctl: mute takes on or off"},
      {"--dry-run source HDMI9", 2, "rb482ctl: the source is"},
      {"--dry-run volume bass 3", 2, "rb482ctl: the channel is"},
      // Raw values their conversion cannot hold.
      {"--dry-run set --raw 2 7 256", 2, "rb482ctl: (2, 7) cannot take 256: a byte holds 0 to 255"},
      {"--dry-run set --raw 2 7 255", 0,
       "rb482ctl: --raw: the editor's limits are not applied\n09 00 02 07 01 00 00 00 FF\n"},
      {"--dry-run set --raw 2 10 -1", 2,
       "rb482ctl: (2, 10) cannot take -1: a delay is not negative"},
      {"encode 3 300", 2, "rb482ctl: VALUE out of range for type 3"},
      // Usage errors.
      {"info", 2, "rb482ctl: info talks to a processor"},
      {"--host=127.0.0.1:70000 info", 2, "rb482ctl: bad port in --host"},
      {"--host", 2, "rb482ctl: --host needs a value"},
      {"--frob volume", 2, "rb482ctl: unknown option: --frob"},
      {"diff only.mode", 2, "rb482ctl: diff needs A and B"},
      {"eq export 16 --from x.mode", 2, "rb482ctl: BANK is a bank index"},
      {"eq import 0 f.txt", 2, "rb482ctl: eq import writes to the processor"},
  };
  for (const Case& c : kCases) {
    const CtlResult r = RunCtl(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    // rfind with position 0 can match only at the start, so this is a prefix test; whatever
    // follows c.out is not checked.
    EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << c.args << "\n" << r.out;
  }
}

TEST(Scripting, EveryNewVerbHasHelp) {
  // "eq export" and "eq import" are two words but have help of their own.
  for (const char* verb : {"volume", "mute", "gate", "pitch", "source", "get", "status", "diff",
                           "batch", "eq export", "eq import"}) {
    const CtlResult r = RunCtl(std::string(verb) + " --help");
    EXPECT_EQ(r.status, 0) << verb;
    EXPECT_EQ(r.out.rfind("usage: rb482ctl ", 0), 0u) << verb << "\n" << r.out;
  }
}

TEST(Scripting, OutDashWritesToStandardOutput) {
  const CtlResult r = RunCtl("default-block --out -", false);
  EXPECT_EQ(r.status, 0);
  // The size must match exactly: a status message mixed into the output would spoil the block for
  // whatever reads it from a pipe.
  EXPECT_EQ(r.out.size(), kBlockSize);
}

TEST(Scripting, DiffNamesEachDifferenceByMeaning) {
  TempDir dir;
  std::vector<uint8_t> a = DefaultModeFile();
  std::vector<uint8_t> b = a;
  // One parameter (mic level 50 -> 40), one band, one byte of the room block.
  const DspRecordDef* mic = FindDspRecord(1, 14);
  // The value sits 3 bytes into the parameter's record as a big-endian float; 0x3ECCCCCD is 0.4,
  // which diff prints as 40.
  StoreBe32(b.data() + kIdentitySize + mic->address + 3, 0x3ECCCCCD);
  // Bank 2 is Echo A EQ. Its band 3 is a 500 Hz, 0 dB band in the default block, so type,
  // frequency, gain and Q are given anew here and diff shows the two bands side by side.
  PutBand(b, 2, 3, -3.0f, 400, 0.7f, 1);
  b[kIdentitySize + kRoomAddr] = 0x05;
  testing_support::WriteBytes(dir.File("a.mode"), a);
  testing_support::WriteBytes(dir.File("b.mode"), b);

  // A file compared with itself gives 0, so the 1 below comes from the three changes and not from
  // diff itself.
  const CtlResult same = RunCtl("diff " + dir.File("a.mode") + " " + dir.File("a.mode"));
  EXPECT_EQ(same.status, 0) << same.out;

  const CtlResult r = RunCtl("diff " + dir.File("a.mode") + " " + dir.File("b.mode"));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("eq Echo A EQ band 3: PEQ 500 Hz 0.0 dB Q 1.414 | PEQ 400 Hz -3.0 dB Q "
                       "0.700\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("param (1, 14) Mic Vol: 50 | 40\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("room width: 4 m | 5 m\n"), std::string::npos) << r.out;
  // Several bytes changed in the level and in the band, yet each counts once: one parameter, one
  // band and one room value make 3.
  EXPECT_NE(r.out.find("3 differences between"), std::string::npos) << r.out;

  const CtlResult j = RunCtl("--json diff " + dir.File("a.mode") + " " + dir.File("b.mode"));
  EXPECT_EQ(j.status, 1);
  EXPECT_NE(j.out.find("\"equal\":false"), std::string::npos) << j.out;
  // In JSON the two sides are numbers under "a" and "b", in the order the files were given.
  EXPECT_NE(j.out.find("{\"kind\":\"param\",\"module\":1,\"param\":14,\"name\":\"Mic Vol\","
                       "\"a\":50,\"b\":40}"),
            std::string::npos)
      << j.out;
}

// Bands of every type the text carries, in a 32-band and a 7-band bank.
std::vector<uint8_t> ModeFileWithShapedBanks() {
  // Starts from the default file, so bands not set here keep their default values. The indexes
  // include the first and last band of each bank: 0 and 31 in bank 0, 0 and 6 in bank 2.
  std::vector<uint8_t> f = DefaultModeFile();
  PutBand(f, 0, 0, 0.0f, 30, 0.707f, 3);      // HP, Butterworth
  PutBand(f, 0, 1, -4.5f, 63, 4.25f, 1);      // PK
  PutBand(f, 0, 2, 3.0f, 120, 0.71f, 4);      // LS
  PutBand(f, 0, 30, -2.0f, 12000, 0.9f, 5);   // HS
  PutBand(f, 0, 31, 0.0f, 18000, 1.2f, 2);    // LP with its own Q
  // Type 0 is off, but gain, frequency and Q stay in the record. The text form must carry them
  // too, as "OFF PK Fc 200 Hz ...", or the round trip would lose them.
  PutBand(f, 2, 0, 1.5f, 200, 1.0f, 0);       // switched off
  PutBand(f, 2, 6, -15.0f, 20000, 30.0f, 1);  // at the limits
  return f;
}

TEST(Scripting, EqExportThenImportGivesTheSameBandRecords) {
  TempDir dir;
  const std::vector<uint8_t> source = ModeFileWithShapedBanks();
  testing_support::WriteBytes(dir.File("a.mode"), source);
  testing_support::WriteBytes(dir.File("b.mode"), DefaultModeFile());
  // The bank can be given by index or by name; "echo-a" is bank 2. These are the two banks
  // ModeFileWithShapedBanks changes.
  for (const char* bank : {"0", "echo-a"}) {
    const CtlResult e = RunCtl(std::string("eq export ") + bank + " --from " + dir.File("a.mode") +
                               " --out " + dir.File("bank.txt"));
    ASSERT_EQ(e.status, 0) << e.out;
    const CtlResult i = RunCtl(std::string("eq import ") + bank + " " + dir.File("bank.txt") +
                               " --into " + dir.File("b.mode"));
    ASSERT_EQ(i.status, 0) << i.out;
  }
  const std::vector<uint8_t> result = ReadAllBytes(dir.File("b.mode"));
  ASSERT_EQ(result.size(), source.size());
  // b.mode began as the default file, so it can equal the source only if each import restored its
  // bank and left all other bytes alone.
  EXPECT_EQ(result, source);  // both banks came back; nothing else moved
  // bank.txt is used for both banks in turn, so it now holds the echo-a export. Filters count from
  // 1 in the text: Filter 1 is band 0, the one switched off.
  const std::string text = [&] {
    std::ifstream f(dir.File("bank.txt"));
    return std::string(std::istreambuf_iterator<char>(f), {});
  }();
  EXPECT_NE(text.find("Filter 1: OFF PK Fc 200 Hz Gain 1.5 dB Q 1.00\n"), std::string::npos)
      << text;
}

TEST(Scripting, EqImportClampsAndReports) {
  TempDir dir;
  testing_support::WriteBytes(dir.File("a.mode"), DefaultModeFile());
  // The temporary stream is closed at the end of this statement, so the text is on disk before
  // rb482ctl opens it.
  std::ofstream(dir.File("f.txt"))
      << "Filter Settings file\n"
         "Preamp: -6.0 dB\n"
         "Filter  1: ON  PK       Fc   25000 Hz  Gain  20.0 dB  Q 1.41\n"
         "Filter  2: ON  LSC      Fc   0.1 kHz  Gain 3.0 dB  Q 0.71\n"
         "Filter  3: ON  None\n";
  const CtlResult r =
      RunCtl("eq import echo-a " + dir.File("f.txt") + " --into " + dir.File("a.mode"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("rb482ctl: filter 1: frequency 25000 Hz clamped to 20000 Hz"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("rb482ctl: filter 1: gain 20 dB clamped to 15 dB"), std::string::npos);
  EXPECT_NE(r.out.find("rb482ctl: preamp -6 dB ignored"), std::string::npos);
  // Echo A has 7 bands and the text has 3 filter lines, "None" among them, so 7 - 3 = 4 bands are
  // set flat. Filter 1 accounts for both clamped values. The title is the one other line ignored,
  // as the preamp has its own message.
  EXPECT_NE(r.out.find("Echo A EQ: 3 filters imported, 4 bands set flat, 2 values clamped, 1 "
                       "other lines ignored"),
            std::string::npos)
      << r.out;
  // Reads the bands back from the file, so the limits are shown to be in the stored records and
  // not just in the messages.
  const std::vector<uint8_t> f = ReadAllBytes(dir.File("a.mode"));
  const BandRecord b0 = DecodeBandRecord(f.data() + kIdentitySize + BandRecordOffset(2, 0));
  const BandRecord b1 = DecodeBandRecord(f.data() + kIdentitySize + BandRecordOffset(2, 1));
  EXPECT_EQ(b0.freq, 20000.0f);
  EXPECT_EQ(b0.gain, 15.0f);
  // LSC is stored as type 4, the low shelf, and 0.1 kHz becomes 100 Hz.
  EXPECT_EQ(b1.type, 4);
  EXPECT_EQ(b1.freq, 100.0f);
}

TEST(Scripting, RefusedImportsLeaveTheBankAsItWas) {
  TempDir dir;
  const std::vector<uint8_t> before = ModeFileWithShapedBanks();
  testing_support::WriteBytes(dir.File("a.mode"), before);
  // Eight valid filters for a bank of seven, so only the eighth line can be refused.
  std::string too_many;
  for (int i = 1; i <= 8; ++i)
    too_many += "Filter " + std::to_string(i) + ": ON PK Fc 100 Hz Gain 1 dB Q 1\n";
  std::ofstream(dir.File("many.txt")) << too_many;
  // The first line is valid by itself. An import that wrote each band as it read it would have
  // changed the file before reaching the BP line.
  std::ofstream(dir.File("bp.txt")) << "Filter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\n"
                                       "Filter 2: ON BP Fc 300 Hz Q 2\n";
  struct Case {
    const char* file;
    const char* error;
  } const kCases[] = {
      {"many.txt", "line 8: more filters than the 7 bands of Echo A EQ; nothing was changed"},
      {"bp.txt", "line 2: a band cannot hold a filter of type BP; nothing was changed"},
  };
  // Both cases import into the same a.mode, so the second also relies on the first having left it
  // as it was.
  for (const Case& c : kCases) {
    const CtlResult r = RunCtl("eq import 2 " + dir.File(c.file) + " --into " + dir.File("a.mode"));
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_NE(r.out.find(c.error), std::string::npos) << r.out;
    // Compares the whole file and not just the bank, so a partial write anywhere in it shows.
    EXPECT_EQ(ReadAllBytes(dir.File("a.mode")), before) << c.file;
  }
}

// Gives each test its own simulated processor and a server on a port chosen at Start, with helpers
// to run a command against it and to count what it received. The server holds a reference to the
// processor; it is declared last and so destroyed first.
class ScriptingLive : public testing::Test {
 protected:
  void SetUp() override {
    processor = std::make_unique<sim::ProcessorSim>();
    server = std::make_unique<sim::SimTcpServer>(*processor);
    std::string error;
    ASSERT_TRUE(server->Start(0, error)) << error;
  }
  void TearDown() override { server->Stop(); }
  CtlResult Ctl(const std::string& args) {
    CtlResult r = RunCtl("--host=127.0.0.1:" + std::to_string(server->Port()) + " " + args);
    // The request log is read after the command returns, so this first waits, for up to 3 s, until
    // the server has no host connected.
    server->WaitForNoHost(std::chrono::milliseconds(3000));
    return r;
  }
  int Count(uint8_t cmd) const {
    int n = 0;
    // Counts over the whole log, which runs from SetUp or from the last ClearRequests, so after
    // several commands it gives their sum.
    for (const auto& p : processor->Requests()) n += !p.empty() && p[0] == cmd;
    return n;
  }
  std::unique_ptr<sim::ProcessorSim> processor;
  std::unique_ptr<sim::SimTcpServer> server;
};

TEST_F(ScriptingLive, MicLevelAboveTheMaximumIsLoweredAndSentWithoutTheFullRead) {
  // A settings message: the command byte 0x91 and 14 bytes of data. The indexes are written 1 + n
  // so that n is the position within the data.
  std::vector<uint8_t> settings(15, 0);
  settings[0] = 0x91;
  settings[1 + 5] = 80;  // maximum microphone volume
  settings[1 + 6] = 99;
  // Handed to the processor directly, not over TCP, so the maximum of 80 is in force before
  // rb482ctl connects.
  processor->Handle(settings);
  // Clears the message above from the log; what the checks below see comes from rb482ctl.
  processor->ClearRequests();
  // 90 is within the 0 to 99 the verb accepts, so it is not refused as an argument. The
  // processor's own maximum lowers it to 80, and the verb still succeeds.
  const CtlResult r = Ctl("volume mic 90");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("rb482ctl: Mic vol can't over max value!\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("mic level set to 80, its maximum (90 asked)\n"), std::string::npos);
  // The write is looked for anywhere in the log because other requests may surround it. Its bytes
  // are those of "volume mic 80" in the dry run table.
  bool sent = false;
  for (const auto& p : processor->Requests())
    sent = sent || HexBytes(p) == "09 00 01 0E 01 3F 4C CC CF";
  EXPECT_TRUE(sent);
  EXPECT_EQ(Count(0x30), 0);  // no block read
}

TEST_F(ScriptingLive, BatchChecksEveryLineThenRunsThemOverOneConnection) {
  TempDir dir;
  // The comment and the empty line are skipped, which leaves 4 verbs. --json stands on the gate
  // line and applies to that line alone: the replies before it stay plain text.
  std::ofstream(dir.File("ok.txt")) << "# one room\n"
                                       "volume music 40\n"
                                       "mute echo on\n"
                                       "\n"
                                       "get 4 34\n"
                                       "--json gate 20\n";
  const CtlResult r = Ctl("batch < " + dir.File("ok.txt"));
  EXPECT_EQ(r.status, 0) << r.out;
  // The whole output is compared, so the order counts as well. "get 4 34" must return the 40 that
  // the first line has just set, which shows that the read comes after the write.
  EXPECT_EQ(r.out,
            "music level set to 40\necho muted\n(4, 34) Music Vol = 40\n{\"gate\":20}\n"
            "batch: 4 verbs done\n");
  EXPECT_EQ(Count(0x8A), 1);  // one connection, one goodbye
  EXPECT_EQ(Count(0x62), 1);  // one read-back for the verb that needed it
  // The command set is asked for once before the first write, and again by the read-back.
  EXPECT_EQ(Count(0x7F), 2);

  // Every line is checked before anything is sent: a typo on line 2 leaves line 1 unsent,
  // and each bad line is named.
  processor->ClearRequests();
  std::ofstream(dir.File("bad.txt")) << "pitch 2\npitch 9\nset 'CH 1 delay' 500\nfrob\ngate 70\n";
  const CtlResult bad = Ctl("batch < " + dir.File("bad.txt"));
  EXPECT_EQ(bad.status, 2) << bad.out;
  EXPECT_EQ(bad.out,
            "rb482ctl: line 2: the pitch must be a whole number from -5 to 5: 9\n"
            "rb482ctl: line 3: CH 1 delay is 1.4 to 100 ms in steps of 0.1: 500\n"
            "rb482ctl: line 4: unknown verb: frob\n"
            "rb482ctl: 3 lines refused; nothing was run\n");
  // The log must be empty, not merely free of writes: the lines are checked before even the
  // command set is asked for.
  EXPECT_TRUE(processor->Requests().empty());

  // --check only checks: no processor is needed and nothing is sent.
  const CtlResult checked = RunCtl("batch --check < " + dir.File("ok.txt"));
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_EQ(checked.out, "batch: 4 lines checked, nothing sent\n");
  // A batch with bad lines gives the same status 2 whether it is only checked or meant to run.
  EXPECT_EQ(RunCtl("batch --check < " + dir.File("bad.txt")).status, 2);
}

TEST_F(ScriptingLive, StatusPrintsTheRecordAsJson) {
  const CtlResult r = Ctl("status --json");
  EXPECT_EQ(r.status, 0) << r.out;
  // Only the start is compared, which also fixes model and command_set as the first two keys; the
  // fields further on are looked for separately.
  EXPECT_EQ(r.out.rfind("{\"model\":\"RB482\",\"command_set\":23,", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\"mode\":\"M1\",\"input\":\"STEREO\",\"pitch\":0,\"meters\":["),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace rb482
