// SPDX-License-Identifier: GPL-3.0-or-later
// The input pages over a real TCP link to the simulated processor: what the user changes
// on the music page, the effects page and the source settings window ends up, byte for
// byte, in the processor's memory.
#include <QTemporaryDir>

#include "core/model/byte_order.h"
#include "input_fixture.h"
#include "support/loopback.h"
#include "ui/app/message_hub.h"
#include "ui/input/source_dialog.h"
#include "ui/pages/page_table.h"

namespace rb482::test {
namespace {

using e2e::Loopback;

struct SimPages : Loopback {
  SimPages() {
    BuildDefaultBlock(dev.param);
    DecodeDeviceBlock(dev.param);
    dev.language = kEnglish;
    settings = std::make_unique<AppSettings>(dir.path() + "/profile.ini");
    lang.SetFolder(dir.path());
    lang.Load(kEnglish);
    ctx = std::make_unique<AppContext>(AppContext{dev, *settings, lang, EditorPageTable(), hub});
  }
  // The 4-byte word of (module, param) in the processor's block.
  uint32_t SimWord(uint8_t module, uint8_t param) const {
    const auto block = sim.Block();
    return LoadBe32(block.data() + FindDspRecord(module, param)->address + 3);
  }
  uint32_t HostWord(uint8_t module, uint8_t param) const {
    return RecordWord(dev.param, module, param);
  }
  QTemporaryDir dir;
  std::unique_ptr<AppSettings> settings;
  LanguageTables lang;
  MessageHub hub;
  std::unique_ptr<AppContext> ctx;
};

TEST(InputPagesOnTheSimulator, ChangesLandInTheProcessorsMemory) {
  SimPages h;
  ASSERT_EQ(h.Connect(), 1);
  sim::ProcessorSim& sim = h.sim;
  sim.ClearRequests();
  {
    MusicPage page(*h.ctx, kModeMicB, nullptr);
    page.VolumeSlider(0)->UserSetPos(42);
    page.ChooseRow(kRowShiftFrequency);
    page.ValueSlider()->UserSetPos(2);
    page.ChooseRow(kRowEchoTime);
    page.ValueSlider()->UserSetPos(200);
    page.RouteRadio(1, false)->click();
  }
  {
    EfxPage page(*h.ctx, 2, nullptr);
    page.ResetEq();  // "Echo A EQ" to its defaults: seven sections and seven records
  }
  {
    SourceSettingsDialog dlg(*h.ctx, nullptr);
    dlg.Slider(9)->UserSetPos(80);
    dlg.Radio(8)->setChecked(true);
  }
  // The network write queue may still be sending the last ones.
  ASSERT_TRUE(e2e::WaitFor([&] {
    const auto r = h.Requests();
    return !r.empty() && r.back() == "09 00 04 2D 01 00 00 00 08";
  }));
  const std::vector<std::string> want = {
      "09 00 01 04 01 3E D7 0A 40",  // microphone 1 volume 42
      "09 00 01 65 01 00 00 00 00",  // channel B shift on ...
      "09 00 01 63 01 39 89 42 1E",  // ... 2 Hz step ...
      "09 00 01 64 01 00 00 12 C0",  // ... and 4800 samples of delay
      "09 00 02 19 01 00 00 25 80",  // channel B echo time 200 ms = 9600 samples
      "09 00 01 34 01 00 00 00 00",  // microphone 2 to CH B
      "09 00 01 60 01 3F 80 00 01",
  };
  const auto req = h.Requests();
  ASSERT_GE(req.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(req.begin(), req.begin() + long(want.size())), want);
  int sections = 0, records = 0;
  for (const std::string& r : req) {
    sections += r.rfind("09 00 02 0", 0) == 0 && r.substr(12, 2) == "05";
    records += r.rfind("85 01 C", 0) == 0 || r.rfind("85 01 D", 0) == 0 ||
               r.rfind("85 01 E", 0) == 0 || r.rfind("85 01 F", 0) == 0 ||
               r.rfind("85 02 0", 0) == 0;
  }
  EXPECT_EQ(sections, 7);
  EXPECT_EQ(records, 7);
  EXPECT_EQ(req.back(), "09 00 04 2D 01 00 00 00 08");
  EXPECT_EQ(req[req.size() - 2], "09 00 04 37 01 3F 4C CC CF");

  // The processor's memory now holds what the host holds.
  for (auto [m, p] : std::initializer_list<std::pair<uint8_t, uint8_t>>{
           {1, 4}, {1, 99}, {1, 100}, {1, 101}, {2, 25}, {1, 52}, {1, 96}, {4, 45}, {4, 55}}) {
    EXPECT_EQ(h.SimWord(m, p), h.HostWord(m, p)) << int(m) << "," << int(p);
  }
  EXPECT_EQ(h.SimWord(4, 45), 8u);
  const auto block = sim.Block();
  // "Echo A EQ" band 0 reset to 50 Hz peaking: its record at 448.
  EXPECT_EQ(LoadBe16(block.data() + 448 + 2), 50);
  EXPECT_TRUE(
      std::equal(block.begin() + 448, block.begin() + 448 + 49, h.dev.param.image.begin() + 448));
}

}  // namespace
}  // namespace rb482::test
