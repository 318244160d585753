// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/main_view.h"

#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <type_traits>

#include "core/link/commands.h"
#include "core/link/senders.h"
#include "core/model/debug_out.h"
#include "core/model/texts.h"
#include "core/modes/machine_modes.h"
#include "ui/app/ids.h"
#include "ui/app/native_path.h"
#include "ui/app/page_table.h"

namespace rb482 {

namespace {
// The in-window balloon: a pale yellow face with a grey edge and room around its text.
class NoticeLabel : public QLabel {
 public:
  explicit NoticeLabel(QWidget* parent) : QLabel(parent) { setMargin(7); }

 protected:
  void paintEvent(QPaintEvent* ev) override {
    {
      QPainter p(this);
      p.fillRect(rect(), QColor(255, 255, 225));
      p.setPen(QColor(120, 120, 120));
      p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    QLabel::paintEvent(ev);
  }
};
}  // namespace

namespace {

constexpr int kArrivalBalloonMs = 4000;
constexpr int kRemovalBalloonMs = 5000;
constexpr int kPeerBusyInfoMs = 3000;
constexpr int kReadIncompleteInfoMs = 6000;
constexpr int kResetInfoMs = 10000;
constexpr int kAnnounceSettleMs = 150;

QMessageBox::Icon ToQtIcon(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::kInfo:
      return QMessageBox::Information;
    case BoxIcon::kQuestion:
      return QMessageBox::Question;
    case BoxIcon::kWarning:
      return QMessageBox::Warning;
    case BoxIcon::kError:
      return QMessageBox::Critical;
    case BoxIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

// The icon of the notification area: drawn in code.
QIcon TrayIcon() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(30, 90, 180));
  p.setPen(Qt::NoPen);
  p.drawEllipse(2, 2, 28, 28);
  return QIcon(pm);
}

}  // namespace

MainView::MainView(AppContext& ctx, LinkControl* links, QWidget* parent)
    : QWidget(parent), ctx_(ctx), links_(links) {
  setObjectName(QStringLiteral("mainView"));
  ctx_.view = this;
  ctx_.nav = this;
  ctx_.control = this;
  ctx_.dev.view = this;
  timer_connect_.setSingleShot(true);
  connect(&timer_connect_, &QTimer::timeout, this, &MainView::OnConnectTimer);
  timer_status_.setInterval(kStatusPollMs);
  connect(&timer_status_, &QTimer::timeout, this, &MainView::OnStatusTimer);
  timer_pitch_.setInterval(kPitchRefreshMs);
  connect(&timer_pitch_, &QTimer::timeout, this, &MainView::pitchTick);
  timer_tray_.setSingleShot(true);
  connect(&timer_tray_, &QTimer::timeout, this, [this] {
    if (tray_) tray_->hide();
    if (notice_) notice_->hide();
  });

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("pageArea"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  host_ = new QWidget;
  host_->setObjectName(QStringLiteral("pageHost"));
  // No layout: the page's height-for-width would size the host instead of the viewport.
  host_->setMinimumSize(kPageMinWidth, kPageMinHeight);
  host_->installEventFilter(this);
  scroll_->setWidget(host_);

  notice_ = new NoticeLabel(this);
  notice_->setObjectName(QStringLiteral("notice"));
  // Rich text of our own markup; the title and the text are escaped where they are set.
  notice_->setTextFormat(Qt::RichText);
  notice_->hide();

  EnsureHotPlugWatch();
}

void MainView::EnsureHotPlugWatch() {
  // The watch exists once the first USB attempt has started it.
  if (hotplug_ || !links_ || links_->HotPlugFd() < 0) return;
  hotplug_ = new QSocketNotifier(links_->HotPlugFd(), QSocketNotifier::Read, this);
  connect(hotplug_, &QSocketNotifier::activated, this, [this] { links_->PostHotPlugEvents(); });
}

MainView::~MainView() {
  SetClosing();
  redial_.Stop();
  if (ctx_.dev.view == this) ctx_.dev.view = nullptr;
  if (ctx_.view == this) ctx_.view = nullptr;
  if (ctx_.nav == this) ctx_.nav = nullptr;
  if (ctx_.control == this) ctx_.control = nullptr;
}

void MainView::SetClosing() {
  closing_ = true;
  StopRedial();
}

// --- ViewSink ---------------------------------------------------------------------------

bool MainView::RunOnUi(std::function<void()> fn) {
  if (QThread::currentThread() == thread()) {
    fn();
    return true;
  }
  if (closing_) return false;
  struct State {
    std::mutex mu;
    std::condition_variable cv;
    bool done = false;
  };
  auto st = std::make_shared<State>();
  QMetaObject::invokeMethod(
      this,
      [this, st, fn = std::move(fn)] {
        if (!closing_) fn();
        {
          std::lock_guard lk(st->mu);
          st->done = true;
        }
        st->cv.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lk(st->mu);
  ++pending_waits_;
  // Closing or losing the link lets the waiter go: the UI thread may be joining this very
  // thread (a disconnect joins the receive thread, which may be waiting here for 1001).
  while (!st->done && !closing_ && ctx_.dev.link.connected.load())
    st->cv.wait_for(lk, std::chrono::milliseconds(50));
  --pending_waits_;
  return st->done;
}

void MainView::Post(int msg, intptr_t wparam, intptr_t lparam) {
  if (closing_) return;
  QMetaObject::invokeMethod(
      this, [this, msg, wparam, lparam] { OnMessage(msg, wparam, lparam); }, Qt::QueuedConnection);
}

void MainView::Send(int msg, intptr_t wparam, intptr_t lparam) {
  RunOnUi([this, msg, wparam, lparam] { OnMessage(msg, wparam, lparam); });
}

BoxAnswer MainView::Box(const std::string& text, const std::string& caption, BoxButtons buttons,
                        BoxIcon icon) {
  const bool worker = QThread::currentThread() != thread();
  auto answer = std::make_shared<BoxAnswer>(buttons == BoxButtons::kOk      ? BoxAnswer::kOk
                                            : buttons == BoxButtons::kYesNo ? BoxAnswer::kNo
                                                                            : BoxAnswer::kCancel);
  // Texts may carry a file name that is not UTF-8: its odd bytes are shown as \xHH.
  const QString t = PathForDisplay(PathFromNative(QByteArray::fromStdString(text)));
  const QString c = PathForDisplay(PathFromNative(QByteArray::fromStdString(caption)));
  // A box raised from a worker or receive thread has no owner window.
  RunOnUi([this, answer, t, c, buttons, icon, worker] {
    *answer = AskBox(t, c, buttons, icon, !worker);
  });
  return *answer;
}

void MainView::ShowInfo(const std::string& text, int milliseconds) {
  const QString t = QString::fromStdString(text);
  if (QThread::currentThread() == thread()) {
    ShowInfoText(t, milliseconds);
    return;
  }
  if (closing_) return;
  QMetaObject::invokeMethod(
      this, [this, t, milliseconds] { ShowInfoText(t, milliseconds); }, Qt::QueuedConnection);
}

// --- UI thread ---------------------------------------------------------------------------

BoxAnswer MainView::AskBox(const QString& text, const QString& caption, BoxButtons buttons,
                           BoxIcon icon, bool owned) {
  if (box_hook_) return box_hook_(text, caption, buttons, icon);
  // A box without a caption of its own carries the program's title.
  const QString cap = caption.isEmpty() ? window()->windowTitle() : caption;
  QMessageBox box(ToQtIcon(icon), cap, text, QMessageBox::NoButton, owned ? window() : nullptr);
  switch (buttons) {
    case BoxButtons::kOk:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case BoxButtons::kYesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      // Every yes / no question of the program asks before something is overwritten or
      // reset: Enter and Escape give the answer that changes nothing.
      box.setDefaultButton(QMessageBox::No);
      box.setEscapeButton(QMessageBox::No);
      break;
    case BoxButtons::kYesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  // Box texts carry paths, model names and version texts: plain text, never markup.
  box.setTextFormat(Qt::PlainText);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return BoxAnswer::kYes;
    case QMessageBox::No:
      return BoxAnswer::kNo;
    case QMessageBox::Cancel:
      return BoxAnswer::kCancel;
    default:
      return buttons == BoxButtons::kOk ? BoxAnswer::kOk : BoxAnswer::kCancel;
  }
}

void MainView::ShowInfoText(const QString& text, int milliseconds) {
  if (!info_dlg_) info_dlg_ = new InfoDlg(ctx_.Lang(), window());
  info_dlg_->ShowText(text, milliseconds);
}

void MainView::SetLanguage(int lang) {
  if (info_dlg_) info_dlg_->SetLanguage(lang);
}

void MainView::OnMessage(int msg, intptr_t wparam, intptr_t lparam) {
  const int lang = ctx_.Lang();
  switch (msg) {
    case kMsgSyncDone:
      OnSyncDone(wparam);
      break;
    case kMsgNetClosed:
      OnNetLinkDropped();
      break;
    case kMsgNetSilence:
      OnNetLinkDropped();
      AskBox(Tq(lang, "主机超时，网络断开!", "Host timeout,Disconnected!"), QString(),
             BoxButtons::kOk, BoxIcon::kNone);
      break;
    case kMsgPeerBusy:
      CloseSynDlg();
      ShowInfoText(Tq(lang, "主机已连接其他设备，请先断开!", "Host is connected!"),
                   kPeerBusyInfoMs);
      break;
    case kMsgDeviceChange:
      OnDeviceChange(wparam, lparam);
      break;
    default:
      if (ctx_.hub.Subscribers(msg) == 0) DebugOut("MainView: message %d not handled\n", msg);
      break;
  }
  ctx_.hub.Publish(msg, wparam, lparam);
}

// --- Pages -------------------------------------------------------------------------------

MainView::MirrorStamp MainView::TakeStamp() const {
  static_assert(std::is_trivially_copyable_v<DecodedValues>);
  MirrorStamp s;
  const Device& dev = ctx_.dev;
  std::lock_guard lk(dev.model_mutex);
  s.block = dev.param.block;
  s.image = dev.param.image;
  s.settings = dev.settings.working;
  std::memcpy(s.decoded.data(), &dev.param.decoded, sizeof(DecodedValues));
  s.mode = dev.current_mode.load();
  return s;
}

void MainView::StampPage(const EditorPage* page) {
  if (!page) return;
  auto it = built_.find(page->Template());
  if (it == built_.end() || it->second.page != page) return;
  if (!it->second.stamp) it->second.stamp = std::make_unique<MirrorStamp>();
  *it->second.stamp = TakeStamp();
}

EditorPage* MainView::BuiltPage(int template_id) const {
  const auto it = built_.find(template_id);
  return it == built_.end() ? nullptr : it->second.page.data();
}

void MainView::ShowEditorPage(int template_id, int sub) {
  if (page_ && page_->Template() == template_id) {
    if (ctx_.pages.SubPages(template_id) > 1) {  // music, output channel, effects
      page_->SetSubPage(sub);
      if (template_id == kTplMusic) last_music_page_ = sub;
      if (template_id == kTplOutput) last_output_channel_ = sub;
      Q_EMIT pageChanged(template_id);
      ctx_.hub.Publish(kUiPageChanged, template_id);
      return;
    }
    if (template_id == kTplDelay || template_id == kTplRecord || template_id == kTplSurround) {
      return;
    }
  }
  // The old page may be the sender of this very call (its page buttons): it is only hidden.
  if (page_) page_->hide();
  BuiltEntry& entry = built_[template_id];
  EditorPage* page = entry.page;
  if (!page) {
    page = ctx_.pages.Create(ctx_, template_id, sub, host_);
    entry.page = page;
    entry.stamp.reset();
    StampPage(page);
  } else {
    // A kept page: its sub-page as asked, and the mirror's values if they changed while it
    // was hidden (a read, a mode or file load, another page or a dialog).
    if (ctx_.pages.SubPages(template_id) > 1 && page->SubPage() != sub) page->SetSubPage(sub);
    if (!entry.stamp || *entry.stamp != TakeStamp()) {
      page->RefreshFromDevice();
      StampPage(page);
    }
  }
  if (template_id == kTplMusic) last_music_page_ = sub;
  if (template_id == kTplOutput) last_output_channel_ = sub;
  page_ = page;
  page->setGeometry(host_->rect());
  page->show();
  page->raise();
  if (notice_->isVisible()) notice_->raise();
  Q_EMIT pageChanged(template_id);
  ctx_.hub.Publish(kUiPageChanged, template_id);
}

void MainView::resizeEvent(QResizeEvent* ev) {
  QWidget::resizeEvent(ev);
  scroll_->setGeometry(rect());
  // A notice stays in the corner while the window is resized under it.
  if (notice_ && notice_->isVisible()) PlaceNotice();
}

void MainView::PlaceNotice() {
  const QRect vis =
      visibleRegion().boundingRect().isEmpty() ? rect() : visibleRegion().boundingRect();
  notice_->move(vis.right() - notice_->width() - 12, vis.bottom() - notice_->height() - 12);
}

QRect MainView::PageRect() const { return host_->rect(); }

bool MainView::eventFilter(QObject* obj, QEvent* ev) {
  if (obj == host_ && ev->type() == QEvent::Resize && page_) page_->setGeometry(host_->rect());
  return QWidget::eventFilter(obj, ev);
}

// --- Connection --------------------------------------------------------------------------

void MainView::StartConnectTimer() { timer_connect_.start(kConnectDelayMs); }

void MainView::OnConnectTimer() {
  if (!links_) return;
  // Failure is silent: a later arrival connects.
  const bool connected = links_->ConnectUsb(this);
  EnsureHotPlugWatch();
  if (connected) {
    StopRedial();
    AnnounceConnection();
  }
  Q_EMIT connectionChanged();
}

void MainView::ShowBalloon(const QString& title, const QString& text, int ms) {
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    if (!tray_) {
      tray_ = new QSystemTrayIcon(TrayIcon(), this);
      // Any click on the icon removes it.
      connect(tray_, &QSystemTrayIcon::activated, tray_, &QSystemTrayIcon::hide);
      connect(tray_, &QSystemTrayIcon::messageClicked, tray_, &QSystemTrayIcon::hide);
    }
    tray_->show();
    tray_->showMessage(title, text, QSystemTrayIcon::Information, ms);
  } else {
    notice_->setText(
        QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), text.toHtmlEscaped()));
    notice_->adjustSize();
    PlaceNotice();
    notice_->show();
    notice_->raise();
  }
  timer_tray_.start(ms);  // 990
}

void MainView::CloseModelessDialogs() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const int t = TemplateId(w);
    if (t == 0 || t == kTplSyn || w == window() || !w->isVisible()) continue;
    w->close();
  }
}

void MainView::AnnounceConnection(int balloon_ms) {
  const int lang = ctx_.Lang();
  ShowBalloon(Tq(lang, "信息", "Information"),
              Tq(lang, "设备已连接，同步中……", "Device connected!"), balloon_ms);
  announce_pending_ = true;
  DebugOut("Start thread:SynchronizeData\n");
  if (links_) links_->StartReadBack();
  OpenSynDlg();
  timer_status_.start();
  timer_pitch_.start();
  Q_EMIT connectionChanged();
}

NetConnectResult MainView::ConnectNetwork(const std::string& address, uint16_t port) {
  Device& dev = ctx_.dev;
  if (!links_) return {};
  // The user chose where to connect: an earlier link is not dialled again.
  StopRedial();
  net_link_good_ = false;
  // A USB processor is let go without the disconnect notice.
  const bool dropped_usb = dev.link.connected.load() && !dev.link.network_mode.load();
  if (dropped_usb) links_->Disconnect(false);
  dev.link.network_mode.store(true);
  const NetConnectResult r = links_->NetConnect(address, port);
  if (r.Connected()) {
    AnnounceConnection();
  } else if (dropped_usb) {
    timer_status_.stop();
    timer_pitch_.stop();
    Q_EMIT connectionChanged();
  }
  return r;
}

void MainView::AnnounceRemoval() {
  const int lang = ctx_.Lang();
  timer_status_.stop();
  timer_pitch_.stop();
  CloseSynDlg();
  ShowBalloon(Tq(lang, "信息", "Information"), Tq(lang, "设备已断开!", "Device Disconnected!"),
              kRemovalBalloonMs);
  Q_EMIT connectionChanged();
}

void MainView::OnDeviceChange(intptr_t wparam, intptr_t lparam) {
  if (!links_) return;
  switch (links_->OnDeviceChange(wparam, lparam)) {
    case DeviceChangeResult::kConnected:
      StopRedial();
      net_link_good_ = false;
      CloseModelessDialogs();
      AnnounceConnection(kArrivalBalloonMs);
      break;
    case DeviceChangeResult::kClosed:
      AnnounceRemoval();
      break;
    case DeviceChangeResult::kIgnored:
    case DeviceChangeResult::kConnectFailed:
      break;
  }
}

void MainView::OnStatusTimer() {
  Device& dev = ctx_.dev;
  if (dev.link.status_polling.load() && dev.link.connected.load() && peak_enabled_) {
    SendCommand(dev, {+Cmd::kQueryStatus, -1});
  }
}

void MainView::OpenSynDlg(const QString& text) {
  if (syn_dlg_) {
    syn_dlg_->Finish();
    syn_dlg_->deleteLater();
  }
  syn_dlg_ = new SynDlg(
      ctx_.Lang(), text, window(), [this] { OnSyncTimeout(); }, sync_timeout_ms_);
  syn_dlg_->show();
}

void MainView::CloseSynDlg() {
  if (!syn_dlg_) return;
  syn_dlg_->Finish();
  syn_dlg_->deleteLater();
  syn_dlg_ = nullptr;
}

void MainView::OnSyncTimeout() {
  if (syn_dlg_) {
    syn_dlg_->deleteLater();
    syn_dlg_ = nullptr;
  }
  AskBox(QString::fromUtf8("发生错误，与设备数据同步超时……"), QString::fromUtf8("错误"),
         BoxButtons::kOk, BoxIcon::kError);
  if (ctx_.dev.link.network_mode.load() && links_) {
    StopRedial();
    net_link_good_ = false;
    links_->NetDisconnect(false);
    timer_status_.stop();
    timer_pitch_.stop();
    Q_EMIT connectionChanged();
  }
}

void MainView::ShowReadIncomplete() {
  int missing;
  {
    std::lock_guard lk(ctx_.dev.model_mutex);
    missing = ctx_.dev.read.Missing();
  }
  if (missing == 0) return;
  // The text comes from the language table, with the program's own pair as a fallback.
  const auto table = ctx_.lang.Table().Control(kTplSyn, kIdSynReadIncomplete);
  QString text =
      table ? QString::fromStdString(*table)
            : ctx_.T("读取不完整：%d 个部分未收到", "Read incomplete: %d parts did not arrive");
  text.replace(QLatin1String("%d"), QString::number(missing));
  ShowInfoText(text, kReadIncompleteInfoMs);
}

void MainView::OnSyncDone(intptr_t wparam) {
  Device& dev = ctx_.dev;
  CloseSynDlg();
  int version;
  std::string model;
  bool version_came;
  {
    std::lock_guard lk(dev.model_mutex);
    version = dev.identity.CommandSetVersion();
    model = dev.identity.ModelName();
    version_came = dev.read.Has(ReadItem::kCmdVersion);
  }
  if (version == kAcceptedCommandSet) {
    if (wparam == 0) ShowReadIncomplete();
    net_link_good_ = dev.link.network_mode.load() && dev.link.connected.load();
    link_from_redial_ = false;
    redial_next_attempt_ = 0;
    StoreIntoDesignatedMode(dev);
    Q_EMIT deviceRefreshed();
    if (page_) {
      page_->RefreshFromDevice();
      StampPage(page_);
    }
    ctx_.hub.Publish(kUiDeviceRefreshed);
    QTimer::singleShot(kAnnounceSettleMs, this, [this] { announce_pending_ = false; });
    Q_EMIT connectionChanged();
    return;
  }
  // A processor dialled again that does not answer yet (still starting, or still holding the
  // old link) is let go quietly and dialled again, with the pauses growing on.
  // A read cut short by the link dropping again, with the redialler already under way, ends
  // quietly as well.
  if (wparam == 0 && !version_came && links_ && (link_from_redial_ || Redialling())) {
    if (link_from_redial_) {
      links_->NetDisconnect(false);
      timer_status_.stop();
      timer_pitch_.stop();
      Q_EMIT connectionChanged();
      StartRedial(redial_next_attempt_);
    }
    return;
  }
  StopRedial();
  net_link_good_ = false;
  // A peer that never said which command set it speaks did not answer: that is no mismatch.
  const std::string text =
      wparam == 0 && !version_came
          ? std::string(Tx(ctx_.Lang(), "处理器没有应答", "No answer from the processor"))
          : Format("E:%s_%02x 通信版本不匹配!", model.c_str(), unsigned(version));
  if (links_) links_->Disconnect(true);
  timer_status_.stop();
  timer_pitch_.stop();
  Q_EMIT connectionChanged();
  if (version_box_allowed_) {
    version_box_allowed_ = false;
    AskBox(QString::fromStdString(text), QString::fromUtf8("错误"), BoxButtons::kOk,
           BoxIcon::kError);
    version_box_allowed_ = true;
  }
}

void MainView::OnNetLinkDropped() {
  timer_status_.stop();
  timer_pitch_.stop();
  Q_EMIT connectionChanged();
  const bool again = net_link_good_ || link_from_redial_;
  net_link_good_ = false;
  // A message of a link that is gone already (a newer one is up) changes nothing more.
  if (!again || ctx_.dev.link.connected.load() || closing_ || !links_) return;
  link_from_redial_ = false;
  StartRedial(redial_next_attempt_);
}

void MainView::StartRedial(int first_attempt) {
  std::string address;
  uint16_t port = 0;
  if (!links_ || closing_ || !links_->NetTarget(address, port)) return;
  const int generation = ++redial_generation_;
  redial_wait_ = false;
  DebugOut("NetRedial: dialling %s:%u again\n", address.c_str(), unsigned(port));
  redial_.Start(
      address, port,
      [this, generation](int fd, int attempt) {
        // The worker is joined before the view goes, so `this` is alive here; the queued
        // call is dropped with the view, and its socket closed by the next run's check.
        QMetaObject::invokeMethod(
            this, [this, generation, fd, attempt] { OnRedialled(generation, fd, attempt); },
            Qt::QueuedConnection);
      },
      first_attempt);
  redial_wait_ = true;
}

void MainView::StopRedial() {
  ++redial_generation_;
  redial_wait_ = false;
  link_from_redial_ = false;
  redial_.Stop();
}

void MainView::OnRedialled(int generation, int fd, int attempt) {
  Device& dev = ctx_.dev;
  if (generation != redial_generation_ || closing_ || dev.link.connected.load() || !links_) {
    ::close(fd);
    return;
  }
  redial_wait_ = false;
  std::string address;
  uint16_t port = 0;
  if (!links_->NetTarget(address, port)) {
    ::close(fd);
    return;
  }
  redial_next_attempt_ = attempt + 1;
  if (!links_->NetAdopt(address, port, fd).Connected()) {
    StartRedial(redial_next_attempt_);
    return;
  }
  // As a connect from the dialog: the full read, then pages and status bar from it.
  link_from_redial_ = true;
  AnnounceConnection();
}

void MainView::ResetProcessor() {
  Device& dev = ctx_.dev;
  if (!dev.link.connected.load()) return;
  const int lang = ctx_.Lang();
  if (AskBox(Tq(lang, "您确定要将机器复位吗? \n机器复位后请手动重启机器.",
                "Are you sure reset machine? \nRestart the machine by hand after the reset."),
             QString(), BoxButtons::kYesNo, BoxIcon::kQuestion) != BoxAnswer::kYes) {
    return;
  }
  SendCommand(dev, {+Cmd::kResetProcessor, kResetMagic, -1});
  ctx_.settings.ResetQtOption();
  ShowInfoText(Tq(lang, "请手动重启……", "Please restart……"), kResetInfoMs);
}

}  // namespace rb482
