// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/remote/remote_dlg.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "core/link/view_sink.h"
#include "ui/app/editor_page.h"
#include "ui/app/ids.h"
#include "ui/app/language.h"
#include "ui/app/message_hub.h"
#include "ui/app/view_control.h"
#include "ui/base/text_label.h"

namespace rb482 {

namespace {

// Where each function sits on the remote, drawn lying on its side: column 0..9 from the
// power key end, row 0..2.
struct KeyPlace {
  // Function numbers start at 1, the same numbers the dialog's buttons use.
  int function;
  int col;
  int row;
};
// Exactly one entry per function. The array's size is fixed by kRemoteFunctionCount, so an entry
// left out would compile as function 0, and the dialog's label callback would then index its
// buttons with -1.
constexpr KeyPlace kKeyPlaces[kRemoteFunctionCount] = {
    {1, 0, 0},  {2, 0, 1},  {3, 0, 2},                           // power, home, input
    {4, 2, 0},  {6, 1, 1},  {8, 2, 1},  {7, 3, 1},  {5, 2, 2},   // arrows around OK
    {9, 4, 0},  {10, 4, 1}, {11, 4, 2},                          // menu, mute, back
    {12, 5, 0}, {13, 5, 1}, {14, 6, 0}, {15, 6, 1}, {16, 7, 0},  // volumes
    {17, 7, 1}, {18, 5, 2}, {19, 8, 0}, {20, 9, 0}, {21, 8, 1},  // record, modes
    {22, 9, 1}, {23, 7, 2}, {24, 8, 2}, {25, 9, 2},              // tones
};
// Pixels. A step is key size plus gap: 64 - 58 leaves 6 between columns and 38 - 30 leaves 8
// between rows, so the steps must grow with the keys.
constexpr int kKeyW = 58;
constexpr int kKeyH = 30;
constexpr int kColStep = 64;
constexpr int kRowStep = 38;
constexpr int kMargin = 18;
constexpr int kColumns = 10;
constexpr int kRows = 3;

// The dialogs' filter, as the file dialogs of the program write it.
QString RemoteFilter() { return QString::fromLatin1(kRemoteFileFilter); }

}  // namespace

QPixmap RemoteLayoutPicture(const std::function<QString(int)>& label, const QFont& font) {
  // The last column and row count with their key size instead of a full step: 9 × 64 + 58 + 36 =
  // 670 wide and 2 × 38 + 30 + 36 = 142 high.
  const QSize size((kColumns - 1) * kColStep + kKeyW + 2 * kMargin,
                   (kRows - 1) * kRowStep + kKeyH + 2 * kMargin);
  QPixmap pm(size);
  pm.fill(QColor(240, 250, 255));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF body = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(6, 4, -6, -4);
  p.setPen(QPen(QColor(60, 60, 70), 2));
  p.setBrush(QColor(48, 52, 60));
  p.drawRoundedRect(body, 24, 24);
  QFont f = font;
  // Two points smaller than the dialog's font so that words fit the keys, but never under 6. A
  // font sized in pixels reports -1 points and so ends up at 6 too.
  f.setPointSizeF(std::max(6.0, f.pointSizeF() - 2.0));
  p.setFont(f);
  for (const KeyPlace& k : kKeyPlaces) {
    // Function 13 at column 5, row 1 gets its corner at x = 18 + 5 × 64 = 338 and y = 18 + 38 =
    // 56.
    const QRectF key(kMargin + k.col * kColStep, kMargin + k.row * kRowStep, kKeyW, kKeyH);
    const bool power = k.function == 1;
    const bool ok = k.function == 8;
    p.setPen(QPen(QColor(20, 20, 24), 1));
    p.setBrush(power ? QColor(190, 40, 40) : ok ? QColor(40, 110, 190) : QColor(210, 214, 222));
    // The four arrows and OK are drawn as ellipses, which sets them apart from the other keys.
    if (k.function >= 4 && k.function <= 8) {
      p.drawEllipse(key);
    } else {
      p.drawRoundedRect(key, 8, 8);
    }
    p.setPen(power || ok ? Qt::white : QColor(20, 20, 24));
    // An empty callback is allowed; the keys then show their function numbers.
    const QString text = label ? label(k.function) : QString::number(k.function);
    p.drawText(key.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, text);
  }
  return pm;
}

RemoteDlg::RemoteDlg(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  SetTemplateId(this, kTplRemote);
  setObjectName(QStringLiteral("remoteDlg"));
  setModal(false);
  SetupDialogWindow(this);

  auto* grid = new QGridLayout;
  for (int n = 1; n <= kRemoteFunctionCount; ++n) {
    auto* b = new QPushButton(QString::number(n), this);
    SetCtrlId(b, kCmdRemoteFunctionBase + n);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumWidth(110);
    buttons_[size_t(n - 1)] = b;
    // Five buttons to a row, counted from zero: n = 7 gives row 6 / 5 = 1 and column 6 % 5 = 1.
    // The button for function n is buttons_[n - 1].
    grid->addWidget(b, (n - 1) / 5, (n - 1) % 5);
    connect(b, &QPushButton::clicked, this, [this, n] { Learn(n); });
  }
  auto* apply = new QPushButton(QString::fromUtf8("应用设置"), this);
  SetCtrlId(apply, kIdRemoteApply);
  auto* load = new QPushButton(QString::fromUtf8("载入参数"), this);
  SetCtrlId(load, kIdRemoteLoad);
  auto* save = new QPushButton(QString::fromUtf8("保存参数"), this);
  SetCtrlId(save, kIdRemoteSave);
  help_ = new QPushButton(this);
  SetCtrlId(help_, kIdRemoteHelp);
  help_->setCheckable(true);
  close_ = new QPushButton(this);
  SetCtrlId(close_, kIdRemoteClose);
  connect(apply, &QPushButton::clicked, this, &RemoteDlg::Apply);
  connect(load, &QPushButton::clicked, this, &RemoteDlg::LoadFile);
  connect(save, &QPushButton::clicked, this, &RemoteDlg::SaveFile);
  connect(help_, &QPushButton::toggled, this, [this](bool) { ToggleHelp(); });
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);

  auto* row = new QHBoxLayout;
  for (QPushButton* b : {apply, load, save, help_}) row->addWidget(b);
  row->addStretch(1);
  row->addWidget(close_);
  picture_ = new TextLabel(this);
  SetCtrlId(picture_, kIdRemotePicture);
  picture_->hide();
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(grid);
  lay->addLayout(row);
  lay->addWidget(picture_, 0, Qt::AlignHCenter);
  // Keeps the window at its size hint, so it grows when the help picture is shown and shrinks
  // again when it is hidden.
  lay->setSizeConstraint(QLayout::SetFixedSize);

  // The study window has to exist before the subscription, whose callback uses it without a check.
  // The learned code arrives as the message's first argument and is narrowed to a byte.
  study_ = new RemoteStudyDlg(ctx_, this);
  ctx_.hub.Subscribe(kMsgLearnedKey, this,
                     [this](intptr_t code, intptr_t) { study_->OnLearned(uint8_t(code)); });

  // The language's texts must be on the buttons before RetranslateCode(), which copies them into
  // the picture.
  ctx_.lang.Apply(this, kTplRemote);
  RetranslateCode();
}

// Covers a dialog destroyed while still visible: once this destructor has run, a hide by the base
// class no longer reaches the hideEvent() below. After a normal close the call does nothing.
RemoteDlg::~RemoteDlg() { ResumePolling(); }

void RemoteDlg::RetranslateCode() {
  const int lang = ctx_.Lang();
  help_->setText(Tq(lang, "帮助", "Help"));
  close_->setText(Tq(lang, "关闭", "Close"));
  picture_->setAccessibleName(Tq(lang, "遥控器按键布局", "Layout of the remote"));
  // The key labels are painted into the pixmap, so it does not follow the buttons by itself and is
  // drawn anew on each language change.
  picture_->setPixmap(
      RemoteLayoutPicture([this](int n) { return buttons_[size_t(n - 1)]->text(); }, font()));
}

void RemoteDlg::changeEvent(QEvent* ev) {
  if (ev->type() == QEvent::LanguageChange) RetranslateCode();
  QDialog::changeEvent(ev);
}

void RemoteDlg::showEvent(QShowEvent* ev) {
  // The status poll rests while remote keys are learned; closing restores its switch.
  if (!polling_suspended_ && ctx_.control) {
    // A window can get more than one show event, for instance when it is restored from minimised.
    // Without the flag, the second would read the already disabled switch and closing would leave
    // polling off for good.
    peak_before_ = ctx_.control->StatusPollEnabled();
    ctx_.control->SetStatusPollEnabled(false);
    polling_suspended_ = true;
  }
  QDialog::showEvent(ev);
}

void RemoteDlg::hideEvent(QHideEvent* ev) {
  ResumePolling();
  QDialog::hideEvent(ev);
}

void RemoteDlg::ResumePolling() {
  if (!polling_suspended_) return;
  // The flag is cleared first, so hiding and then destroying the dialog restores the switch only
  // once. A poll that was off before the dialog opened stays off.
  polling_suspended_ = false;
  if (ctx_.control) ctx_.control->SetStatusPollEnabled(peak_before_);
}

void RemoteDlg::Learn(int function) {
  // The study window opens only when learning has actually been started.
  if (!StartLearnKey(ctx_.dev, function)) return;
  study_->Begin(function);
}

void RemoteDlg::Apply() { ApplyRemote(ctx_.dev); }

bool RemoteDlg::HelpShown() const { return picture_->isVisible(); }

void RemoteDlg::ToggleHelp() {
  const bool show = !picture_->isVisible();
  picture_->setVisible(show);
  // Direct calls must tick the button without its toggled signal, which would call this method
  // again and flip the picture back. After a click the button already has this state.
  const QSignalBlocker block(help_);
  help_->setChecked(show);
}

// Returns an empty string when the user cancels, which both callers take as nothing to do. A file
// hook, if set, answers in place of the dialog.
QString RemoteDlg::AskFile(bool save) {
  if (file_hook_) return file_hook_(save);
  QFileDialog dlg(this);
  dlg.setNameFilter(RemoteFilter());
  dlg.setDefaultSuffix(QLatin1String(kRemoteFileExtension));
  dlg.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  if (save) {
    dlg.setAcceptMode(QFileDialog::AcceptSave);  // asks before overwriting
  } else {
    dlg.setFileMode(QFileDialog::ExistingFile);
  }
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return dlg.selectedFiles().first();
}

void RemoteDlg::LoadFile() {
  // The connection is checked before the file dialog, so the user does not pick a file for
  // nothing.
  if (!RequireRemoteConnection(ctx_.dev)) return;
  const QString path = AskFile(false);
  if (path.isEmpty()) return;
  // The core takes a byte string, so the path is converted to the encoding the platform uses for
  // file names; names outside ASCII depend on this.
  LoadRemoteFile(ctx_.dev, QFile::encodeName(path).toStdString());
}

void RemoteDlg::SaveFile() {
  if (!RequireRemoteConnection(ctx_.dev)) return;
  const QString path = AskFile(true);
  if (path.isEmpty()) return;
  SaveRemoteFile(ctx_.dev, QFile::encodeName(path).toStdString());
}

}  // namespace rb482
