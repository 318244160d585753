// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plugs/plug_list_page.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "core/plugs/plug_model.h"
#include "ui/app/ids.h"
#include "ui/app/language.h"
#include "ui/plugs/plug_control_dlgs.h"
#include "ui/plugs/plug_edit_dlg.h"
#include "ui/plugs/plug_ids.h"

namespace rb482 {

// Shows the present plugs as icons and opens the dialog that fits what the user does with one.
// Items carry their node number as user data, which the click, Enter and context menu handlers
// pass to OpenControl or OpenEdit. Both share one guarded pointer, so a single dialog can be open
// at a time. Adding and removing need a connected device, and Refresh rebuilds the list from the
// device state. The icons are painted in code by plug type, with a dial for a knob and socket
// holes for anything else.
QIcon PlugTypeIcon(uint32_t type) {
  QPixmap pm(48, 48);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(70, 70, 80), 2));
  p.setBrush(type == kTypeKnob ? QColor(255, 226, 120) : QColor(225, 232, 240));
  p.drawRoundedRect(QRectF(6, 6, 36, 36), 8, 8);
  p.setBrush(QColor(70, 70, 80));
  if (type == kTypeKnob) {
    // A dial.
    p.setBrush(QColor(250, 250, 250));
    p.drawEllipse(QRectF(13, 13, 22, 22));
    p.drawLine(QPointF(24, 24), QPointF(31, 16));
  } else {
    // Two socket holes.
    p.drawEllipse(QRectF(15, 20, 6, 8));
    p.drawEllipse(QRectF(27, 20, 6, 8));
  }
  return QIcon(pm);
}

PlugListPage::PlugListPage(AppContext& ctx, PlugOps& ops, QWidget* parent)
    : QWidget(parent), ctx_(ctx), ops_(ops) {
  SetTemplateId(this, kTplPlugList);
  setObjectName(QStringLiteral("plugListPage"));
  list_ = new QListWidget(this);
  SetCtrlId(list_, kIdPlugListView);
  list_->setViewMode(QListView::IconMode);
  list_->setIconSize(QSize(48, 48));
  list_->setGridSize(QSize(110, 86));
  list_->setResizeMode(QListView::Adjust);
  list_->setMovement(QListView::Static);
  list_->setWordWrap(true);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  remove_ = new QPushButton(this);
  SetCtrlId(remove_, kIdPlugRemove);
  add_ = new QPushButton(this);
  SetCtrlId(add_, kIdPlugAdd);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(remove_);
  row->addWidget(add_);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(list_, 1);
  lay->addLayout(row);

  connect(list_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* it) { OpenControl(it->data(Qt::UserRole).toInt()); });
  // Where the platform activates items on a single click, one click emits both this signal and
  // itemActivated. The second OpenControl call then finds open_ set and does nothing.
  connect(list_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* it) { OpenControl(it->data(Qt::UserRole).toInt()); });
  connect(list_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    QListWidgetItem* it = list_->itemAt(pos);
    // The menu key may report a position with no item under it, so the current item stands in.
    // With neither, nothing opens.
    if (!it) it = list_->currentItem();
    if (it) OpenEdit(it->data(Qt::UserRole).toInt());
  });
  connect(remove_, &QPushButton::clicked, this, [this] {
    if (RequireConnectionPopup()) ops_.RemovePlug();
  });
  connect(add_, &QPushButton::clicked, this, [this] {
    if (RequireConnectionPopup()) OpenEdit(0);
  });
  Retranslate();
  Refresh();
}

bool PlugListPage::RequireConnectionPopup() {
  if (ctx_.dev.link.connected.load()) return true;
  ops_.Popup(ctx_.T("请先连接设备!", "Please connect device!"));
  return false;
}

void PlugListPage::Retranslate() {
  const int lang = ctx_.Lang();
  remove_->setText(Tq(lang, "删除设备", "Delete plug"));
  add_->setText(Tq(lang, "添加设备", "Add plug"));
  ctx_.lang.Apply(this, kTplPlugList);
  list_->setAccessibleName(Tq(lang, "设备列表", "Plug list"));
  remove_->setAccessibleName(remove_->text());
  add_->setAccessibleName(add_->text());
}

void PlugListPage::Refresh() {
  // The node number has to be copied out before clear, which deletes the items. It is matched by
  // node and not by row, so the selection survives when plugs before it come or go.
  const int keep = list_->currentItem() ? list_->currentItem()->data(Qt::UserRole).toInt() : 0;
  list_->clear();
  for (int node : PresentPlugs(ctx_.dev)) {
    const QString name = QString::fromStdString(NodeName(ctx_.dev, node));
    // Passing list_ as the parent already inserts the item and gives the list ownership; a
    // separate addItem is not needed.
    auto* it = new QListWidgetItem(PlugTypeIcon(NodeType(ctx_.dev, node)), name, list_);
    it->setData(Qt::UserRole, node);
    it->setData(Qt::AccessibleTextRole,
                name + QStringLiteral(", ") +
                    QString::fromStdString(TypeName(ctx_.Lang(), NodeType(ctx_.dev, node))));
    if (node == keep) list_->setCurrentItem(it);
  }
}

// A node whose type is neither switch nor knob opens nothing and returns null, as does a call
// while another dialog is up.
QDialog* PlugListPage::OpenControl(int node) {
  if (open_) return nullptr;  // one plug dialog at a time
  const uint32_t type = NodeType(ctx_.dev, node);
  QDialog* d = nullptr;
  if (type == kTypeSwitch) {
    d = new PlugSwitchDlg(ctx_, ops_, node, window());
  } else if (type == kTypeKnob) {
    d = new PlugVoltageDlg(ctx_, ops_, node, window());
  } else {
    return nullptr;
  }
  // Closing deletes the dialog, which resets the QPointer open_ and lets the next one open.
  // Callers must not keep the returned pointer beyond that.
  d->setAttribute(Qt::WA_DeleteOnClose);
  open_ = d;
  d->open();
  return d;
}

QDialog* PlugListPage::OpenEdit(int node) {
  // Shares the guard with OpenControl, so a right click cannot put the edit dialog over an open
  // switch or voltage dialog.
  if (open_) return nullptr;
  auto* d = new PlugEditDlg(ctx_, ops_, node, window());
  d->setAttribute(Qt::WA_DeleteOnClose);
  open_ = d;
  d->open();
  return d;
}

}  // namespace rb482
