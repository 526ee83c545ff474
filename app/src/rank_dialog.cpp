#include "rank_dialog.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <algorithm>
#include <array>
#include <span>

#include "plimo/app/app_context.h"
#include "plimo/platform/code_page.h"
#include "plimo/ranking/rank_store.h"
#include "plimo/ranking/rank_texts.h"
#include "plimo/resources/resource_ids.h"
#include "plimo/settings/settings.h"
#include "rank_messages.h"
#include "template_dialog.h"
#include "text_box_notes.h"

namespace plimo::app {
namespace {

namespace ids = resources;

struct RowCells {
  int name, record, dateTime;
};

// Control ids of the cells of rows 1-10.
constexpr std::array<RowCells, ranking::kRankedSlots> kRowCells{{{1000, 1001, 1002},
                                                                 {1003, 1004, 1005},
                                                                 {1009, 1010, 1011},
                                                                 {1012, 1013, 1014},
                                                                 {1018, 1019, 1020},
                                                                 {1021, 1022, 1023},
                                                                 {1024, 1025, 1026},
                                                                 {1033, 1034, 1035},
                                                                 {1036, 1037, 1038},
                                                                 {1039, 1040, 1041}}};
constexpr int kNameEdit = 1006;
constexpr int kNameLabel = 1007;
constexpr int kNameEditLimit = 32;
const QColor kNewEntryText(128, 0, 0);

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

void SetCellText(TemplateDialog& box, int id, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(box.Control(id))) label->setText(text);
}

// Name cells are narrower than the longest names: those end with an ellipsis and show whole as a tooltip.
void SetNameCell(TemplateDialog& box, int id, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(box.Control(id))) SetElidedCellText(*label, text);
}

// The new row stands out: dark red text on the tooltip background.
void ColourCell(TemplateDialog& box, int id) {
  auto* cell = box.Control(id);
  if (!cell) return;
  QPalette p = cell->palette();
  p.setColor(QPalette::WindowText, kNewEntryText);
  p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
  cell->setPalette(p);
  cell->setAutoFillBackground(true);
}

class RankDialog {
 public:
  RankDialog(QWidget* parent, AppContext& context, platform::qt::MessagePresenter& messages,
             const platform::DialogTemplate& dialog, ranking::RankFile& file, int newEntryRow)
      : context_(context),
        messages_(messages),
        box_(parent, dialog),
        file_(file),
        row_(newEntryRow),
        codePage_(context.CodePage()) {
    // There is no way out but OK (or Cancel after a storage error).
    box_.SetCancelIgnored(true);
    box_.SetOkHandler([this] { OnOK(); });
    OnInitDialog();
  }

  bool Run() { return box_.exec() == QDialog::Accepted; }

 private:
  void Trace(const char* line) {
    if (context_.trace) context_.trace->Write(diag::kTraceMethods, line);
  }

  bool HasNewEntry() const { return row_ >= 0 && row_ < ranking::kRankedSlots; }

  void OnInitDialog() {
    Trace("CRankDlg::OnInitDialog() Start");
    const std::string tablePicture = context_.String(ids::kStrDatePattern).toStdString();
    const std::string localePicture = QLocale::system().dateFormat(QLocale::ShortFormat).toStdString();
    const std::string_view picture =
        ranking::ChooseDatePicture(context_.userLanguage, context_.resourceLanguage, tablePicture, localePicture);
    for (int k = 0; k < ranking::kRankedSlots; ++k) {
      const ranking::RankRecord& r = file_.Slots[k];
      SetNameCell(box_, kRowCells[k].name, FromUtf8(platform::CodePageToUtf8(r.Name(), codePage_)));
      SetCellText(box_, kRowCells[k].record, FromUtf8(ranking::RecordTimeText(r.timeMs)));
      SetCellText(box_, kRowCells[k].dateTime,
                  FromUtf8(ranking::RecordDateTimeText(r.when, picture, context_.dateNames)));
    }
    if (HasNewEntry()) {
      ColourCell(box_, kRowCells[row_].name);
      ColourCell(box_, kRowCells[row_].record);
      ColourCell(box_, kRowCells[row_].dateTime);
      if (auto* label = box_.Control(kNameLabel)) label->show();
      if (auto* edit = qobject_cast<QLineEdit*>(box_.Control(kNameEdit))) {
        edit->show();
        edit->setMaxLength(kNameEditLimit);
        // Typing shows in the new row at once, and a character the rank file cannot keep is named
        // beside the box.
        QObject::connect(edit, &QLineEdit::textChanged, &box_, [this](const QString& text) {
          SetNameCell(box_, kRowCells[row_].name, text);
          NameStorable(text);
        });
        // The stored name holds at most 32 bytes of the code page: longer input is cut back.
        QObject::connect(edit, &QLineEdit::textEdited, &box_,
                         [this, edit](const QString& text) { FitName(*edit, text); });
        edit->setText(FromUtf8(context_.settings.UserName));
        FitName(*edit, edit->text());
        NameStorable(edit->text());
        edit->setFocus();
        // A Japanese player types the name through the input method: ask for it to open. Qt offers
        // no way to switch an input method's mode, so this is a request the platform may ignore.
        if (context_.userLanguage == platform::kLanguageJapanese) QGuiApplication::inputMethod()->show();
      }
    }
    Trace("CRankDlg::OnInitDialog() Exit");
  }

  void FitName(QLineEdit& edit, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const std::string_view typed(utf8.constData(), static_cast<size_t>(utf8.size()));
    const std::string fit = ranking::FitTypedName(typed, codePage_);
    if (fit.size() == static_cast<size_t>(utf8.size())) return;
    const int cursor = edit.cursorPosition();
    edit.setText(FromUtf8(fit));
    edit.setCursorPosition(std::min(cursor, static_cast<int>(edit.text().size())));
  }

  // True when every character of text comes back unchanged from the code page; otherwise the note
  // beside the box names the others.
  bool NameStorable(const QString& text) {
    return UpdateRefusedNote(qobject_cast<QLabel*>(box_.Control(ids::kCtlRankNameNote)),
                             context_.String(ids::kStrCannotBeStored), text, codePage_);
  }

  void OnOK() {
    Trace("CRankDlg::OnOK() Start");
    if (!HasNewEntry()) {
      Trace("CRankDlg::OnOK() Exit");
      box_.done(QDialog::Accepted);
      return;
    }
    ranking::RankRecord entry = file_.Slots[row_];
    QString typed;
    auto* edit = qobject_cast<QLineEdit*>(box_.Control(kNameEdit));
    if (edit) typed = edit->text();
    // A name the rank file would keep as other characters is not stored: the note says which.
    if (!NameStorable(typed)) {
      if (edit) edit->setFocus();
      Trace("CRankDlg::OnOK() Exit");
      return;
    }
    const QByteArray utf8 = typed.toUtf8();
    const ranking::TypedName name =
        ranking::TakeTypedName(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), codePage_);
    context_.settings.UserName = name.shown;
    entry.SetName(name.stored);
    // A store that cannot be opened is not reported; the name is then only kept for this run.
    if (context_.store) settings::WriteUserName(context_.settings, *context_.store);

    const bool stored = ranking::StoreRecords(
        file_, context_.settings.RankFileName, std::span<const ranking::RankRecord>(&entry, 1),
        [this](int result, int32_t detail) { return AskRankRetry(&box_, context_, messages_, result, detail); });
    if (stored) {
      Trace("CRankDlg::OnOK() Exit");
      box_.done(QDialog::Accepted);
    } else {
      box_.done(QDialog::Rejected);
    }
  }

  AppContext& context_;
  platform::qt::MessagePresenter& messages_;
  TemplateDialog box_;
  ranking::RankFile& file_;
  int row_;
  uint32_t codePage_;
};

}  // namespace

bool RunRankDialog(QWidget* parent, AppContext& context, platform::qt::MessagePresenter& messages,
                   ranking::RankFile& file, int newEntryRow) {
  const auto dialog = context.Dialog(ids::kDialogRanking);
  if (!dialog) return false;
  RankDialog box(parent, context, messages, *dialog, file, newEntryRow);
  return box.Run();
}

}  // namespace plimo::app
