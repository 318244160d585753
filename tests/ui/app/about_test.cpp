// SPDX-License-Identifier: GPL-3.0-or-later
// The information box of the about command: the device information while a processor is
// connected, nothing of it otherwise.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>

#include "support/frame_fixture.h"
#include "ui/app/about_dlg.h"
#include "ui/app/ids.h"

namespace rb482::test {
namespace {

class AboutBox : public FrameFixture {
 protected:
  // Runs the about command and reads the box while it is open.
  std::vector<QString> Texts() {
    std::vector<QString> texts;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box) return;
      for (int id : {kIdAboutModule, kIdAboutMcu, kIdAboutDsp, kIdAboutChips}) {
        auto* l = FindCtrl<QLabel>(box, id);
        texts.push_back(l && l->isVisible() ? l->text() : QString());
      }
      box->close();
    });
    frame_->OnCommand(kCmdAbout);
    return texts;
  }
};

TEST_F(AboutBox, DeviceInformationOnlyWhileConnected) {
  MakeFrame(true);
  {
    std::lock_guard lk(dev_.model_mutex);
    dev_.identity.SetModelName("RB482");
    dev_.status[16] = 2;  // microphone converter PCM4202
    dev_.status[20] = 4;  // CH1/2 PCM1794
  }
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "Module:RB482");
  EXPECT_TRUE(texts[1].startsWith("MCU Ver:")) << texts[1].toStdString();
  EXPECT_TRUE(texts[2].startsWith("DSP Ver:"));
  EXPECT_TRUE(texts[3].startsWith("MIC:PCM4202\nMusic:")) << texts[3].toStdString();
  EXPECT_TRUE(texts[3].contains("CH12:PCM1794\n"));

  dev_.link.connected = false;
  for (const QString& t : Texts()) EXPECT_TRUE(t.isEmpty()) << t.toStdString();
}

}  // namespace
}  // namespace rb482::test
