/*
 * Drives the options dialog built from a resource template. The constructor wires each button to
 * its handler and fills the controls from the settings through settings::OptionsFormOf. Run points
 * target_ at the settings to update and executes the dialog modally. On OK, the controls are
 * gathered into an OptionsForm and checked by settings::CheckOptions with the injected wallpaper
 * and rank-file checks. A refusal is reported and focus returns to the refused path; otherwise the
 * form is copied into the target and the change bits are recorded. Colours are edited in working
 * copies and reach the settings only through the form on OK.
 */
#include "options_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "plimo/platform/qt/choosers.h"
#include "plimo/platform/qt/message_box.h"
#include "plimo/ranking/rank_names.h"
#include "text_format.h"

namespace plimo::app {
namespace {

using platform::qt::MessageIcon;

constexpr int kWallModes[] = {OptionsDialog::kWallNone, OptionsDialog::kWallAlways, OptionsDialog::kWallAtCompletion};
constexpr int kTileTypes[] = {OptionsDialog::kTypeI, OptionsDialog::kTypeII, OptionsDialog::kTypeAuto};

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

OptionsDialog::OptionsDialog(QWidget* parent, const platform::DialogTemplate& dialog,
                             const settings::Settings& current, OptionsDialogServices services)
    : dialog_(parent, dialog), services_(std::move(services)) {
  // Connects a handler only when the control exists and is a button, so a template without that
  // control simply lacks the feature.
  const auto onClick = [this](int id, auto handler) {
    if (auto* b = qobject_cast<QAbstractButton*>(Control(id))) QObject::connect(b, &QAbstractButton::clicked, &dialog_, handler);
  };
  // OK runs the checks first; the template's plain accept is replaced.
  if (auto* ok = Control(1)) {
    // Removes every connection from OK to the dialog, including the template's accept, so the
    // dialog cannot close before OnOK has checked the input.
    QObject::disconnect(ok, nullptr, &dialog_, nullptr);
    onClick(1, [this] { OnOK(); });
  }
  for (int id : kWallModes) onClick(id, [this] { OnWallModeClicked(); });
  onClick(kAboutMaxRecords, [this] { OnAboutMaxRecords(); });
  onClick(kWallBrowse, [this] { OnBrowseWallFile(); });
  onClick(kRankBrowse, [this] { OnBrowseRankFile(); });
  onClick(kWallColorBrowse, [this] { OnBrowseColor(workingBack_, kWallColor); });
  onClick(kLineColorBrowse, [this] { OnBrowseColor(workingLine_, kLineColor); });
  if (auto* rank = Edit(kRankFile)) QObject::connect(rank, &QLineEdit::textChanged, &dialog_, [this](const QString& t) { OnRankTextChanged(t); });
  OnInitDialog(current);
}

QLineEdit* OptionsDialog::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }

bool OptionsDialog::Checked(int id) const {
  const auto* b = qobject_cast<QAbstractButton*>(Control(id));
  return b != nullptr && b->isChecked();
}

void OptionsDialog::OnInitDialog(const settings::Settings& s) {
  const settings::OptionsForm f = settings::OptionsFormOf(s);
  dialog_.CheckRadio(kWallModes, f.wallMode);
  wallFileShown_ = {FromUtf8(f.wallFile), f.wallFile};
  if (auto* e = Edit(kWallFile)) e->setText(wallFileShown_.text);
  // Runs after the radio is set, so the wallpaper path and its Browse button start enabled or
  // disabled to match the mode.
  OnWallModeClicked();
  rankFileShown_ = {FromUtf8(f.rankFile), f.rankFile};
  if (auto* e = Edit(kRankFile)) {
    e->setText(rankFileShown_.text);
    OnRankTextChanged(e->text());  // also when the text was already equal
  }
  dialog_.CheckRadio(kTileTypes, f.paiType);
  const std::pair<int, bool> switches[] = {{kMenuPopup, f.menuPopup},
                                           {kSavePosition, f.savePosition},
                                           {kWallStretch, f.wallStretch},
                                           {kUpsideDown, f.upsideDown},
                                           {kNoBeep, f.noBeep},
                                           {kDealClearable, f.dealClearable}};
  for (const auto& [id, on] : switches) {
    if (auto* b = qobject_cast<QAbstractButton*>(Control(id))) b->setChecked(on);
  }
  workingBack_ = f.colorBack;
  workingLine_ = f.colorLine;
  PaintSwatch(kWallColor, workingBack_);
  PaintSwatch(kLineColor, workingLine_);
}

std::string OptionsDialog::PathIn(int id, const ShownPath& shown) const {
  const QLineEdit* e = Edit(id);
  if (e == nullptr) return {};
  // A stored name that is not valid UTF-8 cannot pass through the box unchanged; while the box
  // still shows it as it opened, the stored bytes are the name.
  return e->text() == shown.text ? shown.bytes : e->text().toStdString();
}

settings::OptionsForm OptionsDialog::Form() const {
  settings::OptionsForm f;
  f.wallMode = dialog_.RadioIndex(kWallModes);
  f.wallFile = PathIn(kWallFile, wallFileShown_);
  f.rankFile = PathIn(kRankFile, rankFileShown_);
  f.paiType = dialog_.RadioIndex(kTileTypes);
  f.menuPopup = Checked(kMenuPopup);
  f.savePosition = Checked(kSavePosition);
  f.wallStretch = Checked(kWallStretch);
  f.upsideDown = Checked(kUpsideDown);
  f.noBeep = Checked(kNoBeep);
  f.dealClearable = Checked(kDealClearable);
  f.colorBack = workingBack_;
  f.colorLine = workingLine_;
  return f;
}

bool OptionsDialog::Run(settings::Settings& s) {
  target_ = &s;
  // changes_ is reset so a cancelled dialog reports no changes. target_ points at s only while the
  // dialog runs.
  changes_ = 0;
  const bool ok = dialog_.exec() == QDialog::Accepted;
  target_ = nullptr;
  return ok;
}

void OptionsDialog::OnOK() {
  const settings::OptionsForm form = Form();
  // The verdict carries a message id, a number for the message's placeholder and which path was
  // refused. Any refusal other than the wallpaper file is placed in the rank file edit.
  const settings::OptionsVerdict verdict = settings::CheckOptions(form, services_.wallpaperOk, services_.readRankFile);
  if (!verdict.Accepted()) {
    const QString text = FormatInts(services_.text(verdict.message), {verdict.detail});
    services_.messages->Show(&dialog_, text, services_.caption, MessageIcon::Stop);
    // Focus and a full selection go to the refused edit so the path can be retyped at once, and
    // the dialog stays open.
    RefuseIn(verdict.refused == settings::OptionsVerdict::Field::WallFile ? kWallFile : kRankFile);
    return;
  }
  // TakeOverOptions writes the form into the settings and returns the bits of what changed, kept
  // in changes_ for the caller.
  if (target_ != nullptr) changes_ = settings::TakeOverOptions(form, *target_);
  dialog_.accept();
}

void OptionsDialog::RefuseIn(int editId) {
  if (auto* e = Edit(editId)) {
    e->setFocus();
    e->selectAll();
  }
}

void OptionsDialog::OnWallModeClicked() {
  const bool enabled = settings::WallFileEnabled(dialog_.RadioIndex(kWallModes));
  for (int id : {static_cast<int>(kWallFile), static_cast<int>(kWallBrowse)}) {
    if (auto* w = Control(id)) w->setEnabled(enabled);
  }
}

void OptionsDialog::OnRankTextChanged(const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(Control(kMaxRecords))) {
    // The label shows how many records per player the typed rank file path allows, recomputed on
    // every edit.
    label->setText(QString::number(ranking::MaxRecordsPerPlayer(text.toStdString())));
  }
}

void OptionsDialog::OnAboutMaxRecords() {
  services_.messages->Show(&dialog_, services_.text(2007), services_.caption, MessageIcon::Information);
}

void OptionsDialog::OnBrowseWallFile() {
  platform::qt::FileChooserRequest request;
  request.title = services_.text(1005);
  request.filter = services_.text(1004);
  request.defaultExtension = "bmp";
  request.initialPath = Edit(kWallFile) ? Edit(kWallFile)->text() : QString();
  request.fileMustExist = true;
  if (const auto chosen = services_.files->Choose(&dialog_, request)) Edit(kWallFile)->setText(*chosen);
}

void OptionsDialog::OnBrowseRankFile() {
  platform::qt::FileChooserRequest request;
  request.title = services_.text(1007);
  request.filter = services_.text(1006);
  request.defaultExtension = "prk";
  request.initialPath = Edit(kRankFile) ? Edit(kRankFile)->text() : QString();
  // A rank file that does not exist yet may be named: it is created on the first ranking.
  request.fileMustExist = false;
  if (const auto chosen = services_.files->Choose(&dialog_, request)) Edit(kRankFile)->setText(*chosen);
}

void OptionsDialog::OnBrowseColor(uint32_t& working, int swatch) {
  // A cancelled chooser leaves the working colour and its swatch unchanged. The settings
  // themselves change only on OK.
  if (const auto chosen = services_.colors->Choose(&dialog_, working)) {
    working = *chosen;
    PaintSwatch(swatch, working);
  }
}

void OptionsDialog::PaintSwatch(int swatch, uint32_t colorRef) {
  auto* w = Control(swatch);
  if (w == nullptr) return;
  QPalette palette = w->palette();
  // The colour value holds red in its low byte, then green, then blue. For example, 0x00FF8040
  // paints red 0x40, green 0x80 and blue 0xFF.
  palette.setColor(QPalette::Window, QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                                            static_cast<int>((colorRef >> 16) & 0xFF)));
  w->setPalette(palette);
  // Without auto-fill the widget does not paint its Window colour, so the swatch would not show
  // the palette change.
  w->setAutoFillBackground(true);
  w->update();
}

}  // namespace plimo::app
