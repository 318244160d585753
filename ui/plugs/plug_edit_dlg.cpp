// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plugs/plug_edit_dlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/plugs/plug_handshake.h"
#include "core/plugs/plug_model.h"
#include "core/plugs/zwave.h"
#include "ui/app/ids.h"
#include "ui/app/language.h"
#include "ui/base/text_label.h"
#include "ui/plugs/plug_ids.h"

namespace rb482 {

// Builds a small window-modal form for a plug's type and name, and turns its OK into either an add
// handshake or a changed node record. The node number picks the mode: 0 starts with a proposed
// name, another number loads the stored type and name from the device state. OK runs Commit, and
// the dialog closes when that returns true, so a refused entry stays on screen for correction. The
// handshake, the popups and the refresh of the pages go through PlugOps.
PlugEditDlg::PlugEditDlg(AppContext& ctx, PlugOps& ops, int node, QWidget* parent)
    : QDialog(parent), ctx_(ctx), ops_(ops), node_(node) {
  SetTemplateId(this, kTplPlugEdit);
  setObjectName(QStringLiteral("plugEditDlg"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowModality(Qt::WindowModal);
  const int lang = ctx_.Lang();
  setWindowTitle(Tq(lang, "插座编辑", "Plug property"));
  auto* type_text = new TextLabel(Tq(lang, "类型", "Type"), this);
  SetCtrlId(type_text, kIdEditTypeText);
  auto* name_text = new TextLabel(Tq(lang, "名称", "Name"), this);
  SetCtrlId(name_text, kIdEditNameText);
  type_ = new QComboBox(this);
  SetCtrlId(type_, kIdEditType);
  type_->addItem(QString::fromStdString(TypeName(lang, kTypeSwitch)), int(kTypeSwitch));
  type_->addItem(QString::fromStdString(TypeName(lang, kTypeKnob)), int(kTypeKnob));
  name_ = new QLineEdit(this);
  SetCtrlId(name_, kIdEditName);
  name_->setMinimumWidth(200);
  type_text->setBuddy(type_);
  name_text->setBuddy(name_);
  ok_ = new QPushButton(node_ == 0 ? Tq(lang, "添加", "Add") : Tq(lang, "修改", "Modify"), this);
  SetCtrlId(ok_, kIdEditOk);
  ok_->setDefault(true);
  cancel_ = new QPushButton(Tq(lang, "取消", "Cancel"), this);
  SetCtrlId(cancel_, kIdEditCancel);

  auto* form = new QFormLayout;
  form->addRow(type_text, type_);
  form->addRow(name_text, name_);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok_);
  row->addWidget(cancel_);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(form);
  lay->addLayout(row);

  ctx_.lang.Apply(this, kTplPlugEdit);
  type_->setAccessibleName(type_text->text());
  name_->setAccessibleName(name_text->text());
  ok_->setAccessibleName(ok_->text());
  cancel_->setAccessibleName(cancel_->text());

  if (node_ == 0) {
    name_->setText(QString::fromStdString(ProposeName(ctx_.dev)));
  } else {
    const int t = type_->findData(int(NodeType(ctx_.dev, node_)));
    // The stored type is selected before the currentIndexChanged connection below exists; made
    // after it, this call could replace the plug's own name with a proposed one. A type that is
    // not in the combo gives -1 and leaves the preselected entry.
    if (t >= 0) type_->setCurrentIndex(t);
    name_->setText(QString::fromStdString(NodeName(ctx_.dev, node_)));
  }
  // A new type proposes a new name, as add mode does.
  connect(type_, &QComboBox::currentIndexChanged, this,
          [this] { name_->setText(QString::fromStdString(ProposeName(ctx_.dev, node_))); });
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (Commit()) accept();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// Checks run from cheapest to last: an empty name, then the link for an existing node. Add mode
// skips the link check here, since the list page's add button makes it before opening the dialog.
bool PlugEditDlg::Commit() {
  const int lang = ctx_.Lang();
  const std::string name = name_->text().toStdString();
  if (name.empty()) {
    if (ctx_.dev.view) ctx_.dev.view->Box("名称不能为空", "", BoxButtons::kOk, BoxIcon::kWarning);
    return false;
  }
  // A record is only changed where the processor keeps it.
  if (node_ != 0 && !ctx_.dev.link.connected.load()) {
    ops_.Popup(Tq(lang, "请先连接设备!", "Please connect device!"));
    return false;
  }
  const auto type = uint32_t(type_->currentData().toInt());
  bool cut = false;
  // Built in both modes because this call reports whether the name was cut. The notice does not
  // stop the commit. Add mode hands on the full name, not this record.
  const NodeRecord rec = MakeNodeRecord(type, name, &cut);
  if (cut && ctx_.dev.view) {
    ctx_.dev.view->Box("名字太长，只保留12个字符长度", "", BoxButtons::kOk, BoxIcon::kInfo);
  }
  if (node_ == 0) {
    ops_.AddPlug(type, name);
  } else {
    // The write call takes no record, just the node number, so the new record must be in the
    // device state first. The pages are refreshed last so that they show the changed entry.
    SetNodeRecord(ctx_.dev, node_, rec);
    WriteNodeRecord(ctx_.dev, node_);
    ops_.PlugsChanged();
  }
  return true;
}

}  // namespace rb482
