// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plugs/plug_dlg.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "core/plugs/plug_handshake.h"
#include "core/plugs/plug_model.h"
#include "core/plugs/plug_procedures.h"
#include "core/plugs/zwave.h"
#include "ui/app/ids.h"
#include "ui/app/language.h"
#include "ui/app/message_hub.h"
#include "ui/app/view_control.h"
#include "ui/base/palette_colour.h"
#include "ui/base/text_label.h"
#include "ui/plugs/plug_ids.h"
#include "ui/plugs/plug_key_page.h"
#include "ui/plugs/plug_list_page.h"
#include "ui/plugs/scene_page.h"

// Runs the smart plug dialog: three stacked pages, a side column for power, scenes, reset and
// help, and the plug operations the pages ask for. An operation passes BeginOp, which records its
// kind, node and key, then the core call, then the wait window; Z-Wave events from the hub are
// judged against that record until the window ends and OnWaitEnded clears it. The startup read,
// scene runs and the reset go through ctx_.control under a progress window instead, which
// OnProgress closes when the hub reports the end. One wait window serves all operations, so they
// run one at a time.
static void InitPlugHelpResources() { Q_INIT_RESOURCE(rb482_help); }

namespace rb482 {

namespace {

constexpr const char* kHelpResource = ":/help/plug_help.html";
constexpr int kSceneStepAllowanceMs = 6100;  // one step's 600 polls of 10 ms and its pause

// A given folder replaces the user's documents location; an empty one selects it.
std::string DocumentsOr(const QString& folder) {
  if (!folder.isEmpty()) return folder.toStdString();
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

// The power buttons' image: the power sign, green for on and red for off.
QIcon PowerIcon(bool on) {
  QPixmap pm(40, 40);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor c = on ? QColor(20, 150, 60) : QColor(200, 30, 30);
  p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
  // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock. Starting at 120
  // and sweeping 300 degrees ends at 420, that is 60, which leaves a gap of 60 degrees around the
  // top for the upright stroke at x = 20.
  p.drawArc(QRectF(7, 8, 26, 26), 120 * 16, 300 * 16);
  p.drawLine(QPointF(20, 4), QPointF(20, 18));
  return QIcon(pm);
}

}  // namespace

PlugDlg::PlugDlg(AppContext& ctx, QWidget* parent, PlugUiTiming timing, UrlOpener opener,
                 const QString& documents_folder)
    : QDialog(parent),
      ctx_(ctx),
      timing_(timing),
      opener_(std::move(opener)),
      keys_(DocumentsOr(documents_folder), ctx.dev.view) {
  // Registers the help page before Help can ask for it. Q_INIT_RESOURCE cannot be used inside a
  // namespace, which is why the helper stands outside rb482.
  InitPlugHelpResources();
  SetTemplateId(this, kTplPlugDlg);
  setObjectName(QStringLiteral("plugDlg"));
  setModal(false);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(240, 250, 255));
  setPalette(pal);
  // Calling an empty std::function throws, so Help relies on an opener being set here; one passed
  // by the caller is kept.
  if (!opener_) opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

  auto button = [&](int id) {
    auto* b = new QPushButton(this);
    SetCtrlId(b, id);
    b->setContextMenuPolicy(Qt::PreventContextMenu);  // right clicks are swallowed
    return b;
  };
  // The three page buttons.
  page_group_ = new QButtonGroup(this);
  page_group_->setExclusive(true);
  auto* page_row = new QHBoxLayout;
  const int page_ids[] = {kIdPlugPageList, kIdPlugPageScene, kIdPlugPageKeys};
  for (int i = 0; i < 3; ++i) {
    QPushButton* b = button(page_ids[i]);
    b->setCheckable(true);
    b->setMinimumWidth(110);
    // The group id is the page index, so idToggled and PageButton can use the same number as the
    // stack.
    page_group_->addButton(b, i);
    page_row->addWidget(b);
  }
  page_row->addStretch(1);

  pages_ = new QStackedWidget(this);
  // The pages receive this dialog while it is still being built, and wait_ is created further
  // down, so a page's constructor must not start a plug operation.
  list_page_ = new PlugListPage(ctx_, *this, pages_);
  scene_page_ = new ScenePage(ctx_, *this, pages_);
  key_page_ = new PlugKeyPage(ctx_, *this, pages_);
  // The order has to match the button ids 0 to 2 given above, or a button would open the wrong
  // page.
  pages_->addWidget(list_page_);
  pages_->addWidget(scene_page_);
  pages_->addWidget(key_page_);

  // The scene side: power on / off with their captions, the four scenes, reset and help.
  auto* side = new QGridLayout;
  QPushButton* power_on = button(kIdPlugPowerOn);
  QPushButton* power_off = button(kIdPlugPowerOff);
  power_on->setIcon(PowerIcon(true));
  power_off->setIcon(PowerIcon(false));
  for (QPushButton* b : {power_on, power_off}) {
    b->setIconSize(QSize(40, 40));
    b->setMinimumSize(72, 56);
  }
  auto* on_text = new TextLabel(this);
  SetCtrlId(on_text, kIdPlugPowerOnText);
  auto* off_text = new TextLabel(this);
  SetCtrlId(off_text, kIdPlugPowerOffText);
  on_text->setAlignment(Qt::AlignCenter);
  off_text->setAlignment(Qt::AlignCenter);
  on_text->setBuddy(power_on);
  off_text->setBuddy(power_off);
  side->addWidget(power_on, 0, 0);
  side->addWidget(power_off, 0, 1);
  side->addWidget(on_text, 1, 0);
  side->addWidget(off_text, 1, 1);
  for (int s = 0; s < 4; ++s) {
    QPushButton* b = button(kIdPlugSceneFirst + s);
    b->setMinimumHeight(36);
    // Fills rows 2 and 3 from left to right: scene 1 goes to row 2, column 1, and scene 2 to row
    // 3, column 0.
    side->addWidget(b, 2 + s / 2, s % 2);
    connect(b, &QPushButton::clicked, this, [this, s] { SceneButton(s); });
  }
  side->setRowMinimumHeight(4, 16);
  side->addWidget(button(kIdPlugReset), 5, 0);
  side->addWidget(button(kIdPlugHelp), 5, 1);
  side->setRowStretch(6, 1);

  auto* left = new QVBoxLayout;
  left->addLayout(page_row);
  left->addWidget(pages_, 1);
  auto* lay = new QHBoxLayout(this);
  lay->addLayout(left, 1);
  lay->addSpacing(8);
  lay->addLayout(side);
  resize(860, 480);

  connect(power_on, &QPushButton::clicked, this, [this] { SceneButton(kPowerOnScene); });
  connect(power_off, &QPushButton::clicked, this, [this] { SceneButton(kPowerOffScene); });
  connect(Button(kIdPlugReset), &QPushButton::clicked, this, &PlugDlg::Reset);
  connect(Button(kIdPlugHelp), &QPushButton::clicked, this, [this] { Help(); });
  // The signal comes for the button being released as well as for the one pressed; just the latter
  // changes the page.
  connect(page_group_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) ShowPage(id);
  });

  wait_ = new PlugWaitDlg(ctx_, timing_, this);
  connect(wait_, &PlugWaitDlg::ended, this, &PlugDlg::OnWaitEnded);
  // A single shot, so each showing of the dialog leads to at most one attempt to read.
  startup_.setSingleShot(true);
  connect(&startup_, &QTimer::timeout, this, &PlugDlg::StartupRead);
  ctx_.hub.Subscribe(kMsgZWaveEvent, this, [this](intptr_t w, intptr_t l) { OnZWaveEvent(w, l); });
  ctx_.hub.Subscribe(kMsgPlugProgress, this, [this](intptr_t w, intptr_t l) { OnProgress(w, l); });
  ctx_.hub.Subscribe(kUiLanguageChanged, this, [this](intptr_t, intptr_t) { Retranslate(); });

  // The buttons were made without texts. This needs the three pages to exist, as it passes the
  // language change on to them.
  Retranslate();
  ShowPage(kPageList);
}

PlugDlg::~PlugDlg() = default;

// Looks at direct children alone, because the pages sit deeper and reuse some ids. A button moved
// into a nested container would give null here, and Retranslate uses several results without a
// check.
QPushButton* PlugDlg::Button(int id) const {
  for (QPushButton* b : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
    if (CtrlId(b) == id) return b;
  }
  return nullptr;
}

QPushButton* PlugDlg::PageButton(int page) const {
  return qobject_cast<QPushButton*>(page_group_->button(page));
}

// Runs at the end of construction and on each language change. It sets the built-in texts first,
// then lets the language step work on them, and reads the accessible names from the outcome.
void PlugDlg::Retranslate() {
  const int lang = ctx_.Lang();
  struct Text {
    int id;
    const char* zh;
    const char* en;
  };
  static constexpr Text kTexts[] = {
      {kIdPlugPowerOnText, "开机情景", "Power ON"},
      {kIdPlugPowerOffText, "关机情景", "Power OFF"},
      {kIdPlugPageList, "设备列表", "Plug list"},
      {kIdPlugPageScene, "情景列表", "Scene list"},
      {kIdPlugPageKeys, "遥控学习", "Learn"},
      {kIdPlugReset, "ZWAVE复位", "Reset"},
      {kIdPlugHelp, "查看帮助", "Help"},
  };
  setWindowTitle(Tq(lang, "智能插座", "Smart plug"));
  // Only the dialog's own controls: the pages reuse some of these ids.
  for (const Text& t : kTexts) {
    QWidget* w = Button(t.id);
    // The two power captions are labels, for which Button returns null, so they are looked up by
    // type instead.
    if (!w) w = FindCtrl<QLabel>(this, t.id);
    SetControlText(w, Tq(lang, t.zh, t.en));
  }
  for (int s = 0; s < 4; ++s) {
    Button(kIdPlugSceneFirst + s)->setText(QString::fromStdString(SceneName(lang, s)));
  }
  ctx_.lang.Apply(this, kTplPlugDlg);
  Button(kIdPlugPowerOn)->setAccessibleName(FindCtrl<QLabel>(this, kIdPlugPowerOnText)->text());
  Button(kIdPlugPowerOff)->setAccessibleName(FindCtrl<QLabel>(this, kIdPlugPowerOffText)->text());
  for (int id :
       {kIdPlugPageList, kIdPlugPageScene, kIdPlugPageKeys, kIdPlugReset, kIdPlugHelp,
        kIdPlugSceneFirst, kIdPlugSceneFirst + 1, kIdPlugSceneFirst + 2, kIdPlugSceneFirst + 3}) {
    Button(id)->setAccessibleName(Button(id)->text());
  }
  pages_->setAccessibleName(Tq(lang, "插座页面", "Plug pages"));
  list_page_->Retranslate();
  scene_page_->Retranslate();
  key_page_->Retranslate();
}

void PlugDlg::changeEvent(QEvent* ev) {
  if (ev->type() == QEvent::LanguageChange) Retranslate();
  QDialog::changeEvent(ev);
}

// Keeps the stack, the checked button and the colours in step, whether the call comes from a
// button or from ShowPart. An index outside 0 to 2 changes nothing.
void PlugDlg::ShowPage(int page) {
  if (page < 0 || page > 2) return;
  pages_->setCurrentIndex(page);
  for (int i = 0; i < 3; ++i) {
    QPushButton* b = PageButton(i);
    const QSignalBlocker block(b);
    // The checked button of an exclusive group ignores setChecked(false); it is released when the
    // loop checks the new page's button.
    b->setChecked(i == page);
    // The selected page's button is drawn in blue.
    SetRoleColour(b, QPalette::ButtonText, i == page ? QColor(0, 0, 255) : QColor(0, 0, 0));
  }
}

int PlugDlg::CurrentPage() const { return pages_->currentIndex(); }

void PlugDlg::showEvent(QShowEvent* ev) {
  QDialog::showEvent(ev);
  // A spontaneous event comes from the window system, for instance when a minimised window is
  // restored, and must not start another read.
  if (!ev->spontaneous()) startup_.start(timing_.startup_read);
}

// Reads when a processor is connected, the plug data is not valid yet and no read of this dialog
// is under way. Opening the dialog again with valid data therefore asks for nothing.
void PlugDlg::StartupRead() {
  if (!ctx_.dev.link.connected.load() || ctx_.dev.plug.data_valid.load() || reading_) return;
  if (!ctx_.control || !ctx_.control->StartPlugRead()) return;
  // Set after the read was accepted. A refusal leaves it false, so the next showing can try again.
  reading_ = true;
  ShowProgress(ctx_.T("同步插座数据，请稍等……", "synchronize data..."), kSyncTimeoutMs);
}

void PlugDlg::ShowProgress(const QString& text, int timeout_ms) {
  // progress_ tracks a single window, so one still open from an earlier task is closed before it
  // is replaced.
  CloseProgress();
  progress_ = new SynDlg(ctx_.Lang(), text, this, nullptr, timeout_ms);
  progress_->setAttribute(Qt::WA_DeleteOnClose);
  progress_->setWindowModality(Qt::WindowModal);
  progress_->show();
}

void PlugDlg::CloseProgress() {
  if (progress_) {
    progress_->Finish();
    progress_->close();
  }
  // The window deletes itself on closing, so the pointer must not be kept.
  progress_ = nullptr;
}

void PlugDlg::OnProgress(intptr_t what, intptr_t lparam) {
  if (what == kPlugProgressRead) {
    CloseProgress();
    // The pages are refreshed after any read, whoever started it; the failure box below is for
    // reads of this dialog.
    PlugsChanged();
    const bool ours = reading_;
    // Cleared before the box goes up, so a further read message cannot report the same failure
    // again.
    reading_ = false;
    if (ours && !ctx_.dev.plug.data_valid.load() && ctx_.dev.view) {
      std::string model;
      {
        // The name is copied under the lock, which ends with this block and so is not held while
        // the box is shown.
        std::lock_guard lk(ctx_.dev.model_mutex);
        model = ctx_.dev.identity.ModelName();
      }
      ctx_.dev.view->Box(PlugReadFailedText(ctx_.Lang(), model), "", BoxButtons::kOk,
                         BoxIcon::kWarning);
    }
  } else if (what == kPlugProgressScene && lparam == 1) {
    // A scene message with any lparam other than 1 leaves the window open.
    scene_run_ = false;
    CloseProgress();
  }
}

// Without a view the message is dropped.
void PlugDlg::Popup(const QString& text) {
  if (ctx_.dev.view) ctx_.dev.view->ShowInfo(text.toStdString(), timing_.popup);
}

void PlugDlg::SceneButton(int scene) {
  if (!ctx_.dev.link.connected.load()) {
    Popup(ctx_.T("请先连接设备!", "Please connect device!"));
    return;
  }
  RunScene(scene, QString::fromStdString(SceneProgressText(ctx_.Lang(), scene)));
}

// The run is started first and the window shown after it was accepted, so a refusal leaves no
// window behind. Returns whether the scene was started.
bool PlugDlg::RunScene(int scene, const QString& text) {
  if (!ctx_.control || !ctx_.control->StartScene(scene)) {
    Popup(ctx_.T("请先连接设备!", "Please connect device!"));
    return false;
  }
  // The window waits as long as the run can take: every step's time plus its delays.
  int timeout = kSyncTimeoutMs;
  int run = 0;
  for (const SceneStep& st : GetScene(ctx_.dev, scene)) {
    if (st.node == kStepEmpty) continue;
    // Three plug steps and a delay of 10 give 3 * 6100 + 10 * 1000 = 28300 ms; with the 5000 ms
    // margin the window waits 33300 ms, or kSyncTimeoutMs if that is longer. Empty steps add
    // nothing.
    run += st.node == kStepDelay ? st.value * 1000 : kSceneStepAllowanceMs;
  }
  timeout = std::max(timeout, run + 5000);
  scene_run_ = true;
  ShowProgress(text, timeout);
  return true;
}

void PlugDlg::Reset() {
  if (!ctx_.dev.link.connected.load() || !ctx_.control) return;
  if (!ctx_.control->StartPlugReset()) return;
  // Comes after the reset was accepted, so a refused reset keeps the learned keys.
  keys_.DeleteAllKeyFiles();
  ShowProgress(QString(), kSyncTimeoutMs);
}

QString PlugDlg::HelpFile() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  // Qt returns an empty string when it cannot determine the cache location; the path would then
  // start at the root directory.
  if (dir.isEmpty()) dir = QDir::tempPath();
  return dir + QStringLiteral("/help/plug_help.html");
}

bool PlugDlg::Help() {
  // The help page ships inside the program; the browser is given a copy on disk.
  const QString path = HelpFile();
  // Opening a file for writing does not create its folders.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile in(QString::fromLatin1(kHelpResource));
  QFile out(path);
  // The resource is opened first: if that fails, the copy already on disk is not truncated.
  // Otherwise the copy is rewritten at every call and so matches the running program.
  bool ok = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate);
  // A write may just fill the buffer; the flush brings out an error such as a full disk while it
  // can still be reported.
  if (ok) ok = out.write(in.readAll()) >= 0 && out.flush();
  out.close();
  if (ok) {
    QUrl url = QUrl::fromLocalFile(path);
    url.setFragment(QStringLiteral("ctx%1").arg(kPlugHelpContext));
    ok = opener_(url);
  }
  if (!ok) Popup(ctx_.T("无法打开帮助", "Cannot open the help"));
  return ok;
}

// Every plug operation enters here. It returns false without a word while the wait window is busy,
// and with a popup when no processor is connected. After true, the caller must either open the
// wait window, whose end clears op_, or set op_ back to kNone itself if the core call fails.
bool PlugDlg::BeginOp(Op op, int node, int key) {
  if (wait_->Busy()) return false;  // one plug operation at a time
  if (!ctx_.dev.link.connected.load()) {
    Popup(ctx_.T("请先连接设备!", "Please connect device!"));
    return false;
  }
  op_ = op;
  op_node_ = node;
  op_key_ = key;
  return true;
}

void PlugDlg::SetValue(int node, uint8_t value, const QString& wait_text, int delay_ms) {
  if (!BeginOp(Op::kSetValue, node, 0)) return;
  if (!SetNodeValue(ctx_.dev, node, value)) {
    op_ = Op::kNone;
    return;
  }
  wait_->Begin(wait_text, kFnSendData, delay_ms);
}

void PlugDlg::LearnKey(int node, int key) {
  if (!BeginOp(Op::kLearn, node, key)) return;
  // The qualifier is needed: inside the class the plain name finds this method, not the core
  // function.
  if (!rb482::LearnKey(ctx_.dev, node, key)) {
    op_ = Op::kNone;
    return;
  }
  wait_->Begin(QString::fromUtf8("遥控学习操作"), kFnSendData, 0);
}

void PlugDlg::TestKey(int node, int key) {
  if (!BeginOp(Op::kTest, node, key)) return;
  if (!EmitKey(ctx_.dev, node, key)) {
    op_ = Op::kNone;
    return;
  }
  // A learn opens the window at once; here it is delayed, and a key report may cancel the pending
  // opening.
  wait_->Begin(QString::fromUtf8("遥控操作"), kFnSendData, timing_.delayed_open);
}

void PlugDlg::AddPlug(uint32_t type, const std::string& utf8_name) {
  if (!BeginOp(Op::kHandshake, 0, 0)) return;
  StartAddPlug(ctx_.dev, type, utf8_name);
  // Adding a plug also begins by waiting for kFnRemoveNode. OnHandshakeEvent later asks, through
  // its rearm flag, for the change to kFnAddNode.
  wait_->Begin(QString::fromStdString(AddPlugWaitText(ctx_.Lang())), kFnRemoveNode, 0);
}

void PlugDlg::RemovePlug() {
  if (!BeginOp(Op::kHandshake, 0, 0)) return;
  StartRemovePlug(ctx_.dev);
  wait_->Begin(QString::fromStdString(RemovePlugWaitText(ctx_.Lang())), kFnRemoveNode, 0);
}

// Events that arrive with no operation waiting are dropped. For a node report lparam holds the
// node from bit 16 up and the value in the low byte: 0x500FF is node 5 with value 0xFF.
void PlugDlg::OnZWaveEvent(intptr_t function, intptr_t lparam) {
  if (!wait_->Busy()) return;
  const int lang = ctx_.Lang();
  switch (op_) {
    case Op::kHandshake: {
      if (function != kFnAddNode && function != kFnRemoveNode) return;
      const HandshakeStep step = OnHandshakeEvent(ctx_.dev, keys_, int(function), lparam);
      if (!step.text.empty()) wait_->SetText(QString::fromStdString(step.text), step.rgb);
      if (step.rearm) wait_->Rearm(kFnAddNode);
      // The pages are brought up to date before the window closes over them.
      if (step.refresh) PlugsChanged();
      if (step.close) {
        wait_->Finish();
      } else if (step.close_after_ms >= 0) {
        // close_after_ms merely decides whether to close later, a negative value meaning no; the
        // time itself comes from timing_.
        wait_->CloseAfter(timing_.result_close);
      }
      return;
    }
    case Op::kSetValue: {
      // The node check applies to node reports; other functions go on to OnSetValueEvent
      // unfiltered.
      if (function == kFnNodeReport && int(lparam >> 16) != op_node_) return;
      const SetValueStep s = OnSetValueEvent(lang, int(function), lparam, false);
      if (!s.popup.empty()) Popup(QString::fromStdString(s.popup));
      if (s.close) wait_->Finish();
      return;
    }
    case Op::kLearn:
    case Op::kTest: {
      if (function == kFnSendData) {
        // The last argument, false for a set value, is true for key operations. Unless the answer
        // closes the window, the wait goes on for the node's report.
        const SetValueStep s = OnSetValueEvent(lang, int(function), lparam, true);
        if (!s.popup.empty()) Popup(QString::fromStdString(s.popup));
        if (s.close) wait_->Finish();
        return;
      }
      if (function != kFnNodeReport || int(lparam >> 16) != op_node_) return;
      const KeyReport r = KeyReportFor(uint8_t(lparam & 0xFF));
      // A value without a text is no known key report, so the wait simply continues.
      if (!r.text) return;
      if (r.cancel_pending_open) wait_->CancelPendingOpen();
      wait_->SetText(QString::fromUtf8(r.text), r.rgb);
      // A test receives the same reports but must not mark its key as learned. The status is
      // written before Finish, because the end of the wait clears op_.
      if (r.learned && op_ == Op::kLearn) {
        keys_.SetKeyStatus(op_node_, op_key_, 1);
        key_page_->ShowKeys();
      }
      if (r.close_now) {
        wait_->Finish();
      } else if (r.close_after_ms >= 0) {
        wait_->CloseAfter(timing_.result_close);
      }
      return;
    }
    case Op::kNone:
      return;
  }
}

void PlugDlg::OnWaitEnded(PlugWaitDlg::End how) {
  // A learn that was given up leaves its key not learned.
  if (op_ == Op::kLearn && how != PlugWaitDlg::End::kFinished) {
    // Uses the node and key recorded by BeginOp, so op_ may be cleared only after this.
    keys_.SetKeyStatus(op_node_, op_key_, 0);
    key_page_->ShowKeys();
  }
  op_ = Op::kNone;
}

void PlugDlg::PlugsChanged() {
  list_page_->Refresh();
  scene_page_->Refresh();
  key_page_->Refresh();
}

// Brings up the part that belongs to a template id and returns its widget, or null for an unknown
// id or when no plug of the needed type is present.
QWidget* PlugDlg::ShowPart(int template_id) {
  // Type 0 matches any plug. The result 0 means none was found, which the switch and voltage cases
  // test before opening a control.
  auto first_of = [this](uint32_t type) {
    for (int n : PresentPlugs(ctx_.dev))
      if (type == 0 || NodeType(ctx_.dev, n) == type) return n;
    return 0;
  };
  switch (template_id) {
    case kTplPlugDlg:
    case kTplPlugList:
      ShowPage(kPageList);
      return this;
    case kTplScene:
      ShowPage(kPageScene);
      return this;
    case kTplPlugKeys:
      ShowPage(kPageKeys);
      return this;
    case kTplPlugEdit:
      ShowPage(kPageList);
      return list_page_->OpenEdit(first_of(0));
    case kTplPlugSwitch:
      ShowPage(kPageList);
      return first_of(kTypeSwitch) ? list_page_->OpenControl(first_of(kTypeSwitch)) : nullptr;
    case kTplPlugVoltage:
      ShowPage(kPageList);
      return first_of(kTypeKnob) ? list_page_->OpenControl(first_of(kTypeKnob)) : nullptr;
    case kTplPlugWait:
      // The add handshake's first prompt, without an operation behind it.
      wait_->Begin(QString::fromStdString(AddPlugWaitText(ctx_.Lang())), 0, 0);
      wait_->SetText(ctx_.T("请长按3秒第一次确认", "Press and hold 3 second"), kPromptRgb);
      return wait_;
    default:
      return nullptr;
  }
}

}  // namespace rb482
