// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/push_preview.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/catalogue/param_catalogue.h"
#include "ui/app/language.h"
#include "ui/base/text_label.h"

namespace rb482 {

// Puts block differences into words and shows them in a dialog. DifferenceTexts passes each one
// through Worded and then DescribeDifference, which gets CatalogueParamName as its source of
// names. The dialog fills its summary and list from the same differences and sends nothing itself:
// its buttons only end it with accept or reject, and the caller acts on that result.
std::string CatalogueParamName(uint8_t module, uint8_t param, int lang) {
  const ParamEntry* e = FindParam(module, param);
  if (e == nullptr) return {};
  return lang == kEnglish ? e->en : e->zh;
}

namespace {

// A switch reads as the word its check box stands for, not as the number it stores (a
// bypass stores 1 for off, a mute 0 for on).
Difference Worded(const Difference& x, int lang) {
  if (x.kind != DiffKind::kParam || !x.numeric) return x;
  const ParamEntry* e = FindParam(x.module, x.param);
  if (e == nullptr || e->kind != ParamKind::kSwitch) return x;
  auto word = [&](double v, const std::string& shown) {
    // The catalogue decides which number means on: with on_value 0 and off_value 1, a stored 1
    // reads "OFF". A value equal to neither keeps the text it came with.
    if (v == e->on_value) return Tq(lang, "开", "ON").toStdString();
    if (v == e->off_value) return Tq(lang, "关", "OFF").toStdString();
    return shown;
  };
  Difference w = x;
  w.a = word(x.na, x.a);
  w.b = word(x.nb, x.b);
  return w;
}

}  // namespace

QStringList DifferenceTexts(const std::vector<Difference>& d, int lang) {
  QStringList out, raw;
  for (const Difference& x : d) {
    // Two lists keep the incoming order within each group, while raw entries end up after the
    // others.
    const QString t =
        QString::fromStdString(DescribeDifference(Worded(x, lang), lang, &CatalogueParamName));
    (x.raw ? raw : out) << t;
  }
  return out + raw;
}

PushPreview::PushPreview(int lang, const QString& title, const std::vector<Difference>& d,
                         bool sending, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("pushPreview"));
  setWindowTitle(title);
  setAccessibleName(title);
  auto* lay = new QVBoxLayout(this);
  const size_t meaning = MeaningCount(d);
  summary_ = new TextLabel(this);
  summary_->setWordWrap(true);
  if (d.empty()) {
    summary_->setText(Tq(lang, "设备与文档相同。", "The processor and the document are the same."));
  } else {
    // With 5 differences of which MeaningCount gives 3, this reads "3 difference(s), and 2 in raw
    // bytes only". The size test keeps the unsigned subtraction to cases with a remainder;
    // otherwise an empty string fills the second place.
    summary_->setText(Tq(lang, "%1 处不同%2", "%1 difference(s)%2")
                          .arg(meaning)
                          .arg(d.size() > meaning ? Tq(lang, "，另有 %1 处仅原始字节不同",
                                                       ", and %1 in raw bytes only")
                                                        .arg(d.size() - meaning)
                                                  : QString()));
  }
  lay->addWidget(summary_);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("pushPreviewList"));
  list_->setAccessibleName(Tq(lang, "不同之处", "Differences"));
  list_->addItems(DifferenceTexts(d, lang));
  list_->setMinimumSize(520, 260);
  lay->addWidget(list_, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  send_ = new QPushButton(Tq(lang, "发送", "Send"), this);
  send_->setObjectName(QStringLiteral("pushPreviewSend"));
  send_->setAccessibleName(send_->text());
  // Send shows only for a push that has something to send; a compare or an empty list leaves just
  // the closing button.
  send_->setVisible(sending && !d.empty());
  send_->setDefault(true);
  cancel_ = new QPushButton(sending ? Tq(lang, "取消", "Cancel") : Tq(lang, "关闭", "Close"), this);
  cancel_->setObjectName(QStringLiteral("pushPreviewCancel"));
  cancel_->setAccessibleName(cancel_->text());
  row->addWidget(send_);
  row->addWidget(cancel_);
  lay->addLayout(row);
  connect(send_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace rb482
