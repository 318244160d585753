// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plugs/plug_key_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "core/plugs/plug_model.h"
#include "ui/app/ids.h"
#include "ui/app/language.h"
#include "ui/base/text_label.h"
#include "ui/plugs/plug_ids.h"
#include "ui/plugs/report_list.h"

namespace rb482 {

// Shows the remote keys of one plug in a table and lets the user learn, transmit, rename or clear
// the selected one. The plug combo holds node numbers as item data, and the table is refilled from
// the key files whenever another plug is chosen. Learning and transmitting are handed to PlugOps
// and need a connected device, while renaming and clearing change the key files directly and work
// offline. The row number doubles as the key number in all four actions, so rows must stay in the
// order the key file returns them.
QString KeyStatusText(int lang, int status) {
  return status != 0 ? Tq(lang, "已学习", "Ready") : Tq(lang, "未学习", "Not Ready");
}

PlugKeyPage::PlugKeyPage(AppContext& ctx, PlugOps& ops, QWidget* parent)
    : QWidget(parent), ctx_(ctx), ops_(ops) {
  SetTemplateId(this, kTplPlugKeys);
  setObjectName(QStringLiteral("plugKeyPage"));
  auto* plug_text = new TextLabel(this);
  SetCtrlId(plug_text, kIdKeyPlugText);
  plug_ = new QComboBox(this);
  SetCtrlId(plug_, kIdKeyPlug);
  plug_->setMinimumWidth(160);
  plug_text->setBuddy(plug_);
  list_ = MakeReportList(kIdKeyList, {45, 120, 100}, this);
  auto* name_text = new TextLabel(this);
  SetCtrlId(name_text, kIdKeyNameText);
  name_ = new QLineEdit(this);
  SetCtrlId(name_, kIdKeyName);
  name_text->setBuddy(name_);
  auto button = [&](int id) {
    auto* b = new QPushButton(this);
    SetCtrlId(b, id);
    return b;
  };
  QPushButton* learn = button(kIdKeyLearn);
  QPushButton* test = button(kIdKeyTest);
  QPushButton* rename = button(kIdKeyRename);
  QPushButton* clear = button(kIdKeyClear);

  auto* side = new QGridLayout;
  side->addWidget(plug_text, 0, 0);
  side->addWidget(plug_, 0, 1);
  side->addWidget(name_text, 1, 0);
  side->addWidget(name_, 1, 1);
  side->addWidget(learn, 2, 0, 1, 2);
  side->addWidget(test, 3, 0, 1, 2);
  side->addWidget(rename, 4, 0, 1, 2);
  side->addWidget(clear, 5, 0, 1, 2);
  side->setRowStretch(6, 1);
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(list_, 1);
  lay->addLayout(side);

  connect(plug_, &QComboBox::currentIndexChanged, this, [this] { ShowKeys(); });
  // The row is -1 when the table loses its current cell, as while it is being refilled; the name
  // box then keeps its text.
  connect(list_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    if (row >= 0 && list_->item(row, 1)) name_->setText(list_->item(row, 1)->text());
  });
  // Clicking the row that is already current emits no currentCellChanged, so this second
  // connection puts the stored name back after the user has edited the box.
  connect(list_, &QTableWidget::cellClicked, this, [this](int row, int) {
    if (list_->item(row, 1)) name_->setText(list_->item(row, 1)->text());
  });
  connect(learn, &QPushButton::clicked, this, &PlugKeyPage::Learn);
  connect(test, &QPushButton::clicked, this, &PlugKeyPage::Test);
  connect(rename, &QPushButton::clicked, this, &PlugKeyPage::Rename);
  connect(clear, &QPushButton::clicked, this, &PlugKeyPage::Clear);
  Retranslate();
  Refresh();
}

QPushButton* PlugKeyPage::Button(int id) const { return FindCtrl<QPushButton>(this, id); }

// The built-in texts are set first so that the language table can replace them; the accessible
// names are read from the widgets afterwards and so match what is displayed.
void PlugKeyPage::Retranslate() {
  const int lang = ctx_.Lang();
  FindCtrl<QLabel>(this, kIdKeyPlugText)->setText(Tq(lang, "插座", "Plug"));
  FindCtrl<QLabel>(this, kIdKeyNameText)->setText(Tq(lang, "遥控键名称", "Key name"));
  Button(kIdKeyLearn)->setText(Tq(lang, "学习遥控", "Learn"));
  Button(kIdKeyTest)->setText(Tq(lang, "发射测试", "Transmit"));
  Button(kIdKeyRename)->setText(Tq(lang, "重命名", "Rename"));
  Button(kIdKeyClear)->setText(Tq(lang, "清除", "Clear"));
  ctx_.lang.Apply(this, kTplPlugKeys);
  list_->setHorizontalHeaderLabels(
      {Tq(lang, "序号", "Index"), Tq(lang, "遥控键名称", "Key name"), Tq(lang, "状态", "Status")});
  plug_->setAccessibleName(FindCtrl<QLabel>(this, kIdKeyPlugText)->text());
  name_->setAccessibleName(FindCtrl<QLabel>(this, kIdKeyNameText)->text());
  list_->setAccessibleName(Tq(lang, "遥控键列表", "Keys"));
  for (int id : {kIdKeyLearn, kIdKeyTest, kIdKeyRename, kIdKeyClear}) {
    Button(id)->setAccessibleName(Button(id)->text());
  }
  for (int r = 0; r < list_->rowCount(); ++r) {
    // The numeric status lies in the item's user data, so the text can be made again in the new
    // language without reading the key file.
    if (QTableWidgetItem* it = list_->item(r, 2)) {
      it->setText(KeyStatusText(lang, it->data(Qt::UserRole).toInt()));
    }
  }
}

int PlugKeyPage::Node() const {
  return plug_->currentIndex() < 0 ? 0 : plug_->currentData().toInt();
}

// Rebuilds the combo with its signals blocked, because clear and the first addItem would each
// change the index and reload the table. One ShowKeys at the end does that work once. With plugs
// 2, 5 and 7 and 5 selected, losing 2 moves 5 from index 1 to 0 and it stays selected; losing 5
// selects index 0, plug 2.
void PlugKeyPage::Refresh() {
  const int keep = Node();
  {
    const QSignalBlocker b(plug_);
    plug_->clear();
    for (int node : PresentPlugs(ctx_.dev)) {
      plug_->addItem(QString::fromStdString(NodeName(ctx_.dev, node)), node);
    }
    const int i = plug_->findData(keep);
    plug_->setCurrentIndex(i >= 0 ? i : (plug_->count() > 0 ? 0 : -1));
  }
  ShowKeys();
}

// The current row is read before the table is emptied, since emptying it loses the selection.
// Without a plug the table stays empty.
void PlugKeyPage::ShowKeys() {
  const int row = list_->currentRow();
  list_->setRowCount(0);
  const int node = Node();
  if (node == 0) return;
  const int lang = ctx_.Lang();
  const std::vector<KeyEntry> keys = ops_.Keys().Keys(node);
  list_->setRowCount(int(keys.size()));
  for (int r = 0; r < int(keys.size()); ++r) {
    auto* index = new QTableWidgetItem(QString::number(r + 1));
    index->setData(Qt::UserRole, keys[size_t(r)].index);
    list_->setItem(r, 0, index);
    list_->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(keys[size_t(r)].name)));
    auto* status = new QTableWidgetItem(KeyStatusText(lang, keys[size_t(r)].status));
    status->setData(Qt::UserRole, keys[size_t(r)].status);
    list_->setItem(r, 2, status);
  }
  if (row >= 0 && row < list_->rowCount()) {
    // Restoring the row would otherwise fire currentCellChanged and overwrite a name the user is
    // typing.
    const QSignalBlocker b(list_);
    list_->setCurrentCell(row, 0);
  }
}

// The first failed check shows its popup and ends the test, so one click gives one message. The
// callers rely on a true result for a nonzero node and a valid current row.
bool PlugKeyPage::Check(bool need_connection, const char* no_row_en) {
  if (need_connection && !ctx_.dev.link.connected.load()) {
    ops_.Popup(ctx_.T("请先连接设备!", "Please connect device!"));
    return false;
  }
  if (Node() == 0) {
    ops_.Popup(ctx_.T("请选择一个插座", "Please select a plug"));
    return false;
  }
  if (list_->currentRow() < 0) {
    ops_.Popup(ctx_.T("请在列表中选择一个按键", no_row_en));
    return false;
  }
  return true;
}

void PlugKeyPage::Learn() {
  // The key passed on is the zero-based row: the line shown with index 5 sends key 4.
  if (Check(true, "Please select a row")) ops_.LearnKey(Node(), list_->currentRow());
}

void PlugKeyPage::Test() {
  if (Check(true, "Please select a row")) ops_.TestKey(Node(), list_->currentRow());
}

void PlugKeyPage::Rename() {
  if (!Check(false, "Please select a key row")) return;
  const std::string name = name_->text().toStdString();
  if (name.empty()) {
    if (ctx_.dev.view) ctx_.dev.view->Box(kEmptyKeyNameText, "", BoxButtons::kOk, BoxIcon::kNone);
    return;
  }
  const int row = list_->currentRow();
  // The cell changes only if the key file took the new name, so the table does not run ahead of
  // the file.
  if (ops_.Keys().SetKeyName(Node(), row, name)) list_->item(row, 1)->setText(name_->text());
}

void PlugKeyPage::Clear() {
  if (!Check(false, "Please select a key row")) return;
  // Status 0 is what KeyStatusText shows as not learned. The name is not touched here, and
  // ShowKeys then reads the file again and returns to the same row.
  ops_.Keys().SetKeyStatus(Node(), list_->currentRow(), 0);
  ShowKeys();
}

}  // namespace rb482
