#include "ui/app/editor_page.h"

#include <QEvent>
#include <QPainter>

#include "ui/app/ids.h"
#include "ui/app/placeholder_page.h"

namespace rb482 {

EditorPage::EditorPage(AppContext& ctx, int template_id, QWidget* parent)
    : QWidget(parent), ctx_(ctx), template_(template_id) {
  SetTemplateId(this, template_id);
}

void EditorPage::changeEvent(QEvent* ev) {
  if (ev->type() == QEvent::LanguageChange) RetranslateCode();
  QWidget::changeEvent(ev);
}

void EditorPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(kPageBackground[0], kPageBackground[1], kPageBackground[2]));
}

EditorPage* PageRegistry::Create(AppContext& ctx, int template_id, int sub, QWidget* parent) const {
  EditorPage* page = nullptr;
  const auto it = factories_.find(template_id);
  if (it != factories_.end()) page = it->second(ctx, sub, parent);
  if (!page) page = new PlaceholderPage(ctx, template_id, sub, parent);
  return page;
}

QString EditorName(int lang, int template_id) {
  switch (template_id) {
    case kTplMusic:
      return Tq(lang, "话筒与音乐", "Music and microphone");
    case kTplDelay:
      return Tq(lang, "延时调节", "Delay");
    case kTplSurround:
      return Tq(lang, "声场定位", "Surround and location");
    case kTplComp:
      return Tq(lang, "输出压限", "Compressor");
    case kTplOutput:
      return Tq(lang, "输出通道", "Output channel");
    case kTplEfx:
      return Tq(lang, "效果均衡", "Effects equaliser");
    case kTplRecord:
      return Tq(lang, "录音输出", "Record output");
    default:
      return Tq(lang, "编辑页", "Editor");
  }
}

}  // namespace rb482
