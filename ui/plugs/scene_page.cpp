// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plugs/scene_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "core/plugs/zwave.h"
#include "ui/app/ids.h"
#include "ui/app/language.h"
#include "ui/base/text_label.h"
#include "ui/plugs/plug_ids.h"
#include "ui/plugs/report_list.h"

namespace rb482 {

namespace {
// This packed number is the row's real content, kept on the item in column 0; the visible texts
// are derived from it. Node 3 with value 100 is stored as 3 + 256 × 100 = 25603, and Steps() gets
// back 25603 & 0xFF = 3 and 25603 >> 8 = 100. Both halves have to fit a byte.
constexpr int kStepRole = Qt::UserRole;  // node id + 256 × value
}

// The order here matters. Controls and their ids come first, because Button() and the text table
// find them by id; the signals are connected once the combos and sliders have their starting
// values, so that filling them does not run slots on a half-built page; texts and data come last.
ScenePage::ScenePage(AppContext& ctx, PlugOps& ops, QWidget* parent)
    : QWidget(parent), ctx_(ctx), ops_(ops) {
  SetTemplateId(this, kTplScene);
  setObjectName(QStringLiteral("scenePage"));
  auto label = [&](int id) {
    auto* l = new TextLabel(this);
    SetCtrlId(l, id);
    return l;
  };
  auto button = [&](int id) {
    auto* b = new QPushButton(this);
    SetCtrlId(b, id);
    return b;
  };
  QLabel* scene_text = label(kIdSceneComboText);
  scene_ = new QComboBox(this);
  SetCtrlId(scene_, kIdSceneCombo);
  // Items go in without text and get their names in Retranslate(). The item's position is the
  // scene number, since SceneIndex() returns the combo's current index, so the items must stay in
  // this order.
  for (int s = 0; s < kSceneCount; ++s) scene_->addItem(QString(), s);
  scene_text->setBuddy(scene_);

  list_ = MakeReportList(kIdSceneList, {36, 96, 120}, this);

  QLabel* plug_text = label(kIdScenePlugText);
  plug_ = new QComboBox(this);
  SetCtrlId(plug_, kIdScenePlug);
  plug_->setMinimumWidth(140);
  plug_text->setBuddy(plug_);
  on_ = new QCheckBox(this);
  SetCtrlId(on_, kIdSceneOnBox);
  level_ = new QSlider(Qt::Horizontal, this);
  SetCtrlId(level_, kIdSceneLevel);
  level_->setRange(0, kValueFull);
  level_->setValue(kValueFull);
  level_text_ = label(kIdSceneLevelText);
  level_text_->setMinimumWidth(40);
  QLabel* key_text = label(kIdSceneKeyText);
  key_ = new QComboBox(this);
  SetCtrlId(key_, kIdSceneKey);
  key_text->setBuddy(key_);
  learned_only_ = new QCheckBox(this);
  SetCtrlId(learned_only_, kIdSceneLearnedOnly);
  QLabel* delay_label = label(kIdSceneDelayLabel);
  delay_ = new QSlider(Qt::Horizontal, this);
  SetCtrlId(delay_, kIdSceneDelay);
  // MakeStep() narrows the slider's value to a byte, so the range has to stay within 0..255.
  delay_->setRange(kSceneDelayMin, kSceneDelayMax);
  delay_->setValue(kSceneDelayMin);
  delay_label->setBuddy(delay_);
  delay_text_ = label(kIdSceneDelayText);
  delay_text_->setMinimumWidth(40);

  // Plug value, key and delay, each with its add and modify buttons.
  auto* edit = new QGridLayout;
  edit->addWidget(plug_text, 0, 0);
  edit->addWidget(plug_, 0, 1, 1, 2);
  edit->addWidget(on_, 1, 1);
  edit->addWidget(level_, 2, 1);
  edit->addWidget(level_text_, 2, 2);
  edit->addWidget(button(kIdSceneAddValue), 3, 1);
  edit->addWidget(button(kIdSceneSetValue), 3, 2);
  edit->addWidget(key_text, 4, 0);
  edit->addWidget(key_, 4, 1, 1, 2);
  edit->addWidget(learned_only_, 5, 1, 1, 2);
  edit->addWidget(button(kIdSceneAddKey), 6, 1);
  edit->addWidget(button(kIdSceneSetKey), 6, 2);
  edit->addWidget(delay_label, 7, 0);
  edit->addWidget(delay_, 7, 1);
  edit->addWidget(delay_text_, 7, 2);
  edit->addWidget(button(kIdSceneAddDelay), 8, 1);
  edit->addWidget(button(kIdSceneSetDelay), 8, 2);
  edit->setRowStretch(9, 1);

  auto* list_buttons = new QGridLayout;
  const int ids[] = {kIdSceneModify, kIdSceneDelete, kIdSceneUp,  kIdSceneDown,
                     kIdSceneClear,  kIdSceneSave,   kIdSceneTest};
  // Four buttons to a row: i = 3 lands in row 0, column 3, and i = 4 starts row 1. The bound has
  // to match the length of ids.
  for (int i = 0; i < 7; ++i) list_buttons->addWidget(button(ids[i]), i / 4, i % 4);

  auto* top = new QHBoxLayout;
  top->addWidget(scene_text);
  top->addWidget(scene_, 1);
  auto* left = new QVBoxLayout;
  left->addLayout(top);
  left->addWidget(list_, 1);
  left->addLayout(list_buttons);
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addLayout(left, 3);
  lay->addLayout(edit, 2);

  connect(scene_, &QComboBox::currentIndexChanged, this, [this] { LoadScene(); });
  connect(plug_, &QComboBox::currentIndexChanged, this, [this] { ShowPlug(); });
  connect(learned_only_, &QCheckBox::toggled, this, [this] { ShowPlug(); });
  connect(level_, &QSlider::valueChanged, this, [this] { ShowSliderTexts(); });
  connect(delay_, &QSlider::valueChanged, this, [this] { ShowSliderTexts(); });
  // The button is looked up at the moment of connecting, so each id passed here must belong to a
  // button already created by the layout code above.
  auto on = [&](int id, void (ScenePage::*fn)()) {
    connect(Button(id), &QPushButton::clicked, this, [this, fn] { (this->*fn)(); });
  };
  on(kIdSceneAddValue, &ScenePage::AddValue);
  on(kIdSceneAddKey, &ScenePage::AddKey);
  on(kIdSceneAddDelay, &ScenePage::AddDelay);
  on(kIdSceneSetValue, &ScenePage::SetValue);
  on(kIdSceneSetKey, &ScenePage::SetKey);
  on(kIdSceneSetDelay, &ScenePage::SetDelay);
  on(kIdSceneModify, &ScenePage::Modify);
  on(kIdSceneDelete, &ScenePage::DeleteSelected);
  on(kIdSceneUp, &ScenePage::MoveUp);
  on(kIdSceneDown, &ScenePage::MoveDown);
  on(kIdSceneClear, &ScenePage::ClearList);
  // Save() returns bool and so does not fit the void member pointer that the helper takes.
  connect(Button(kIdSceneSave), &QPushButton::clicked, this, [this] { Save(); });
  on(kIdSceneTest, &ScenePage::Test);

  Retranslate();
  Refresh();
}

QPushButton* ScenePage::Button(int id) const { return FindCtrl<QPushButton>(this, id); }

// Accessible names are read back from the controls, so they are set only after both the text table
// and the language's own texts have been applied. Also run from the constructor, where it gives
// the scene items their first names.
void ScenePage::Retranslate() {
  const int lang = ctx_.Lang();
  struct Text {
    int id;
    const char* zh;
    const char* en;
  };
  static constexpr Text kTexts[] = {
      {kIdSceneComboText, "情景", "Scene"},
      {kIdScenePlugText, "插座", "Plug"},
      {kIdSceneOnBox, "开", "ON"},
      {kIdSceneKeyText, "遥控", "Remoter"},
      {kIdSceneLearnedOnly, "只显示学习过的键", "Show learn"},
      {kIdSceneDelayLabel, "延时", "Delay"},
      {kIdSceneAddValue, "添加值", "Add"},
      {kIdSceneAddKey, "添加遥控", "Add Key"},
      {kIdSceneAddDelay, "添加延时", "Add delay"},
      {kIdSceneSetValue, "修改值", "Set Value"},
      {kIdSceneSetKey, "修改遥控", "Set Key"},
      {kIdSceneSetDelay, "修改延时", "Set Delay"},
      {kIdSceneModify, "修改", "Modify"},
      {kIdSceneDelete, "删除选中项", "Delete"},
      {kIdSceneUp, "上移选项", "Up"},
      {kIdSceneDown, "下移选项", "Down"},
      {kIdSceneClear, "清空列表", "Clear"},
      {kIdSceneSave, "保存列表", "Save"},
      {kIdSceneTest, "测试当前情景", "Test"},
  };
  for (const Text& t : kTexts) SetControlText(FindCtrl(this, t.id), Tq(lang, t.zh, t.en));
  ctx_.lang.Apply(this, kTplScene);
  for (int s = 0; s < kSceneCount; ++s) {
    // Changing an item's text leaves the current index alone, so no scene is reloaded by this
    // loop.
    scene_->setItemText(s, QString::fromStdString(SceneName(lang, s)));
  }
  list_->setHorizontalHeaderLabels(
      {Tq(lang, "序号", "Index"), Tq(lang, "设备名称", "Name"), Tq(lang, "参数", "Parameter")});
  if (auto* h = list_->horizontalHeaderItem(2)) h->setTextAlignment(Qt::AlignCenter);
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAccessibleName(b->text());
  for (QCheckBox* b : findChildren<QCheckBox*>()) b->setAccessibleName(b->text());
  scene_->setAccessibleName(FindCtrl<QLabel>(this, kIdSceneComboText)->text());
  plug_->setAccessibleName(FindCtrl<QLabel>(this, kIdScenePlugText)->text());
  key_->setAccessibleName(FindCtrl<QLabel>(this, kIdSceneKeyText)->text());
  delay_->setAccessibleName(FindCtrl<QLabel>(this, kIdSceneDelayLabel)->text());
  level_->setAccessibleName(Tq(lang, "亮度", "Level"));
  list_->setAccessibleName(Tq(lang, "情景列表", "Scene list"));
  ShowSliderTexts();
  // The rows' texts follow the language too.
  if (!changed_) {
    LoadScene();
  } else {
    // Unsaved edits exist only in the rows, and LoadScene() would replace them with the stored
    // scene. The rows are therefore rewritten in place from their own data, and changed_ stays
    // set.
    const std::vector<SceneStep> steps = Steps();
    for (int r = 0; r < int(steps.size()); ++r) PutRow(r, steps[size_t(r)]);
  }
}

void ScenePage::ShowSliderTexts() {
  // The slider's text comes from the same function that words the list rows, so the level reads
  // here as it will in the list. The 2 takes the place of the node id.
  level_text_->setText(QString::fromStdString(StepText(ctx_.Lang(), 2, uint8_t(level_->value()))));
  delay_text_->setText(QString::asprintf("%ds", delay_->value()));
  level_->setAccessibleDescription(level_text_->text());
  delay_->setAccessibleDescription(delay_text_->text());
}

void ScenePage::Refresh() {
  // The selection is remembered by node id, not by position, because plugs may have come or gone
  // since the last fill. 0 stands for no plug.
  const int keep = plug_->currentIndex() >= 0 ? plug_->currentData().toInt() : 0;
  {
    // Clearing and refilling would otherwise fire currentIndexChanged and rebuild the key combo in
    // between; ShowPlug() runs once below instead.
    const QSignalBlocker b(plug_);
    plug_->clear();
    for (int node : PresentPlugs(ctx_.dev)) {
      plug_->addItem(QString::fromStdString(NodeName(ctx_.dev, node)), node);
    }
    const int i = plug_->findData(keep);
    // If node 5 was at index 2 and an earlier plug has gone, it is found again at index 1. If node
    // 5 itself has gone, the first plug is taken, or -1 when there are none.
    plug_->setCurrentIndex(i >= 0 ? i : (plug_->count() > 0 ? 0 : -1));
  }
  ShowPlug();
  LoadScene();
}

// A knob gets the level slider and its text, any other plug the on/off box; with no plug the box
// stays visible and the key combo empty. The key combo is rebuilt each time, so an earlier key
// choice is not kept.
void ScenePage::ShowPlug() {
  const int node = plug_->currentIndex() >= 0 ? plug_->currentData().toInt() : 0;
  const bool knob = node != 0 && NodeType(ctx_.dev, node) == kTypeKnob;
  on_->setVisible(!knob);
  level_->setVisible(knob);
  level_text_->setVisible(knob);
  key_->clear();
  if (node == 0) return;
  for (const KeyEntry& k : ops_.Keys().Keys(node)) {
    if (learned_only_->isChecked() && k.status == 0) continue;
    // The key's own index travels as item data because the filter makes positions differ from it:
    // with keys 0, 1, 2 and key 1 not learned, key 2 sits at position 1.
    key_->addItem(QString::fromStdString(k.name), k.index);
  }
}

// Writes the three cells of a row that must already exist, since the table ignores items set
// outside its rows. An item set over an old one replaces and deletes it, so this serves new rows,
// replaced steps, renumbering and a change of language alike.
void ScenePage::PutRow(int row, SceneStep step) {
  const int lang = ctx_.Lang();
  QString name;
  // The delay marker shares the field with node ids but names no plug, so it is tested before the
  // name lookup.
  if (step.node == kStepDelay) {
    name = Tq(lang, "延时", "Delay");
  } else {
    name = QString::fromStdString(NodeName(ctx_.dev, step.node));
  }
  std::string key_name;
  // Values from kValueEmitBase up to, but not including, kValueLearnBase stand for a remote key,
  // and the distance from the base is the key's index. MakeStep() builds them the same way. A
  // delay is excluded first, because its value is a number of seconds that could fall in that
  // range.
  if (step.node != kStepDelay && step.value >= kValueEmitBase && step.value < kValueLearnBase) {
    // A plug shown gets its key file, as the remote learning page makes it.
    if (!ops_.Keys().Exists(step.node)) ops_.Keys().CreateKeyFile(step.node);
    key_name = ops_.Keys().GetKeyName(step.node, step.value - kValueEmitBase);
  }
  auto* index = new QTableWidgetItem(QString::number(row + 1));
  index->setData(kStepRole, int(step.node) + 256 * int(step.value));
  list_->setItem(row, 0, index);
  list_->setItem(row, 1, new QTableWidgetItem(name));
  auto* param =
      new QTableWidgetItem(QString::fromStdString(StepText(lang, step.node, step.value, key_name)));
  param->setTextAlignment(Qt::AlignCenter);
  list_->setItem(row, 2, param);
}

// Rebuilds the steps from the stored numbers, so the result has one entry per row and a row number
// can index it directly. Each row needs its column 0 item, which is why an inserted row is filled
// by PutRow() straight away.
std::vector<SceneStep> ScenePage::Steps() const {
  std::vector<SceneStep> out;
  for (int r = 0; r < list_->rowCount(); ++r) {
    const int data = list_->item(r, 0)->data(kStepRole).toInt();
    out.push_back(SceneStep{uint8_t(data & 0xFF), uint8_t((data >> 8) & 0xFF)});
  }
  return out;
}

// Takes the scene from the mirror and replaces whatever the list held. With no valid scene
// selected, the list ends up empty and unchanged.
void ScenePage::LoadScene() {
  list_->setRowCount(0);
  changed_ = false;
  const int s = SceneIndex();
  if (!ValidScene(s)) return;
  for (const SceneStep& st : GetScene(ctx_.dev, s)) {
    // The first empty step ends the scene; whatever follows it is not looked at.
    if (st.node == kStepEmpty) break;
    const bool plug = ValidPlug(st.node) && NodePresent(ctx_.dev, st.node);
    if (st.node != kStepDelay && !plug) continue;  // gone plugs and HDMI steps are dropped
    // The row number comes from the list, not from the position in the scene, so skipped steps
    // leave no gap: plug 3, a missing plug, then a delay give rows numbered 1 and 2. Skipping does
    // not set changed_.
    const int row = list_->rowCount();
    list_->insertRow(row);
    PutRow(row, st);
  }
}

// Turns the current controls into a step. On false the user has already been told why and out is
// untouched, so callers simply return. A delay is handled first because it needs no plug.
bool ScenePage::MakeStep(Kind kind, SceneStep& out) {
  if (kind == Kind::kDelay) {
    out = SceneStep{kStepDelay, uint8_t(delay_->value())};
    return true;
  }
  const int node = plug_->currentIndex() >= 0 ? plug_->currentData().toInt() : 0;
  if (node == 0) {
    ops_.Popup(ctx_.T("请选择一个插座", "Please select a plug"));
    return false;
  }
  if (kind == Kind::kKey) {
    if (key_->currentIndex() < 0) {
      ops_.Popup(QStringLiteral("Please select a remote key"));
      return false;
    }
    // Key index 5 becomes kValueEmitBase + 5, from which PutRow() subtracts the base again to find
    // the name.
    out = SceneStep{uint8_t(node), uint8_t(kValueEmitBase + key_->currentData().toInt())};
    return true;
  }
  const bool knob = NodeType(ctx_.dev, node) == kTypeKnob;
  // A knob takes any level of the slider; other plugs get one of the two end values.
  const int value = knob ? level_->value() : (on_->isChecked() ? kValueFull : kValueOff);
  out = SceneStep{uint8_t(node), uint8_t(value)};
  return true;
}

// Rows out of range are ignored, so callers may pass the -1 that results from an emptied list.
// Selecting a row also makes it the current one, which the edit commands work on.
void ScenePage::Select(int row) {
  if (row >= 0 && row < list_->rowCount()) list_->selectRow(row);
}

// The row is inserted only once MakeStep() has succeeded; a refusal after inserting would leave a
// row without items, which Steps() cannot read. The limit is checked first, so a full list is
// reported whatever the controls hold.
void ScenePage::AppendStep(Kind kind) {
  if (list_->rowCount() >= kSceneSteps) {
    ops_.Popup(ctx_.T("情景指令已达最大数量", "command over range"));
    return;
  }
  SceneStep st;
  if (!MakeStep(kind, st)) return;
  const int row = list_->rowCount();
  list_->insertRow(row);
  PutRow(row, st);
  Select(row);
  changed_ = true;
}

void ScenePage::ReplaceStep(Kind kind) {
  const int row = list_->currentRow();
  if (row < 0) {
    ops_.Popup(ctx_.T("请先选择列表项", "Please select a item"));
    return;
  }
  SceneStep st;
  if (!MakeStep(kind, st)) return;
  PutRow(row, st);
  Select(row);
  changed_ = true;
}

void ScenePage::AddValue() { AppendStep(Kind::kValue); }
void ScenePage::AddKey() { AppendStep(Kind::kKey); }
void ScenePage::AddDelay() { AppendStep(Kind::kDelay); }
void ScenePage::SetValue() { ReplaceStep(Kind::kValue); }
void ScenePage::SetKey() { ReplaceStep(Kind::kKey); }
void ScenePage::SetDelay() { ReplaceStep(Kind::kDelay); }

void ScenePage::Modify() {
  // The selected row is replaced by a step of its own kind.
  const int row = list_->currentRow();
  if (row < 0) {
    ops_.Popup(ctx_.T("请先选择列表项", "Please select a item"));
    return;
  }
  // The row decides only the kind of step; the new content comes from the controls as they stand.
  // The delay test must come first here as well, since a delay's seconds may look like a key
  // value.
  const SceneStep st = Steps()[size_t(row)];
  if (st.node == kStepDelay) {
    ReplaceStep(Kind::kDelay);
  } else if (st.value >= kValueEmitBase && st.value < kValueLearnBase) {
    ReplaceStep(Kind::kKey);
  } else {
    ReplaceStep(Kind::kValue);
  }
}

void ScenePage::DeleteSelected() {
  const int row = list_->currentRow();
  if (row < 0) {
    ops_.Popup(ctx_.T("请先选择列表项", "Please select a item"));
    return;
  }
  list_->removeRow(row);
  const std::vector<SceneStep> steps = Steps();
  // Rows above the deleted one keep their numbers, so rewriting starts at row. Deleting row 1 of
  // four rewrites rows 1 and 2 as numbers 2 and 3.
  for (int r = row; r < int(steps.size()); ++r) PutRow(r, steps[size_t(r)]);  // renumber
  // The selection stays on the same position, or moves to the new last row: after deleting row 3
  // of four, min(3, 2) = 2. Deleting the only row gives -1, which Select() ignores.
  Select(std::min(row, list_->rowCount() - 1));
  changed_ = true;
}

void ScenePage::MoveUp() {
  const int row = list_->currentRow();
  if (row < 0) {
    ops_.Popup(ctx_.T("请先选择列表项", "Please select a item"));
    return;
  }
  if (row == 0) {
    ops_.Popup(ctx_.T("已移至首项", "Already be first"));
    return;
  }
  // The steps are copied out before either row is written, because the first PutRow() overwrites
  // data the second one needs. Each call also writes the number of its new position, so no
  // renumbering is needed.
  const std::vector<SceneStep> steps = Steps();
  PutRow(row - 1, steps[size_t(row)]);
  PutRow(row, steps[size_t(row - 1)]);
  Select(row - 1);
  changed_ = true;
}

void ScenePage::MoveDown() {
  const int row = list_->currentRow();
  if (row < 0) {
    ops_.Popup(ctx_.T("请先选择列表项", "Please select a item"));
    return;
  }
  if (row == list_->rowCount() - 1) {
    ops_.Popup(ctx_.T("已移至尾项", "Already be last"));
    return;
  }
  const std::vector<SceneStep> steps = Steps();
  PutRow(row + 1, steps[size_t(row)]);
  PutRow(row, steps[size_t(row + 1)]);
  Select(row + 1);
  changed_ = true;
}

// Empties only the list on the page; the stored scene keeps its steps until Save().
void ScenePage::ClearList() {
  list_->setRowCount(0);
  changed_ = true;
}

// All the refusals come before the mirror is touched, so a failed save leaves the rows, changed_
// and the stored scene as they were.
bool ScenePage::Save() {
  const int s = SceneIndex();
  if (!ValidScene(s)) return false;
  // Without a processor nothing would be saved: the list stays as it is, changed.
  if (!ctx_.dev.link.connected.load()) {
    ops_.Popup(ctx_.T("请先连接设备!", "Please connect device!"));
    return false;
  }
  // A plug read that did not complete left the scene list empty or partial: saving it would
  // write over the processor's real scene.
  if (!ctx_.dev.plug.data_valid.load()) {
    ops_.Popup(ctx_.T("插座数据未读完，未保存", "The plug data was not read: nothing saved"));
    return false;
  }
  Scene scene{};
  const std::vector<SceneStep> steps = Steps();
  // Entries beyond the last row keep the value-initialised step from the declaration above, so
  // steps of a longer, older scene do not survive.
  for (size_t i = 0; i < steps.size() && i < scene.size(); ++i) scene[i] = steps[i];
  // The mirror has to be set first: the write below is given only the scene number, not the steps.
  SetScene(ctx_.dev, s, scene);
  WriteSceneRecord(ctx_.dev, s);
  changed_ = false;
  ops_.Popup(ctx_.T("保存完成", "Save finished"));
  return true;
}

// Runs the stored scene by its number, not the rows on the page, which is why edited rows have to
// be saved first.
void ScenePage::Test() {
  if (!ctx_.dev.link.connected.load()) {
    ops_.Popup(ctx_.T("请先连接设备!", "Please connect device!"));
    return;
  }
  if (changed_) {
    // Without a view there is nobody to ask, and the answer counts as no: nothing is saved or run.
    const BoxAnswer a = ctx_.dev.view
                            ? ctx_.dev.view->Box(Tx(ctx_.Lang(), "情景已更改，保存并测试？",
                                                    "Scene changed! Are you sure save and load?"),
                                                 "", BoxButtons::kYesNo, BoxIcon::kQuestion)
                            : BoxAnswer::kNo;
    if (a != BoxAnswer::kYes) return;
    // Save() has shown its own reason when it refuses for a missing connection or unread data, so
    // the test just stops.
    if (!Save()) return;
  }
  ops_.RunScene(SceneIndex(), ctx_.T("载入情景中……", "Loading scene..."));
}

}  // namespace rb482
