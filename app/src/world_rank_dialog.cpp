/*
 * Drives the score submission dialog built from a template. The constructor rewires OK and widens
 * labels, and DoModal fills the boxes from the stored identity before running the dialog. Each
 * text box gets a code-page byte limit and a note naming the characters the code page cannot keep,
 * both refreshed while the user types. OnOK reads the boxes back into Entry, validates them, saves
 * the identity, builds the form and posts it on a worker thread. It closes with Accepted only when
 * a reply came back; otherwise it shows the internet error and stays open.
 */
#include "world_rank_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <thread>

#include "plimo/app/app_context.h"
#include "plimo/online/score_exchange.h"
#include "plimo/online/score_form.h"
#include "plimo/platform/code_page.h"
#include "plimo/platform/http_post.h"
#include "plimo/platform/qt/message_box.h"
#include "plimo/platform/system.h"
#include "plimo/resources/resource_ids.h"
#include "plimo/settings/settings.h"
#include "text_box_notes.h"

namespace plimo::app {
namespace {

namespace ids = resources;
using online::EntryField;

// The text boxes' control ids are the EntryField values, so a verdict's focus field is looked up
// directly as a control.
constexpr int kUserNameField = static_cast<int>(EntryField::UserName);
constexpr int kNameField = static_cast<int>(EntryField::Name);
constexpr int kCommentField = static_cast<int>(EntryField::Comment);
constexpr int kMailField = static_cast<int>(EntryField::Mail);
constexpr int kHomePageField = static_cast<int>(EntryField::HomePage);
// The three sex radio buttons in order; Entry.sex is a position among them, and -1 when none is
// checked.
constexpr int kSexButtons[] = {1003, 1004, 1005};

QString Utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Any other widget type, or null, gives an empty text.
std::string TextOf(const QWidget* w) {
  if (const auto* line = qobject_cast<const QLineEdit*>(w)) return line->text().toStdString();
  if (const auto* lines = qobject_cast<const QPlainTextEdit*>(w)) return lines->toPlainText().toStdString();
  return {};
}

void SetTextOf(QWidget* w, const std::string& text) {
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->setText(Utf8(text));
  if (auto* lines = qobject_cast<QPlainTextEdit*>(w)) lines->setPlainText(Utf8(text));
}

// Runs the exchange on a worker thread while this thread keeps serving timers and painting (the
// game clock goes on); input waits until the exchange is over.
online::ExchangeOutcome ExchangeOffThread(const std::function<online::ExchangeOutcome()>& work) {
  // The worker captures outcome and loop by reference; joining before returning keeps both alive
  // until it is done.
  online::ExchangeOutcome outcome;
  QEventLoop loop;
  std::thread worker([&] {
    outcome = work();
    // The quit is queued to the loop's own thread. If the work ends before exec starts, the queued
    // call still waits for the loop and then ends it.
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  return outcome;
}

}  // namespace

CWorldRankDlg::CWorldRankDlg(QWidget* owner, const platform::DialogTemplate& dialog, AppContext& context,
                             WorldRankDialogServices services)
    : dialog_(owner, dialog),
      context_(context),
      services_(std::move(services)),
      codePage_(platform::CodePageForLanguage(context.userLanguage)) {
  // OK runs the checks and the exchange instead of closing at once.
  if (auto* ok = qobject_cast<QAbstractButton*>(Control(1))) {
    // Cutting the clicked-to-accept link means a failed check or send leaves the dialog open.
    QObject::disconnect(ok, &QAbstractButton::clicked, &dialog_, &QDialog::accept);
    QObject::connect(ok, &QAbstractButton::clicked, &dialog_, [this] { OnOK(); });
  }
  // The template's labels were measured in another font: a label that no longer fits takes the
  // room up to the dialog's edge, and a second line when that is not enough.
  for (QLabel* label : dialog_.findChildren<QLabel*>()) {
    // For example, with a dialog 300 wide and a label at x 100 that is 80 wide, room is 196. A
    // label wanting 150 is widened to 150; one wanting 250 wraps at 196 and grows to the height it
    // needs.
    const int room = std::max(label->width(), dialog_.width() - label->x() - 4);
    const int wanted = label->sizeHint().width();
    if (wanted <= label->width()) continue;
    if (wanted <= room) {
      label->resize(wanted, label->height());
    } else {
      label->setWordWrap(true);
      // The label's height never shrinks below its template height.
      label->resize(room, std::max(label->height(), label->heightForWidth(room)));
    }
  }
  // A translated template may offer a button for the page that explains the ranking.
  if (auto* about = qobject_cast<QAbstractButton*>(Control(kCmdAboutRank))) {
    QObject::connect(about, &QAbstractButton::clicked, &dialog_, [this] { OnCommand(kCmdAboutRank); });
  }
}

int CWorldRankDlg::DoModal() {
  // The boxes are refilled from the stored identity each time, just before the dialog runs.
  OnInitDialog();
  return dialog_.exec();
}

void CWorldRankDlg::OnInitDialog() {
  settings::Identity identity;
  // Without a store, the identity stays default-constructed.
  if (context_.store != nullptr) settings::ReadIdentity(identity, *context_.store);
  Entry.name = identity.RegName;
  Entry.mail = identity.RegMailAddress;
  Entry.comment = identity.RegComment;
  Entry.homePage = identity.RegHomePageURL;
  Entry.sex = identity.RegSex;

  const QWidget* userNameField = Control(kUserNameField);
  // The user-name box counts as in use only when the template has it and it is enabled.
  Entry.userNameEnabled = userNameField != nullptr && userNameField->isEnabled();
  if (Entry.userNameEnabled) {
    Entry.userName = context_.settings.UserName;
  } else {
    // The name field always opens with the local ranking's player name.
    Entry.userName.clear();
    Entry.name = context_.settings.UserName;
  }
  // The texts go in before the limits and notes are wired, so loading them does not run the
  // trimming.
  PutTexts();
  // The limits are in code-page bytes: 30 for the names, 80 for the comment, and 64 for mail and
  // home page.
  if (Entry.userNameEnabled) LimitText(kUserNameField, 30);
  LimitText(kNameField, 30);
  LimitText(kCommentField, 80);
  LimitText(kMailField, 64);
  LimitText(kHomePageField, 64);
  NoteRefused(kNameField, ids::kCtlWorldNameNote);
  NoteRefused(kCommentField, ids::kCtlWorldCommentNote);
  NoteRefused(kMailField, ids::kCtlWorldMailNote);
  NoteRefused(kHomePageField, ids::kCtlWorldHomePageNote);
}

// The note beside a box names the characters the form could only send as others, while they are typed.
void CWorldRankDlg::NoteRefused(int fieldId, int noteId) {
  QWidget* field = Control(fieldId);
  auto* note = qobject_cast<QLabel*>(Control(noteId));
  if (field == nullptr || note == nullptr) return;
  // The lambda reads the box's current text on each call, so it serves both the signal and the
  // first call below, which sets the note for the text already present.
  const auto update = [this, field, note] {
    UpdateRefusedNote(note, context_.String(ids::kStrCannotBeStored), Utf8(TextOf(field)), codePage_);
  };
  if (auto* line = qobject_cast<QLineEdit*>(field)) {
    QObject::connect(line, &QLineEdit::textChanged, &dialog_, update);
  } else if (auto* lines = qobject_cast<QPlainTextEdit*>(field)) {
    QObject::connect(lines, &QPlainTextEdit::textChanged, &dialog_, update);
  }
  update();
}

void CWorldRankDlg::PutTexts() {
  SetTextOf(Control(kUserNameField), Entry.userName);
  SetTextOf(Control(kNameField), Entry.name);
  SetTextOf(Control(kCommentField), Entry.comment);
  SetTextOf(Control(kMailField), Entry.mail);
  SetTextOf(Control(kHomePageField), Entry.homePage);
  dialog_.CheckRadio(kSexButtons, Entry.sex);
}

void CWorldRankDlg::TakeTexts() {
  Entry.userName = TextOf(Control(kUserNameField));
  Entry.name = TextOf(Control(kNameField));
  Entry.comment = TextOf(Control(kCommentField));
  Entry.mail = TextOf(Control(kMailField));
  Entry.homePage = TextOf(Control(kHomePageField));
  Entry.sex = dialog_.RadioIndex(kSexButtons);
}

// Typing stops at the limit in bytes of the code page, where the form's texts are bounded.
void CWorldRankDlg::LimitText(int id, size_t limit) {
  QWidget* w = Control(id);
  // maxLength only counts characters, so this cuts back to the byte limit. With a limit of 30,
  // twenty two-byte characters make 40 bytes and are trimmed to what fits in 30.
  const auto fit = [this, w, limit] {
    const std::string text = TextOf(w);
    const std::string kept = online::FitToCodePageLimit(text, limit, codePage_);
    // Equal sizes mean nothing was cut, so the box is not rewritten.
    if (kept.size() == text.size()) return;
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
      // setText does not emit textEdited, so this does not call the lambda again.
      line->setText(Utf8(kept));
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(w)) {
      // The blocker keeps setPlainText from emitting textChanged and re-entering this lambda; the
      // cursor is then put at the end.
      const QSignalBlocker block(lines);
      lines->setPlainText(Utf8(kept));
      lines->moveCursor(QTextCursor::End);
    }
  };
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    line->setMaxLength(static_cast<int>(limit));
    QObject::connect(line, &QLineEdit::textEdited, &dialog_, fit);
  } else if (auto* lines = qobject_cast<QPlainTextEdit*>(w)) {
    QObject::connect(lines, &QPlainTextEdit::textChanged, &dialog_, fit);
  }
}

void CWorldRankDlg::ShowMessage(const QString& text) {
  services_.messages->Show(&dialog_, text, context_.title, platform::qt::MessageIcon::Warning);
}

void CWorldRankDlg::OnOK() {
  TakeTexts();
  // On refusal, the verdict may name a field to focus and a message id; either may be absent, as
  // None or 0.
  const online::EntryVerdict verdict = online::ValidateEntry(Entry, ScoreTimeMs, codePage_);
  if (!verdict.accepted) {
    if (verdict.focus != EntryField::None) {
      if (QWidget* field = Control(static_cast<int>(verdict.focus))) field->setFocus();
    }
    if (verdict.message != 0) ShowMessage(context_.String(verdict.message));
    return;
  }
  // The identity is kept as typed, before anything is sent; the user name is not kept.
  if (context_.store != nullptr) {
    settings::WriteIdentity({Entry.name, Entry.mail, Entry.comment, Entry.homePage, Entry.sex}, *context_.store);
  }
  // The form is built in the code page from the entry, the score code and GameInfo0.
  const std::string body = online::BuildScoreForm(
      online::FormOfEntry(Entry, ScoreCode, context_.settings.GameInfo0, codePage_), codePage_);

  // Everything the worker needs is copied into locals first, so it reads no settings while this
  // thread keeps running.
  platform::HttpPoster* poster = services_.poster;
  const std::string server = context_.settings.ServerName;
  const std::string cgi = context_.settings.CGIName;
  const std::string agent = platform::ProgramBaseName();
  // The dialog is disabled and the wait cursor is shown during the exchange; both are undone
  // before any message appears.
  dialog_.setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const online::ExchangeOutcome outcome = ExchangeOffThread(
      [&] { return online::SendScoreForm(body, server, cgi, agent, *poster); });
  QApplication::restoreOverrideCursor();
  dialog_.setEnabled(true);

  // The outcome is kept in the public fields for the caller, on failure too.
  ReplyReceived = outcome.replyReceived;
  ServerReply = outcome.serverReply;
  InetError = outcome.inetError;
  // Only a received reply closes the dialog with Accepted; the caller judges the reply itself.
  if (ReplyReceived) {
    dialog_.done(QDialog::Accepted);
    return;
  }
  const std::string format = context_.String(ids::kMsgInternetError).toStdString();
  // A failed exchange shows an error built from the result and InetError, and the dialog stays
  // open for another try.
  ShowMessage(Utf8(online::FormatInternetError(format, outcome.result, InetError)));
}

void CWorldRankDlg::OnCommand(int id) {
  // Only the about-ranking command is handled; any other id is ignored.
  if (id != kCmdAboutRank) return;
  const QUrl page(Utf8(online::AboutRankPageUrl(context_.settings.ServerName)));
  // An injected openUrl takes the place of the desktop service.
  if (services_.openUrl) {
    services_.openUrl(page);
  } else {
    QDesktopServices::openUrl(page);
  }
}

}  // namespace plimo::app
