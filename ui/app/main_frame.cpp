// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QWheelEvent>
#include <algorithm>
#include <mutex>

#include "core/link/sync.h"
#include "core/modes/machine_modes.h"
#include "ui/app/about_dlg.h"
#include "ui/app/edit_history.h"
#include "ui/app/ids.h"
#include "ui/app/native_path.h"
#include "ui/app/offline_document.h"
#include "ui/app/page_table.h"
#include "ui/base/palette_colour.h"
#include "ui/base/png_picture.h"
#include "ui/base/text_label.h"

namespace rb482 {

namespace {

// Puts ribbon, view and status bar together into the main window and turns their signals into work
// on the device, the pages or an offline document. Commands meet in OnCommand, which tries the
// volume controls, then the table filled by RegisterCommands, and otherwise shows a notice.
// Results come back as hub messages and view signals that refresh the volumes and run
// UpdateCommandUi, which a timer repeats. A mode file loaded with a processor connected is written
// back by a worker, and its path waits in pending_recent_ until that ends. LoadLanguage carries
// every language change, ShutdownLink the single closing of the link.
constexpr int kLaterInfoMs = 1100;

// The Qt form of "Mode Files (*.mode)|*.mode||".
const char* const kModeFilter = "Mode Files (*.mode)";

// The same control on the other category.
int TwinId(int id) {
  const CategoryIds& in = RibbonIds(kCategoryInput);
  const CategoryIds& out = RibbonIds(kCategoryOutput);
  for (int i = 0; i < kLevelCount; ++i) {
    if (in.slider[size_t(i)] == id) return out.slider[size_t(i)];
    if (out.slider[size_t(i)] == id) return in.slider[size_t(i)];
  }
  if (id == in.gate_slider) return out.gate_slider;
  if (id == out.gate_slider) return in.gate_slider;
  if (id == in.pitch_slider) return out.pitch_slider;
  if (id == out.pitch_slider) return in.pitch_slider;
  // Zero means the id is none of these sliders.
  return 0;
}

// The ribbon's place: a window narrower than the ribbon scrolls it sideways instead of
// squeezing its panels, and makes room below it for the scroll bar.
class RibbonArea : public QScrollArea {
 public:
  explicit RibbonArea(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("ribbonArea"));
    setFrameShape(QFrame::NoFrame);
    // The ribbon widens with the window but is not squeezed below its minimum size hint; from
    // there on the area scrolls.
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  // The ribbon is built in its place (on the viewport): moving a finished ribbon there
  // would send every one of its controls through a change of parent.
  void SetRibbon(Ribbon* ribbon) {
    ribbon_ = ribbon;
    setWidget(ribbon);
  }
  bool hasHeightForWidth() const override { return true; }
  // Needs SetRibbon to have run. With a ribbon 1200 wide and 150 high and a scroll bar of 16, a
  // width of 1000 gives 166 and a width of 1200 gives 150.
  int heightForWidth(int w) const override {
    const int bar = w < ribbon_->minimumSizeHint().width()
                        ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)
                        : 0;
    return ribbon_->sizeHint().height() + bar;
  }
  QSize sizeHint() const override { return {ribbon_->sizeHint().width(), heightForWidth(width())}; }
  // The zero width lets the layout make the area narrower than the ribbon, without which it would
  // never scroll.
  QSize minimumSizeHint() const override { return {0, ribbon_->sizeHint().height()}; }

 private:
  Ribbon* ribbon_ = nullptr;
};

// Compares the caption a tab shows, in either language, so these strings must stay equal to the
// ribbon's category captions.
bool IsCategoryName(const QString& s) {
  return s == QLatin1String("Input") || s == QLatin1String("Output") ||
         s == QString::fromUtf8("输入控制") || s == QString::fromUtf8("输出调节");
}

}  // namespace

// The order of construction matters. The ribbon is in its area before the layout asks for sizes,
// the status bar exists before LoadLanguage writes its texts, and volume_ exists before the
// signals are connected, because OnCommand and UpdateCommandUi use it unchecked.
MainFrame::MainFrame(AppContext& ctx, LinkControl* links, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), links_(links) {
  setObjectName(QStringLiteral("mainFrame"));
  // The single-instance check finds the first window by this mark.
  setProperty(kAppKey, 1);
  setWindowTitle(QString::fromUtf8(kWindowTitle));
  // The input method stays off on the frame: every control here takes numbers or clicks.
  setAttribute(Qt::WA_InputMethodEnabled, false);

  const int lang = ctx_.Lang();
  auto* area = new RibbonArea(this);
  ribbon_ = new Ribbon(lang, area->viewport());
  area->SetRibbon(ribbon_);
  setMenuWidget(area);
  view_ = new MainView(ctx_, links_, this);
  setCentralWidget(view_);
  BuildStatusBar();
  // The blue look at every start; the stored value is written, never read back.
  ApplyLook(kDefaultLook);
  ctx_.settings.SetApplicationLook(kDefaultLook);

  volume_ = std::make_unique<VolumeControls>(
      ctx_.dev, *ribbon_,
      [this](const std::string& text, int ms) {
        view_->ShowInfoText(QString::fromStdString(text), ms);
      },
      [this] { view_->PitchTimer().start(); });

  connect(ribbon_, &Ribbon::command, this, &MainFrame::OnCommand);
  connect(ribbon_, &Ribbon::categoryChanged, this, &MainFrame::OnCategoryChanged);
  ctx_.hub.Subscribe(kUiVolumesChanged, this,
                     [this](intptr_t, intptr_t) { volume_->RefreshFromDevice(); });
  // wParam 1 marks the end of a write-back; lParam is then the number of parts that did not
  // arrive.
  ctx_.hub.Subscribe(kMsgSyncDone, this, [this](intptr_t w, intptr_t l) {
    if (w == 1) OnWriteBackDone(l);
  });
  connect(view_, &MainView::deviceRefreshed, this, [this] {
    volume_->RefreshFromDevice();
    UpdateCommandUi();
  });
  connect(view_, &MainView::pitchTick, this, [this] { volume_->RefreshPitch(); });
  connect(view_, &MainView::pageChanged, this, &MainFrame::UpdateCommandUi);
  connect(view_, &MainView::connectionChanged, this, &MainFrame::UpdateCommandUi);
  // Installed on the application, so eventFilter sees the events of every object and has to sort
  // out those that concern the frame.
  qApp->installEventFilter(this);

  RefreshRecent();
  // The view's creation: the language table first, then the microphone page.
  LoadLanguage();
  view_->ShowEditorPage(kTplMusic, 0);
  // The ribbon keeps its initial captions and slider positions until the first refresh
  // from a processor (deviceRefreshed).
  update_ui_.setInterval(kUpdateUiMs);
  connect(&update_ui_, &QTimer::timeout, this, &MainFrame::UpdateCommandUi);
  update_ui_.start();
  RegisterCommands();
  edits_ = new EditHistory(ctx_, *this);
  offline_ = new OfflineDocument(ctx_, *this);
  resize(1280, 800);
}

// RibbonArea reports a minimum width of zero, so the ribbon's real minimum is brought back in
// here.
QSize MainFrame::MinimumWindowSize() const {
  // The frame's own layout adds up the ribbon's height, the view's smallest page and the
  // status bar; the ribbon's width it leaves out.
  const QSize total = layout()->totalMinimumSize();
  return {std::max(total.width(), ribbon_->minimumSizeHint().width()), total.height()};
}

void MainFrame::UpdateMinimumSize() {
  QSize min = MinimumWindowSize();
  // A limit set on the frame takes the place of the screen's size. On a screen smaller than the
  // ribbon the bound lets the window still fit, and the ribbon scrolls.
  if (minimum_limit_.isValid()) {
    min = min.boundedTo(minimum_limit_);
  } else if (const QScreen* s = screen()) {
    min = min.boundedTo(s->availableGeometry().size());
  }
  // This runs on every layout request, so an unchanged minimum is left alone.
  if (min != minimumSize()) setMinimumSize(min);
}

bool MainFrame::event(QEvent* ev) {
  const bool done = QMainWindow::event(ev);
  // A caption or a language changes what the ribbon and the status bar need.
  if (ev->type() == QEvent::LayoutRequest) UpdateMinimumSize();
  return done;
}

// The filter goes first, so no event reaches it while the frame is being taken down. ShutdownLink
// does nothing if closing the window already ran it.
MainFrame::~MainFrame() {
  qApp->removeEventFilter(this);
  ShutdownLink();
}

// The texts given here are placeholders until LoadLanguage sets them in the current language; the
// reset button has none before that.
void MainFrame::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("statusBar"));
  pane_connection_ = new TextLabel(QString::fromUtf8("USB:未连接"), bar);
  SetCtrlId(pane_connection_, kIdPaneConnection);
  pane_connection_->setMinimumWidth(140);
  auto* sep = new QFrame(bar);
  sep->setFrameShape(QFrame::VLine);
  sep->setFrameShadow(QFrame::Sunken);
  pane_mode_ = new TextLabel(QString::fromUtf8("当前模式：模式一"), bar);
  SetCtrlId(pane_mode_, kIdPaneMode);
  bar->addWidget(pane_connection_);
  bar->addWidget(sep);
  bar->addWidget(pane_mode_);
  bypass_ = new QCheckBox(QString::fromUtf8("均衡旁路"), bar);
  SetCtrlId(bypass_, kIdEqBypass);
  reset_eq_ = new QPushButton(bar);
  SetCtrlId(reset_eq_, kIdEqReset);
  bar->addPermanentWidget(bypass_);
  bar->addPermanentWidget(reset_eq_);
  // toggled, not clicked: a key or an accessibility action toggles the box just as a click.
  connect(bypass_, &QCheckBox::toggled, this, [this] { OnCommand(kIdEqBypass); });
  connect(reset_eq_, &QPushButton::clicked, this, [this] { OnCommand(kIdEqReset); });
}

void MainFrame::RegisterCommands() {
  Device& dev = ctx_.dev;
  for (int id : kCmdOpenModeFile) commands_.Add(id, [this] { OnOpenModeFile(); });
  for (int id : kCmdSaveModeFile) commands_.Add(id, [this] { OnSaveModeFile(); });
  // Both ends of a range belong to it. Id 57618 is 57616 + 2 and opens entry 2, the third file.
  commands_.AddRange(kCmdRecentFirst, kCmdRecentFirst + kRecentFileCount - 1,
                     [this](int id) { OnOpenRecent(id - kCmdRecentFirst); });
  // The id's distance from the first one is the mode: 32912 loads mode 2, counted from 0. The
  // progress dialog opens only when something was sent.
  commands_.AddRange(kCmdLoadModeFirst, kCmdLoadModeFirst + kModeCount - 1, [this, &dev](int id) {
    if (LoadMachineMode(dev, id - kCmdLoadModeFirst) == ModeOutcome::kSent) view_->OpenSynDlg();
    UpdateCommandUi();
  });
  commands_.AddRange(kCmdFactoryModeFirst, kCmdFactoryModeFirst + kModeCount - 1,
                     [this, &dev](int id) {
                       if (ResetMachineMode(dev, id - kCmdFactoryModeFirst) == ModeOutcome::kSent) {
                         view_->OpenSynDlg();
                       }
                       UpdateCommandUi();
                     });
  commands_.AddRange(kCmdSaveModeFirst, kCmdSaveModeFirst + kModeCount - 1, [this, &dev](int id) {
    SaveMachineMode(dev, id - kCmdSaveModeFirst);
    UpdateCommandUi();
  });
  commands_.AddRange(kCmdLookFirst, kCmdLookLast, [this](int id) {
    ApplyLook(id);
    ctx_.settings.SetApplicationLook(id);
  });
  // The load and save buttons of the ribbon only open their menus.
  for (int category : {kCategoryInput, kCategoryOutput}) {
    // Empty handlers, so that OnCommand finds the ids and does not show the notice for unknown
    // commands.
    const CategoryIds& ids = RibbonIds(category);
    commands_.Add(ids.load_mode, [] {});
    commands_.Add(ids.save_mode, [] {});
  }
  commands_.Add(kCmdAppExit, [this] { close(); });
  commands_.Add(kCmdResetMachine, [this] { view_->ResetProcessor(); });
  commands_.Add(kCmdLanguage, [this] { SwitchLanguage(); });
  commands_.Add(kCmdAbout, [this] { ShowAbout(); });
  // The page holds the bypass state, not the box: the page is toggled, then UpdateCommandUi sets
  // the box from it.
  commands_.Add(kIdEqBypass, [this] {
    if (EditorPage* p = view_->CurrentPage(); p && p->HasEq()) p->ToggleEqBypass();
    UpdateCommandUi();
  });
  commands_.Add(kIdEqReset, [this] { OnResetEq(); });
  // The modeless dialogs of the page table: created on first use, raised afterwards.
  for (const DialogDescriptor& d : ctx_.pages.Dialogs()) {
    // The handler keeps a reference to the table row, so the rows must stay in place for as long
    // as commands can run.
    commands_.Add(d.command_id, [this, &d] {
      dialogs_.Show(d.command_id, [this, &d] { return d.factory(ctx_, this); });
    });
  }
}

void MainFrame::OnCommand(int id) {
  // HandleWheel sends slider ids through here as well, and the volume controls claim what is
  // theirs before the table is searched.
  if (volume_->HandleCommand(id)) return;
  if (commands_.Run(id)) return;
  // A dialog that this version does not have yet.
  view_->ShowInfoText(
      ctx_.T("此功能将在后续版本中提供。", "This function comes in a later version."),
      kLaterInfoMs);
}

// Goes back to the sub-page or channel last shown in that category, not to the first one.
void MainFrame::OnCategoryChanged(int category) {
  if (category == kCategoryInput) {
    view_->ShowEditorPage(kTplMusic, view_->LastMusicPage());
  } else if (category == kCategoryOutput) {
    view_->ShowEditorPage(kTplOutput, view_->LastOutputChannel());
  }
}

// Returns an empty string when the user cancels, and callers then change nothing. A hook, when
// set, answers in place of the dialog.
QString MainFrame::AskFile(bool save, const QString& default_name) {
  if (file_hook_) return file_hook_(save, default_name);
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QFileDialog dlg(this);
  dlg.setNameFilter(QLatin1String(kModeFilter));
  dlg.setDirectory(folder);
  if (save) {
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // Added by the dialog when the typed name has no extension.
    dlg.setDefaultSuffix(QLatin1String(kModeFileExtension));
    dlg.selectFile(default_name);
  } else {
    dlg.setFileMode(QFileDialog::ExistingFile);
  }
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return dlg.selectedFiles().first();
}

void MainFrame::OnOpenModeFile() {
  // Without a processor the file opens as an offline document.
  if (!ctx_.dev.link.connected.load()) {
    const QString path = AskFile(false, QString());
    if (!path.isEmpty() && offline_->Open(path)) RefreshRecent();
    return;
  }
  const QString path = AskFile(false, QString());
  if (path.isEmpty()) return;
  // Only a file that was loaded in full is written to the processor; after any other outcome no
  // transfer starts.
  if (OpenModeFile(ctx_.dev, NativePathString(path)) == FileOutcome::kDone) {
    AfterModeFileLoaded(path, true);
  }
}

// The path is stored before the worker starts, because OnWriteBackDone picks it up. It joins the
// recent files only after a complete write.
void MainFrame::AfterModeFileLoaded(const QString& path, bool recent) {
  // A name that is not text cannot be kept in the profile as it is: it stays off the list.
  pending_recent_ = recent && !PathHasRawBytes(path) ? path : QString();
  if (links_) links_->StartWriteBack();
  view_->OpenSynDlg();
}

void MainFrame::OnWriteBackDone(intptr_t missing) {
  // Taken and cleared whatever the outcome, so a later write-back that has no file behind it
  // cannot add this path.
  const QString path = pending_recent_;
  pending_recent_.clear();
  if (missing == 0) {
    if (!path.isEmpty()) {
      ctx_.settings.AddRecentFile(path);
      RefreshRecent();
    }
    return;
  }
  std::string parts;
  {
    // The lock covers only the making of the text and is released before the message box waits for
    // the user.
    std::lock_guard lk(ctx_.dev.model_mutex);
    parts = DescribeWriteMissing(ctx_.dev.write_missing);
  }
  QString text = ctx_.T("写入不完整：%d 个部分未到达处理器：",
                        "Write incomplete: %d parts did not reach the processor: ");
  // The count goes in before the part names are appended, so only the template's own "%d" is
  // replaced: 3 missing gives "Write incomplete: 3 parts".
  text.replace(QLatin1String("%d"), QString::number(missing));
  view_->AskBox(text + QString::fromStdString(parts), QString(), BoxButtons::kOk,
                BoxIcon::kWarning);
}

void MainFrame::OnSaveModeFile() {
  // Tested before the connection, because an offline document can be saved without a processor.
  // Its own file name is the suggestion.
  if (offline_->Active()) {
    const QString path = AskFile(true, QFileInfo(offline_->Path()).fileName());
    if (!path.isEmpty() && offline_->SaveAs(path)) RefreshRecent();
    return;
  }
  if (!RequireConnection(ctx_.dev)) return;
  const QString path = AskFile(true, QLatin1String(kSaveModeDefaultName));
  if (path.isEmpty()) return;
  if (SaveModeFile(ctx_.dev, NativePathString(path)) == FileOutcome::kDone) {
    // Saving starts no write-back, so the path goes on the list at once.
    ctx_.settings.AddRecentFile(path);
    RefreshRecent();
  }
}

void MainFrame::OnOpenRecent(int index) {
  const QStringList files = ctx_.settings.RecentFiles();
  // The command range is fixed while the list may be shorter: with three files, entry 4 does
  // nothing.
  if (index < 0 || index >= files.size()) return;
  const QString path = files[index];
  // Both tests are needed: a file that fails to open but still exists keeps its place on the list.
  if (OpenDocument(path) != FileOutcome::kDone && !QFileInfo::exists(path)) {
    // A file that has gone leaves the list, as the recent-file list always did.
    ctx_.settings.RemoveRecentFile(path);
    RefreshRecent();
  }
}

// Offline, success means the document is open. With a processor it means the file was loaded and
// its transfer started; the list of recent files then waits for OnWriteBackDone.
FileOutcome MainFrame::OpenDocument(const QString& path) {
  if (!ctx_.dev.link.connected.load()) {
    if (!offline_->Open(path)) return FileOutcome::kFailed;
    RefreshRecent();
    return FileOutcome::kDone;
  }
  const FileOutcome r = OpenModeDocument(ctx_.dev, NativePathString(path));
  if (r == FileOutcome::kDone) AfterModeFileLoaded(path, true);
  return r;
}

void MainFrame::RefreshRecent() { ribbon_->SetRecentFiles(ctx_.settings.RecentFiles()); }

void MainFrame::OnResetEq() {
  EditorPage* page = view_->CurrentPage();
  // The current page is asked again here, since a command id can arrive by other ways than the
  // button.
  if (!page || !page->HasEq()) return;
  // Any answer other than yes leaves the equaliser as it is.
  if (view_->AskBox(ctx_.T("您确定重置当前均衡吗?", "Are you sure reset the EQ?"), QString(),
                    BoxButtons::kYesNo, BoxIcon::kQuestion) != BoxAnswer::kYes) {
    return;
  }
  page->ResetEq();
  page->update();
}

void MainFrame::ShowAbout() {
  AboutDlg dlg(ctx_, this);
  dlg.exec();
}

// If the table cannot be loaded, the texts built in code still change and the hub is still told;
// only the table's texts in the open windows stay as they were. The table must be loaded before it
// is applied. Returns whether the load worked.
bool MainFrame::LoadLanguage() {
  const int lang = ctx_.Lang();
  InstallToolkitTranslation(lang);
  const bool ok = ctx_.lang.Load(lang);
  ribbon_->Relabel(lang);
  volume_->RefreshCaptions();
  view_->SetLanguage(lang);
  reset_eq_->setText(Tq(lang, "重置均衡", "Reset EQ"));
  bypass_->setText(Tq(lang, "均衡旁路", "EQ Bypass"));
  UpdateCommandUi();
  UpdateMinimumSize();  // the ribbon's width follows its language
  if (ok) ctx_.lang.ApplyToOpenWindows();
  ctx_.hub.Publish(kUiLanguageChanged, lang);
  return ok;
}

void MainFrame::SwitchLanguage() {
  // Anything that is not English switches to English. The choice is stored before LoadLanguage,
  // which asks the context for the language again.
  const int lang = ctx_.Lang() == kEnglish ? kChinese : kEnglish;
  ctx_.dev.language = lang;
  ctx_.settings.SetLanguage(lang);
  LoadLanguage();
}

void MainFrame::ApplyLook(int look) {
  ribbon_->SetLook(look);
  // The system-like looks use the plain widget style, the others the flat one.
  const bool system_like = look == 207 || look == 219;
  const QString style = system_like ? QStringLiteral("Windows") : QStringLiteral("Fusion");
  // An unknown style name would give a null style, and setting the style already in use would
  // restyle every widget for nothing.
  if (QStyleFactory::keys().contains(style, Qt::CaseInsensitive) &&
      qApp->style()->name().compare(style, Qt::CaseInsensitive) != 0) {
    qApp->setStyle(QStyleFactory::create(style));
  }
  // The flat style's group box frame, without the image plugins loaded to read it.
  if (!system_like) PreloadFlatStylePictures();
}

// Brings the status bar, the ribbon's mode and the mute boxes in line with the device and the
// current page. It runs from the timer and after many commands, so it must only show state and
// never cause a command.
void MainFrame::UpdateCommandUi() {
  Device& dev = ctx_.dev;
  const int lang = ctx_.Lang();
  if (dev.link.connected.load()) {
    pane_connection_->setText(dev.link.network_mode.load()
                                  ? Tq(lang, "IP：已连接", "IP:Connected")
                                  : Tq(lang, "USB：已连接", "USB:Connected"));
    SetRoleColour(pane_connection_, QPalette::WindowText, QColor(0, 150, 0));
  } else {
    pane_connection_->setText(Tq(lang, "未连接", "Disconnected"));
    SetRoleColour(pane_connection_, QPalette::WindowText, QColor(220, 0, 0));
  }
  const int mode = dev.current_mode.load();
  pane_mode_->setText(QString::fromStdString(CurrentModeText(lang, mode)));
  ribbon_->SetCurrentMode(mode);
  EditorPage* page = view_->CurrentPage();
  const bool has_eq = page && page->HasEq();
  bypass_->setEnabled(has_eq);
  {
    // setChecked emits toggled, which is wired to the bypass command; unblocked, a mere refresh
    // would toggle the page's bypass.
    const QSignalBlocker block(bypass_);
    // has_eq is false without a page, so the pointer is not used then.
    bypass_->setChecked(has_eq && page->EqBypassed());
  }
  reset_eq_->setEnabled(has_eq);
  volume_->UpdateMuteBoxes();
}

// Moves the slider under the pointer by one step. True swallows the event; false lets it go on to
// its widget, as for anything outside the ribbon.
bool MainFrame::HandleWheel(QObject* obj, QEvent* ev) {
  auto* w = qobject_cast<QWidget*>(obj);
  if (!w || (w != ribbon_ && !ribbon_->isAncestorOf(w))) return false;
  auto* we = static_cast<QWheelEvent*>(ev);
  // The wheel never switches the category.
  if (w == ribbon_->Tabs() || ribbon_->Tabs()->isAncestorOf(w)) return true;
  const int target = ribbon_->WheelTarget(we->globalPosition().toPoint());
  if (target == 0) return false;
  int delta = we->angleDelta().y();
  // A sideways turn counts when there is no vertical one.
  if (delta == 0) delta = we->angleDelta().x();
  if (delta == 0) return true;
  QSlider* s = ribbon_->Slider(target);
  // One step for each event, however large its delta: 120 and 240 both turn 50 into 51. At either
  // end the value stays put.
  const int v = std::clamp(s->value() + (delta > 0 ? 1 : -1), s->minimum(), s->maximum());
  // Both categories' sliders are set without signals, so the change is handled once, by the
  // OnCommand call below.
  ribbon_->SetSliderQuiet(target, v);
  ribbon_->SetSliderQuiet(TwinId(target), v);
  OnCommand(target);
  return true;
}

bool MainFrame::eventFilter(QObject* obj, QEvent* ev) {
  if (ev->type() == QEvent::Wheel) return HandleWheel(obj, ev);
  // Releasing F7 in the main window opens the machine settings dialog, as its ribbon button
  // does (its dialog row is keyed by the template).
  if (ev->type() == QEvent::KeyRelease) {
    auto* ke = static_cast<QKeyEvent*>(ev);
    auto* w = qobject_cast<QWidget*>(obj);
    // An unaccepted key event is passed on to the parent widgets, and the filter would see it
    // again at each. Accepting it only at the focus widget, or at the frame when nothing has
    // focus, makes one release act once. Auto-repeat releases from a held key are left out.
    if (ke->key() == Qt::Key_F7 && !ke->isAutoRepeat() && w && w->window() == this &&
        (w == QApplication::focusWidget() || (!QApplication::focusWidget() && w == this))) {
      OnCommand(kTplMachineSet);
      return true;
    }
  }
  if (ev->type() == QEvent::MouseButtonDblClick && obj == ribbon_->Tabs()) {
    auto* me = static_cast<QMouseEvent*>(ev);
    const int tab = ribbon_->Tabs()->tabAt(me->position().toPoint());
    // A double click on a category tab stops here; on any other tab it passes.
    if (tab >= 0 && IsCategoryName(ribbon_->Tabs()->tabText(tab))) return true;
  }
  return QMainWindow::eventFilter(obj, ev);
}

// The flag is set first, so a second call, from the destructor or from within, returns at once.
// The refresh timer and redialling stop before the link is closed, so that no new attempt starts
// behind it. The workers are ended last.
void MainFrame::ShutdownLink() {
  if (link_closed_) return;
  link_closed_ = true;
  update_ui_.stop();
  view_->StopRedial();
  if (links_ && ctx_.dev.link.connected.load()) links_->Disconnect(true);
  view_->SetClosing();
  if (links_) links_->Shutdown();
}

void MainFrame::closeEvent(QCloseEvent* ev) {
  // Once the link is closed the question has been settled, and a further close event is simply
  // accepted.
  if (!link_closed_) {
    switch (ExitPrompt(ctx_.dev)) {
      case ExitChoice::kCancel:
        // Cancelling leaves the window, the link and the timers running.
        ev->ignore();
        return;
      case ExitChoice::kSave: {
        const QString path = AskFile(true, QLatin1String(kExitSaveDefaultName));
        // With no file chosen nothing is saved, and closing goes on.
        if (!path.isEmpty()) SaveOnExit(ctx_.dev, NativePathString(path));
        break;
      }
      case ExitChoice::kClose:
        break;
    }
    ShutdownLink();
  }
  ev->accept();
}

}  // namespace rb482
