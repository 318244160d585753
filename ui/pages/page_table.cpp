#include "ui/pages/page_table.h"

#include "ui/app/ids.h"
#include "ui/input/efx_page.h"
#include "ui/input/music_page.h"
#include "ui/input/source_dialog.h"

namespace rb482 {

namespace {

// template, Chinese name, English name, sub-pages, equaliser, category, factory (none yet:
// the placeholder names the editor).
std::vector<PageDescriptor> Pages() {
  using C = PageCategory;
  return {
      {kTplMusic, "话筒与音乐", "Music and microphone", 3, true, C::kInput,
       [](AppContext& ctx, int sub, QWidget* parent) -> EditorPage* {
         return new MusicPage(ctx, sub, parent);
       }},
      {kTplEfx, "效果均衡", "Effects equaliser", 4, true, C::kInput,
       [](AppContext& ctx, int sub, QWidget* parent) -> EditorPage* {
         return new EfxPage(ctx, sub, parent);
       }},
      {kTplOutput, "输出通道", "Output channel", 8, true, C::kOutput, nullptr},
      {kTplDelay, "延时调节", "Delay", 1, false, C::kOutput, nullptr},
      {kTplComp, "输出压限", "Compressor", 1, false, C::kOutput, nullptr},
      {kTplSurround, "声场定位", "Surround and location", 1, false, C::kOutput, nullptr},
      {kTplRecord, "录音输出", "Record output", 1, true, C::kOutput, nullptr},
  };
}

// command id, factory of the modeless dialog it opens.
std::vector<DialogDescriptor> Dialogs() {
  return {
      {kCmdInputSource,
       [](AppContext& ctx, QWidget* parent) -> QWidget* {
         return new SourceSettingsDialog(ctx, parent);
       }},
  };
}

}  // namespace

const PageTable& EditorPageTable() {
  static const PageTable kTable(Pages(), Dialogs());
  return kTable;
}

}  // namespace rb482
