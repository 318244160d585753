// SPDX-License-Identifier: GPL-3.0-or-later
// CMainView: the hub of the program. It owns the connection state machine (timer 1, device
// arrival and removal, status polling), receives every numbered message of the link
// threads, shows one editor page at a time and announces connection events. Every page is
// built once, on its first showing, and kept (hidden) afterwards: showing it again costs a
// refresh from the mirror at most, made only when the mirror changed since it was drawn.
#pragma once

#include <QPointer>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

#include "core/link/net_redial.h"
#include "core/link/view_sink.h"
#include "ui/app/app_context.h"
#include "ui/app/editor_page.h"
#include "ui/app/ids.h"
#include "ui/app/info_dlg.h"
#include "ui/app/link_control.h"
#include "ui/app/message_hub.h"
#include "ui/app/navigator.h"
#include "ui/app/syn_dlg.h"
#include "ui/app/view_control.h"

class QLabel;
class QScrollArea;

namespace rb482 {

class MainView : public QWidget, public ViewSink, public Navigator, public ViewControl {
  Q_OBJECT

 public:
  using BoxHook = std::function<BoxAnswer(const QString& text, const QString& caption,
                                          BoxButtons buttons, BoxIcon icon)>;

  // `links` may be null (no link at all, as in page tests).
  MainView(AppContext& ctx, LinkControl* links, QWidget* parent);
  ~MainView() override;

  // ViewSink: from any thread.
  void Post(int msg, intptr_t wparam, intptr_t lparam) override;
  void Send(int msg, intptr_t wparam, intptr_t lparam) override;
  BoxAnswer Box(const std::string& text, const std::string& caption, BoxButtons buttons,
                BoxIcon icon) override;
  void ShowInfo(const std::string& text, int milliseconds) override;

  // UI thread.
  void ShowInfoText(const QString& text, int milliseconds);
  // After a read-back that missed parts: "Read incomplete: N parts did not arrive" where
  // the progress window was.
  void ShowReadIncomplete();
  BoxAnswer AskBox(const QString& text, const QString& caption, BoxButtons buttons, BoxIcon icon,
                   bool owned = true);
  // Replaces the modal message boxes (tests answer them).
  void SetBoxHook(BoxHook hook) { box_hook_ = std::move(hook); }

  void ShowEditorPage(int template_id, int sub);
  // Navigator.
  void ShowPage(int template_id, int sub) override { ShowEditorPage(template_id, sub); }
  EditorPage* CurrentPage() const override { return page_; }
  // The page's rectangle: the visible area, but never below kPageMinWidth x kPageMinHeight;
  // a smaller view scrolls the page instead of cutting its controls off.
  QRect PageRect() const;
  QScrollArea* PageArea() const { return scroll_; }
  // The smallest page rectangle: what the main window's minimum is made of.
  QSize minimumSizeHint() const override { return {kPageMinWidth, kPageMinHeight}; }
  int LastMusicPage() const { return last_music_page_; }
  int LastOutputChannel() const { return last_output_channel_; }
  // The page of a template if it was built already (shown or kept hidden), else nullptr.
  EditorPage* BuiltPage(int template_id) const;

  // Timer 1: tries the USB processor 250 ms after the view was created.
  void StartConnectTimer();
  // A connection is up: balloon, read-back with its progress window, timers 3 and 4.
  void AnnounceConnection(int balloon_ms = 5000);
  // The progress window; `text` empty gives the default text.
  void OpenSynDlg(const QString& text = QString());
  void CloseSynDlg();
  SynDlg* SynDialog() const { return syn_dlg_; }
  // The progress window's time-out (30 s); tests shorten it.
  void SetSyncTimeoutMs(int ms) { sync_timeout_ms_ = ms; }
  InfoDlg* Info() const { return info_dlg_; }
  void ResetProcessor();

  // The "Peak" box of the information box: status polling runs only while it is on.
  bool PeakEnabled() const { return peak_enabled_; }
  void SetPeakEnabled(bool on) { peak_enabled_ = on; }

  // Dialling the network processor again after its link dropped (the peer closed it, went
  // silent or vanished): the same address and port, with growing pauses, until it answers,
  // the user connects elsewhere, a USB processor arrives or the program ends. Only a link
  // that had read well is dialled again.
  void SetRedialTiming(const NetRedialTiming& t) { redial_.SetTiming(t); }
  bool Redialling() const { return redial_.Running() || redial_wait_; }
  void StopRedial();

  // ViewControl.
  NetConnectResult ConnectNetwork(const std::string& address, uint16_t port) override;
  bool StatusPollEnabled() const override { return peak_enabled_; }
  void SetStatusPollEnabled(bool on) override { peak_enabled_ = on; }
  void OpenSyncProgress() override { OpenSynDlg(); }
  bool StartPlugReset() override { return links_ && links_->StartPlugReset(); }
  bool StartPlugRead() override { return links_ && links_->StartPlugRead(); }
  bool StartScene(int scene) override { return links_ && links_->StartScene(scene); }
  bool AnnouncePending() const { return announce_pending_; }

  // Worker threads waiting in Send or Box for the UI thread right now.
  int PendingWaits() const { return pending_waits_.load(); }

  // Once set, workers waiting on the view are let go and new waits return at once.
  void SetClosing();
  bool Closing() const { return closing_; }

  void SetLanguage(int lang);
  LinkControl* Links() const { return links_; }

  // Handles one numbered message on the UI thread, then publishes it to the subscribers.
  void OnMessage(int msg, intptr_t wparam, intptr_t lparam);

  QTimer& StatusTimer() { return timer_status_; }
  QTimer& PitchTimer() { return timer_pitch_; }

 Q_SIGNALS:
  // After a read-back or write-back with the accepted command set: ribbon and dialogs
  // refresh from the decoded state.
  void deviceRefreshed();
  void pageChanged(int template_id);
  void connectionChanged();
  void pitchTick();  // timer 4

 protected:
  void resizeEvent(QResizeEvent* ev) override;
  bool eventFilter(QObject* obj, QEvent* ev) override;

 private:
  // The in-window notice in the bottom right corner of what shows of the view.
  void PlaceNotice();
  // Runs `fn` on the UI thread and waits, unless the view is closing.
  bool RunOnUi(std::function<void()> fn);
  void OnConnectTimer();
  void EnsureHotPlugWatch();
  void OnStatusTimer();
  void OnSyncDone(intptr_t wparam);
  void OnDeviceChange(intptr_t wparam, intptr_t lparam);
  void AnnounceRemoval();
  void ShowBalloon(const QString& title, const QString& text, int ms);
  void CloseModelessDialogs();
  void OnSyncTimeout();
  // The network link went down without our asking: timers off, status bar, redial.
  void OnNetLinkDropped();
  void StartRedial(int first_attempt);
  void OnRedialled(int generation, int fd, int attempt);

  // What a page was last drawn from: the mirror's bytes and decoded values, the mode.
  struct MirrorStamp {
    std::array<uint8_t, kBlockSize> block{};
    std::array<uint8_t, kImageSize> image{};
    std::array<uint8_t, kSettingsSize> settings{};
    std::array<unsigned char, sizeof(DecodedValues)> decoded{};
    int mode = 0;
    bool operator==(const MirrorStamp&) const = default;
  };
  MirrorStamp TakeStamp() const;
  // Remembers that `page` now shows the mirror as it stands.
  void StampPage(const EditorPage* page);

  AppContext& ctx_;
  LinkControl* links_;
  QPointer<EditorPage> page_;
  QScrollArea* scroll_ = nullptr;
  QWidget* host_ = nullptr;  // the scrolled widget that holds the pages
  // Every page built so far, by template, with what it was last drawn from.
  struct BuiltEntry {
    QPointer<EditorPage> page;
    std::unique_ptr<MirrorStamp> stamp;
  };
  std::map<int, BuiltEntry> built_;
  bool announce_pending_ = false;
  bool version_box_allowed_ = true;
  bool peak_enabled_ = true;
  int last_music_page_ = 0;
  int last_output_channel_ = 0;
  std::atomic<bool> closing_{false};
  std::atomic<int> pending_waits_{0};
  int sync_timeout_ms_ = kSyncTimeoutMs;

  QTimer timer_connect_;  // 1
  QTimer timer_status_;   // 3
  QTimer timer_pitch_;    // 4
  QTimer timer_tray_;     // 990
  QPointer<InfoDlg> info_dlg_;
  QPointer<SynDlg> syn_dlg_;
  QSystemTrayIcon* tray_ = nullptr;
  QLabel* notice_ = nullptr;  // in-window balloon when there is no tray
  QSocketNotifier* hotplug_ = nullptr;
  BoxHook box_hook_;

  NetRedial redial_;
  int redial_generation_ = 0;      // answers of an earlier run are thrown away
  int redial_next_attempt_ = 0;    // where a run resumes after a link that did not read
  bool redial_wait_ = false;       // a run is under way, or its socket is on its way here
  bool net_link_good_ = false;     // the network link read well: dial it again when it drops
  bool link_from_redial_ = false;  // the current link was opened by the redialler
};

}  // namespace rb482
