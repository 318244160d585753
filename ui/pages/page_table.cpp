// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pages/page_table.h"

#include "core/modes/machine_modes.h"
#include "ui/app/ids.h"
#include "ui/input/efx_page.h"
#include "ui/input/music_page.h"
#include "ui/input/source_dialog.h"
#include "ui/output/comp_page.h"
#include "ui/output/delay_page.h"
#include "ui/output/features_dlg.h"
#include "ui/output/output_page.h"
#include "ui/output/record_page.h"
#include "ui/output/surround_page.h"
#include "ui/plugs/plug_dlg.h"
#include "ui/remote/remote_dlg.h"
#include "ui/settings/ip_dlg.h"
#include "ui/settings/set_dlg.h"

namespace rb482 {

namespace {

// template, Chinese name, English name, sub-pages, equaliser, category, factory (none: the
// placeholder names the editor).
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
      {kTplOutput, "输出通道", "Output channel", 8, true, C::kOutput,
       [](AppContext& ctx, int sub, QWidget* parent) -> EditorPage* {
         return new OutputPage(ctx, sub, parent);
       }},
      {kTplDelay, "延时调节", "Delay", 1, false, C::kOutput,
       [](AppContext& ctx, int, QWidget* parent) -> EditorPage* {
         return new DelayPage(ctx, parent);
       }},
      {kTplComp, "输出压限", "Compressor", 1, false, C::kOutput,
       [](AppContext& ctx, int, QWidget* parent) -> EditorPage* {
         return new CompPage(ctx, parent);
       }},
      {kTplSurround, "声场定位", "Surround and location", 1, false, C::kOutput,
       [](AppContext& c, int, QWidget* p) -> EditorPage* { return new SurroundPage(c, p); }},
      {kTplRecord, "录音输出", "Record output", 1, true, C::kOutput,
       [](AppContext& c, int, QWidget* p) -> EditorPage* { return new RecordPage(c, p); }},
  };
}

// command id, factory of the modeless dialog it opens.
std::vector<DialogDescriptor> Dialogs() {
  return {
      {kCmdInputSource,
       [](AppContext& ctx, QWidget* parent) -> QWidget* {
         return new SourceSettingsDialog(ctx, parent);
       }},
      {kCmdFeatures, [](AppContext& c, QWidget* p) -> QWidget* { return new FeaturesDlg(c, p); }},
      {kCmdConnectIp, [](AppContext& c, QWidget* p) { return new DialogIP(c, p); }},
      // The remote dialog opens only while a processor is connected; it is made anew each
      // time (it keeps nothing of its own), so the check runs at every opening.
      {kCmdRemote,
       [](AppContext& c, QWidget* p) -> QWidget* {
         if (!RequireConnection(c.dev)) return nullptr;
         auto* d = new RemoteDlg(c, p);
         d->setAttribute(Qt::WA_DeleteOnClose);
         return d;
       }},
      // The smart plug dialog: the tab button beside "Remote control" opens it.
      {kCmdSmartPlug, [](AppContext& c, QWidget* p) -> QWidget* { return new PlugDlg(c, p); }},
      // Opened by its ribbon button and by releasing F7: the row is keyed by the template.
      {kTplMachineSet, [](AppContext& c, QWidget* p) { return new SetDlg(c, p); }},
  };
}

}  // namespace

const PageTable& EditorPageTable() {
  static const PageTable kTable(Pages(), Dialogs());
  return kTable;
}

}  // namespace rb482
