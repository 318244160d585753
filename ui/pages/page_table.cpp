#include "ui/pages/page_table.h"

#include "ui/app/ids.h"

namespace rb482 {

namespace {

// template, Chinese name, English name, sub-pages, equaliser, category, factory (none yet:
// the placeholder names the editor).
std::vector<PageDescriptor> Pages() {
  using C = PageCategory;
  return {
      {kTplMusic, "话筒与音乐", "Music and microphone", 3, true, C::kInput, nullptr},
      {kTplEfx, "效果均衡", "Effects equaliser", 4, true, C::kInput, nullptr},
      {kTplOutput, "输出通道", "Output channel", 8, true, C::kOutput, nullptr},
      {kTplDelay, "延时调节", "Delay", 1, false, C::kOutput, nullptr},
      {kTplComp, "输出压限", "Compressor", 1, false, C::kOutput, nullptr},
      {kTplSurround, "声场定位", "Surround and location", 1, false, C::kOutput, nullptr},
      {kTplRecord, "录音输出", "Record output", 1, true, C::kOutput, nullptr},
  };
}

// command id, factory of the modeless dialog it opens.
std::vector<DialogDescriptor> Dialogs() { return {}; }

}  // namespace

const PageTable& EditorPageTable() {
  static const PageTable kTable(Pages(), Dialogs());
  return kTable;
}

}  // namespace rb482
