#include "ui/app/placeholder_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/app/ids.h"
#include "ui/app/main_view.h"

namespace rb482 {

namespace {

struct PageButton {
  int id;
  const char* text;  // the template's text; the language tables replace it
};

// Output pages: eight outputs (note CH 5 / CH 6 are not in index order), then the
// location, record and compressor pages.
constexpr PageButton kOutputButtons[] = {
    {1069, "CH 1"},     {1072, "CH 2"},   {1070, "CH 3"}, {1071, "CH 4"},
    {1077, "CH 5"},     {1076, "CH 6"},   {1078, "CH 7"}, {1079, "CH 8"},
    {1073, "Location"}, {1074, "Record"}, {1075, "Comp"},
};

constexpr PageButton kMusicButtons[] = {{1068, "Mic CH A"}, {1069, "Mic CH B"}, {1070, "Music"}};

bool IsOutputFamily(int tpl) {
  return tpl == kTplOutput || tpl == kTplDelay || tpl == kTplSurround || tpl == kTplComp ||
         tpl == kTplRecord;
}

}  // namespace

bool OutputPageButtonTarget(int id, int& tpl, int& sub) {
  static constexpr int kOutputOfButton[] = {0, 2, 3, 1, 5, 4, 6, 7};  // 1069 .. 1076 .. 1079
  sub = 0;
  switch (id) {
    case 1069:
    case 1070:
    case 1071:
    case 1072:
      tpl = kTplOutput;
      sub = kOutputOfButton[id - 1069];
      return true;
    case 1076:
      tpl = kTplOutput;
      sub = 4;
      return true;
    case 1077:
      tpl = kTplOutput;
      sub = 5;
      return true;
    case 1078:
    case 1079:
      tpl = kTplOutput;
      sub = id - 1078 + 6;
      return true;
    case 1073:
      tpl = kTplSurround;
      return true;
    case 1074:
      tpl = kTplRecord;
      return true;
    case 1075:
      tpl = kTplComp;
      return true;
    default:
      return false;
  }
}

PlaceholderPage::PlaceholderPage(AppContext& ctx, int template_id, int sub, QWidget* parent)
    : EditorPage(ctx, template_id, parent) {
  sub_ = sub;
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(24, 16, 24, 16);
  AddPageButtons();
  heading_ = new QLabel(this);
  heading_->setObjectName(QStringLiteral("placeholderHeading"));
  QFont f = heading_->font();
  f.setPointSize(f.pointSize() + 6);
  f.setBold(true);
  heading_->setFont(f);
  note_ = new QLabel(this);
  note_->setStyleSheet(QStringLiteral("color: rgb(90, 90, 90)"));
  lay->addStretch(1);
  lay->addWidget(heading_, 0, Qt::AlignHCenter);
  lay->addWidget(note_, 0, Qt::AlignHCenter);
  lay->addStretch(2);
  ctx_.lang.Apply(this, template_id);
  RetranslateCode();
}

void PlaceholderPage::AddPageButtons() {
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  const PageButton* begin = nullptr;
  const PageButton* end = nullptr;
  if (IsOutputFamily(Template())) {
    begin = std::begin(kOutputButtons);
    end = std::end(kOutputButtons);
  } else if (Template() == kTplMusic) {
    begin = std::begin(kMusicButtons);
    end = std::end(kMusicButtons);
  }
  for (const PageButton* b = begin; b != end; ++b) {
    auto* btn = new QPushButton(QString::fromUtf8(b->text), this);
    SetCtrlId(btn, b->id);
    btn->setMinimumWidth(78);
    QFont f = btn->font();
    f.setFamily(QStringLiteral("宋体"));
    f.setPixelSize(12);
    btn->setFont(f);
    const int id = b->id;
    connect(btn, &QPushButton::clicked, this, [this, id] {
      if (!ctx_.view) return;
      if (Template() == kTplMusic) {
        ctx_.view->ShowEditorPage(kTplMusic, id - 1068);
        return;
      }
      int tpl = 0, sub = 0;
      if (OutputPageButtonTarget(id, tpl, sub)) ctx_.view->ShowEditorPage(tpl, sub);
    });
    row->addWidget(btn);
  }
  row->addStretch(1);
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void PlaceholderPage::SetSubPage(int sub) {
  EditorPage::SetSubPage(sub);
  RetranslateCode();
}

bool PlaceholderPage::HasEq() const {
  const int t = Template();
  return t == kTplMusic || t == kTplOutput || t == kTplEfx || t == kTplRecord;
}

QString PlaceholderPage::Heading() const {
  const int lang = ctx_.Lang();
  QString s = QStringLiteral("%1 (%2)").arg(EditorName(lang, Template())).arg(Template());
  if (Template() == kTplMusic || Template() == kTplOutput || Template() == kTplEfx) {
    s += Tq(lang, " — 第%1页", " — page %1").arg(sub_ + 1);
  }
  return s;
}

void PlaceholderPage::RetranslateCode() {
  heading_->setText(Heading());
  note_->setText(
      ctx_.T("此编辑页将在后续版本中提供。", "This editor page comes in a later version."));
}

}  // namespace rb482
