// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/remote/remote_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/link/device.h"
#include "core/link/dispatcher.h"
#include "core/link/recording_transport.h"
#include "core/link/recording_view.h"
#include "core/model/texts.h"
#include "support/linked_device.h"
#include "support/temp_dir.h"

namespace rb482 {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Tests the remote control's 30-byte key table: learning a key, sending the table to the
// processor, and loading and saving it as a file. The Remote fixture combines a device on
// recording transports with a temporary folder, so a test sets dev.remote, calls one operation and
// looks at the bytes sent, the popups and boxes shown, and the files left behind. Pattern fills
// the table with rising values from a chosen base, which makes a byte that moved or changed stand
// out.
RemoteData Pattern(uint8_t base) {
  RemoteData r;
  for (size_t i = 0; i < r.size(); ++i) r[i] = uint8_t(base + i);
  return r;
}

// Inheriting the linked device lets the tests use dev, view, link and Sent() by their bare names.
class Remote : public testing::Test, protected testing_support::LinkedDevice {
 protected:
  TempDir dir;
};

TEST(RemoteTexts, LearningTextsInBothLanguages) {
  EXPECT_EQ(LearnKeyText(kEnglish, 7), "Learning key:Rgith");
  EXPECT_EQ(LearnKeyText(kChinese, 7), "您正在学习的键：向右选择");
  EXPECT_EQ(LearnKeyText(kEnglish, 1), "Learning key:Power");
  EXPECT_EQ(LearnKeyText(kEnglish, 25), "Learning key:Down tone");
  // Keys run from 1 to 25; the first number past the end gives an empty text.
  EXPECT_EQ(LearnKeyText(kEnglish, 26), "");
  EXPECT_EQ(LearnedCodeText(0x0A), "0A");
  EXPECT_STREQ(LearnClosingText(kEnglish), "Window will be closed!");
}

TEST_F(Remote, LearnStartsOnlyValidFunctionsAndAbandonReleasesTheLink) {
  EXPECT_TRUE(StartLearnKey(dev, 7));
  EXPECT_FALSE(StartLearnKey(dev, 0));
  EXPECT_FALSE(StartLearnKey(dev, 26));
  // The ack starts out signalled. Unless that signal is taken first, the Wait after AbandonLearn
  // would succeed even if abandoning had released nobody.
  ASSERT_TRUE(dev.link.ack.Wait(std::chrono::milliseconds(0)));  // take the initial signal
  AbandonLearn(dev);
  EXPECT_TRUE(dev.link.ack.Wait(std::chrono::milliseconds(0)));  // a waiting sender is let go
  // The two refused calls left no bytes: only the start for key 7 and the abandon went out.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"60 07", "61"}));
}

TEST_F(Remote, LearnedKeyAnswerStoresTheCodeAndTellsTheView) {
  dev.remote = Pattern(0x10);
  // After the command byte 60 come the value stored at index 0, the key number and the learned
  // code. So index 7 becomes A5, while index 8 keeps its pattern value, 0x10 + 8 = 0x18.
  const std::vector<uint8_t> answer = {0x02, 0x60, 0x01, 0x07, 0xA5};
  DispatchPayload(dev, answer, 61);
  EXPECT_EQ(dev.remote[0], 0x01);
  EXPECT_EQ(dev.remote[7], 0xA5);
  EXPECT_EQ(dev.remote[8], 0x18);
  ASSERT_EQ(view.Messages().size(), 1u);
  // The message is sent and not posted, so the view has handled it before the dispatcher goes on.
  EXPECT_TRUE(view.Messages()[0].sent);
  EXPECT_EQ(view.Messages()[0].msg, kMsgLearnedKey);
  EXPECT_EQ(view.Messages()[0].wparam, 0xA5);
}

TEST_F(Remote, ApplySendsAllThirtyBytes) {
  dev.remote = Pattern(0);
  ApplyRemote(dev);
  EXPECT_EQ(Sent(), std::vector<std::string>{
                        "63 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 "
                        "16 17 18 19 1A 1B 1C 1D"});
  ASSERT_EQ(view.Infos().size(), 1u);
  EXPECT_EQ(view.Infos()[0].text, "Save successed !");
  EXPECT_EQ(view.Infos()[0].milliseconds, 1100);
}

TEST_F(Remote, ApplyWithoutAProcessorSaysSoInsteadOfSuccess) {
  // A missing connection is checked before sending: nothing goes out and the popup asks for a
  // device.
  dev.link.connected = false;
  EXPECT_FALSE(ApplyRemote(dev));
  EXPECT_TRUE(Sent().empty());
  ASSERT_EQ(view.Infos().size(), 1u);
  EXPECT_EQ(view.Infos()[0].text, "Please connect device!");
}

TEST_F(Remote, ApplyOnTheNetworkCarriesTheChannelByte) {
  RecordingTransport net(true);
  dev.link.transport = &net;
  dev.link.network_mode = true;
  dev.link.synchronised = false;
  ApplyRemote(dev);
  ASSERT_EQ(net.Sent().size(), 1u);
  // Channel byte, command byte and the 30 data bytes: 1 + 1 + 30 = 32.
  EXPECT_EQ(net.Sent()[0].bytes.size(), 32u);
  EXPECT_EQ(HexBytes(std::span(net.Sent()[0].bytes).first(3)), "81 63 00");
  EXPECT_EQ(net.Sent()[0].kind, SendKind::kSync);
}

struct ExtensionCase {
  const char* chosen;
  const char* used;
};

class RemoteExtension : public testing::TestWithParam<ExtensionCase> {};

TEST_P(RemoteExtension, IsReplacedByRemo) {
  EXPECT_EQ(WithRemoteExtension(GetParam().chosen), GetParam().used);
}

// Only a dot in the file name itself starts an extension, so "/a.b/keys" gets one added. Of
// several dots the last one counts: "k.x.y" becomes "k.x.remo".
INSTANTIATE_TEST_SUITE_P(Paths, RemoteExtension,
                         testing::Values(ExtensionCase{"/a/keys.remo", "/a/keys.remo"},
                                         ExtensionCase{"/a/keys.txt", "/a/keys.remo"},
                                         ExtensionCase{"/a/keys", "/a/keys.remo"},
                                         ExtensionCase{"/a.b/keys", "/a.b/keys.remo"},
                                         ExtensionCase{"/a/k.x.y", "/a/k.x.remo"}));

// Remote already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class RemoteFileSize : public Remote, public testing::WithParamInterface<size_t> {};

// A remote file is exactly the 30 bytes: any other size is refused and nothing is sent.
TEST_P(RemoteFileSize, OnlyThirtyBytesAreLoaded) {
  const size_t n = GetParam();
  std::vector<uint8_t> file(n);
  // File bytes count up from C0 and the table from 10, so they differ at each index and even a
  // partly loaded file would show.
  for (size_t i = 0; i < n; ++i) file[i] = uint8_t(0xC0 + i);
  WriteBytes(dir.File("k.remo"), file);
  dev.remote = Pattern(0x10);
  const bool loads = n == kRemoteSize;
  EXPECT_EQ(LoadRemoteFile(dev, dir.File("k.remo")), loads);
  for (size_t i = 0; i < kRemoteSize; ++i)
    EXPECT_EQ(dev.remote[i], loads ? uint8_t(0xC0 + i) : uint8_t(0x10 + i)) << i;
  ASSERT_EQ(link.Sent().size(), loads ? 1u : 0u);
  if (loads) {
    // The command byte and the 30 bytes: a loaded file is sent to the processor straight away.
    EXPECT_EQ(link.Sent()[0].bytes.size(), 31u);
  }
  EXPECT_EQ(view.Infos().back().text,
            loads ? "Remote file loaded" : "Loading the remote file failed");
}

// 29 and 31 are the sizes next to the valid one, and 0 covers an empty file.
INSTANTIATE_TEST_SUITE_P(Sizes, RemoteFileSize, testing::Values(0, 1, 16, 29, 30, 31, 100));

TEST_F(Remote, LoadingAMissingFileChangesNothing) {
  dev.remote = Pattern(0x10);
  EXPECT_FALSE(LoadRemoteFile(dev, dir.File("none.remo")));
  EXPECT_EQ(dev.remote, Pattern(0x10));
  EXPECT_TRUE(Sent().empty());
  ASSERT_EQ(view.Infos().size(), 1u);
  EXPECT_EQ(view.Infos()[0].text, "Loading the remote file failed");
  // A missing file is told by the popup alone, without a box that has to be answered.
  EXPECT_TRUE(view.Boxes().empty());
}

TEST_F(Remote, FilesWhileDisconnectedAreRefusedBeforeAnyFileIsTouched) {
  dev.link.connected = false;
  EXPECT_FALSE(RequireRemoteConnection(dev));
  EXPECT_FALSE(SaveRemoteFile(dev, dir.File("k.remo")));
  EXPECT_FALSE(LoadRemoteFile(dev, dir.File("k.remo")));
  // One popup for each of the three calls. The empty folder below shows that the save stopped
  // before it created a file.
  ASSERT_EQ(view.Infos().size(), 3u);
  EXPECT_EQ(view.Infos()[0].text, "Connect the processor first!");
  EXPECT_EQ(view.Infos()[0].milliseconds, 1100);
  EXPECT_TRUE(dir.Names().empty());
}

TEST_F(Remote, SaveWritesExactlyThirtyBytesUnderTheRemoExtension) {
  dev.remote = Pattern(0x40);
  EXPECT_TRUE(SaveRemoteFile(dev, dir.File("keys.txt")));
  // The typed ".txt" is replaced before writing, so no file of that name appears beside the saved
  // one.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"keys.remo"});
  const std::vector<uint8_t> f = ReadBytes(dir.File("keys.remo"));
  EXPECT_EQ(f, std::vector<uint8_t>(dev.remote.begin(), dev.remote.end()));
  EXPECT_EQ(view.Infos().back().text, "Remote file saved");
}

// A typed name that the extension turned into an existing file's name: replaced only on a
// yes. A typed name that is already the file's (the file dialog asked) is not asked again.
TEST_F(Remote, SaveAsksBeforeReplacingAFileTheExtensionNamed) {
  // Ten bytes of 77 cannot be mistaken for a saved table, either by length or by content.
  const std::vector<uint8_t> old(10, 0x77);
  WriteBytes(dir.File("keys.remo"), old);
  dev.remote = Pattern(0x40);
  const std::vector<uint8_t> now(dev.remote.begin(), dev.remote.end());
  const struct {
    const char* typed;
    std::vector<BoxAnswer> answers;
    bool saved;
    size_t boxes;
  } cases[] = {{"keys.txt", {BoxAnswer::kNo}, false, 1},
               {"keys", {BoxAnswer::kNo}, false, 1},
               {"keys.txt", {BoxAnswer::kYes}, true, 1},
               {"keys.remo", {}, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // An earlier case may have replaced the file, so the old content is put back before each one.
    WriteBytes(dir.File("keys.remo"), old);
    // The view keeps its boxes across the cases, so only the difference tells how many this case
    // showed.
    const size_t before = view.Boxes().size();
    // The answer has to be queued before the save, which asks its question from within the call.
    for (BoxAnswer a : c.answers) view.QueueAnswer(a);
    EXPECT_EQ(SaveRemoteFile(dev, dir.File(c.typed)), c.saved);
    ASSERT_EQ(view.Boxes().size() - before, c.boxes);
    if (c.boxes) {
      EXPECT_EQ(view.Boxes().back().buttons, BoxButtons::kYesNo);
      EXPECT_NE(view.Boxes().back().text.find("keys.remo"), std::string::npos);
    }
    EXPECT_EQ(ReadBytes(dir.File("keys.remo")), c.saved ? now : old);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"keys.remo"});
  }
}

TEST_F(Remote, FailedSaveWarnsThenShowsTheFailurePopup) {
  // The folder "none" is never created, so opening the file fails with error 2, no such file or
  // directory. The path already ends in ".remo" and is therefore shown unchanged in the text.
  const std::string path = dir.File("none/keys.remo");
  EXPECT_FALSE(SaveRemoteFile(dev, path));
  ASSERT_EQ(view.Boxes().size(), 1u);
  EXPECT_EQ(view.Boxes()[0].caption, "Can't write to file");
  EXPECT_EQ(view.Boxes()[0].text,
            "Errcode=2,Can't write to file:\n" + path + "\nThe folder does not exist.");
  // The box explains the cause; the popup that follows says that the save as a whole failed.
  EXPECT_EQ(view.Infos().back().text, "Saving the remote file failed");
}

}  // namespace
}  // namespace rb482
