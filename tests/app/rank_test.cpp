// The local ranking in the window: whole clean games by clicks that end in the ranking dialog,
// typing and storing the name, the provisional row, marked games and damaged files, storage
// errors with Retry and Cancel, Ranking > Show and Ranking > Merge.
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "modal_dialog.h"
#include "plimo/ranking/rank_file.h"
#include "window_fixture.h"

namespace plimo::app::testing {
namespace {

using plimo::app::testing::PrintTo;
using ranking::RankFile;
using ranking::RankRecord;

// Each pair is joined this long after the previous one: a cleared deal takes 72 steps.
constexpr uint32_t kStepMs = 2345;
// 72 × 2345 = 168840 ms; Stored() prints this as 168840, and the dialog shows it as minutes,
// seconds and hundredths.
constexpr uint32_t kCleanGameMs = 72 * kStepMs;  // 02'48.84
// Command ids passed to Window().RunCommand for Ranking > Show and Ranking > Merge.
constexpr int kCmdShowRank = 40009;
constexpr int kCmdMergeRank = 40010;

// Object names of the three labels that make up one row of the ranking dialog; the tests look them
// up with findChild.
struct RowIds {
  const char* name;
  const char* record;
  const char* dateTime;
};
// The ten rows from top to bottom. Index 0 is the top row, which holds the fastest time in the
// tests below.
constexpr std::array<RowIds, 10> kRows{{{"1000", "1001", "1002"},
                                        {"1003", "1004", "1005"},
                                        {"1009", "1010", "1011"},
                                        {"1012", "1013", "1014"},
                                        {"1018", "1019", "1020"},
                                        {"1021", "1022", "1023"},
                                        {"1024", "1025", "1026"},
                                        {"1033", "1034", "1035"},
                                        {"1036", "1037", "1038"},
                                        {"1039", "1040", "1041"}}};
// Every empty slot shows this date, an empty name and the record 99'59.99.
constexpr const char* kEmptyDate = "Jan 01, 1998 00:00:00";
constexpr const char* kGameDate = "Aug 16, 2009 21:05:09";  // the fixture's clock

// EXPECT_NE reports a missing label but lets the test go on. The empty string returned then makes
// the caller's comparison fail instead of dereferencing null.
QString CellText(QDialog& d, const char* id) {
  auto* label = d.findChild<QLabel*>(id);
  EXPECT_NE(label, nullptr) << id;
  return label ? label->text() : QString();
}

// Both return nullptr when no child of that type carries the object name.
QLineEdit* Edit(QDialog& d, const char* id) { return d.findChild<QLineEdit*>(id); }
QPushButton* Button(QDialog& d, const char* id) { return d.findChild<QPushButton*>(id); }

// The three cells of a row as "name|record|date".
QString Row(QDialog& d, int row) {
  // An empty row, for example, gives "|99'59.99|Jan 01, 1998 00:00:00".
  return CellText(d, kRows[row].name) + "|" + CellText(d, kRows[row].record) + "|" + CellText(d, kRows[row].dateTime);
}

// A highlighted cell fills its own background with the application's tooltip colour and draws its
// text in dark red (128, 0, 0). A missing label counts as not highlighted.
bool Highlighted(QDialog& d, const char* id) {
  const QWidget* cell = d.findChild<QLabel*>(id);
  if (!cell) return false;
  const QPalette& p = cell->palette();
  return cell->autoFillBackground() && p.color(QPalette::WindowText) == QColor(128, 0, 0) &&
         p.color(QPalette::Window) == QApplication::palette().color(QPalette::ToolTipBase);
}

// The default year 2001 dates stored records before the game's 2009 completion. The new entry of
// an equal time therefore sorts below them. Such a record shows as "Jan 01, <year> 00:00:00".
RankRecord Rec(uint32_t ms, const char* name, uint16_t year = 2001) {
  RankRecord r;
  r.timeMs = ms;
  r.when = {year, 1, 1, 1, 0, 0, 0, 0};
  r.SetName(name);
  r.SetVersion(ranking::kRankVersionText);
  return r;
}

// "name:ms" for every real slot of a stored rank file.
std::string Stored(const std::string& path) {
  RankFile f;
  const int result = f.Read(path);
  // Returns "read N" on failure, so a mismatch prints the error code; a damaged file gives "read
  // 2005".
  if (result != ranking::kRankOk) return "read " + std::to_string(result);
  std::string out;
  for (int k = 0; k < ranking::kRankedSlots; ++k) {
    // Empty slots are skipped, so a file holding two records reads as, say, "a:20000 b:35000".
    if (f.Slots[k] == ranking::EmptyRecord()) continue;
    if (!out.empty()) out += ' ';
    out += std::string(f.Slots[k].Name()) + ":" + std::to_string(f.Slots[k].timeMs);
  }
  return out;
}

std::vector<uint8_t> Bytes(const std::string& path) {
  // A missing file reads as an empty vector. Tests can then compare the bytes before and after
  // even when there is no file.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The stream is a temporary, so the file is flushed and closed before the next statement reads
  // it.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Changes one letter of the stored block: the checksum no longer matches (2005, reason 3).
void Damage(const std::string& path) {
  std::vector<uint8_t> bytes = Bytes(path);
  // The size is checked before byte 800 is touched. Flipping between 'A' and 'B' changes the byte
  // whatever it held.
  ASSERT_EQ(bytes.size(), 2255u);
  bytes[800] = bytes[800] == 'A' ? 'B' : 'A';
  WriteFile(path, bytes);
}

void StoreAt(const std::string& path, const std::vector<RankRecord>& records) {
  RankFile f;
  // Also used on paths with no file yet, where Update creates the file. A failed ASSERT here
  // returns only from this helper.
  ASSERT_EQ(f.Update(path, records), ranking::kRankOk);
}

class RankWindowTest : public WindowTest {
 protected:
  // Clears a deal by clicking pairs, each kStepMs after the previous one; greedy play can get
  // stuck, so further deals are tried. A dialog opened at the end must be answered by the caller.
  void PlayCleanGame() {
    uint32_t lastJoinTick = 0;
    bool cleared = false;
    // Up to 30 deals are started with F2 until one is cleared.
    for (int deal = 0; deal < 30 && !cleared; ++deal) {
      Key(Qt::Key_F2);
      cleared = PlayOut(false, kStepMs, lastJoinTick);
    }
    ASSERT_TRUE(cleared) << "no deal could be cleared";
    // A marked time would skip the ranking dialog; FinishTest's marked cases end with only the
    // congratulation.
    ASSERT_FALSE(Game().TimeMarked());
  }

  // Messages other than the stuck-deal notices of greedy play.
  std::vector<ShownMessage> Messages() const {
    std::vector<ShownMessage> out;
    for (const auto& m : messages_.shown)
      if (m.text != "  There are no more legal removes. ") out.push_back(m);
    return out;
  }

  std::string TraceText() const {
    // Reads the trace the window wrote into the test folder. The first test sets TraceLevel to 1
    // before reading it.
    std::ifstream in(dir_ / "trace.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(RankWindowTest, CleanGameEndsInTheDialogAndOkStoresTheTypedName) {
  OpenWindow("\"UserName\"=\"Hanako\"\n\"TraceLevel\"=dword:1\n");
  // OnNextModal answers the next dialog that opens. Its lambda runs while that dialog is modal,
  // from inside PlayCleanGame.
  OnNextModal answer([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Ranking of Plimo");
    // With no close button and no system menu, the player can leave only through the buttons.
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(d.windowFlags() & Qt::WindowSystemMenuHint);
    // The new entry in row 0 of an otherwise empty ranking, preset with the remembered name.
    EXPECT_EQ(Row(d, 0), QString("Hanako|02'48.84|") + kGameDate);
    // The nine rows below the new entry all show the empty-slot text.
    for (int row = 1; row < 10; ++row) EXPECT_EQ(Row(d, row), QString("|99'59.99|") + kEmptyDate) << row;
    for (const char* id : {kRows[0].name, kRows[0].record, kRows[0].dateTime}) EXPECT_TRUE(Highlighted(d, id)) << id;
    EXPECT_FALSE(Highlighted(d, kRows[1].name));
    // Names are left-aligned and records centred.
    EXPECT_EQ(d.findChild<QLabel*>(kRows[0].name)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(d.findChild<QLabel*>(kRows[0].record)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The edit "1006" and the label "1007" are shown only while a new entry is being named; the
    // Show dialog hides them.
    QLineEdit* name = Edit(d, "1006");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isVisible());
    EXPECT_TRUE(d.findChild<QLabel*>("1007")->isVisible());
    EXPECT_EQ(name->text(), "Hanako");
    EXPECT_EQ(name->maxLength(), 32);

    // What is typed shows in the row at once.
    name->selectAll();
    // Leading, trailing and inner runs of spaces appear raw in the row, while the stored name
    // below is "Taro Y".
    QTest::keyClicks(name, "  Taro   Y  ");
    EXPECT_EQ(CellText(d, kRows[0].name), "  Taro   Y  ");

    // Esc and a close request leave the dialog open.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    // close() returns false because the close request is refused.
    EXPECT_FALSE(d.close());
    EXPECT_TRUE(d.isVisible());
    // Button "1" is OK throughout these tests.
    Button(d, "1")->click();
  });
  PlayCleanGame();
  EXPECT_TRUE(answer.Seen());

  // The dialog instead of the congratulation, never both.
  EXPECT_TRUE(Messages().empty());
  RankFile f;
  ASSERT_EQ(f.Read(RankPath()), ranking::kRankOk);
  // The name is stored trimmed, with each run of spaces reduced to one.
  EXPECT_EQ(f.Slots[0].Name(), "Taro Y");
  EXPECT_EQ(f.Slots[0].timeMs, kCleanGameMs);
  EXPECT_EQ(f.Slots[0].when, localTime_);
  EXPECT_EQ(f.Slots[0].Version(), "V2.12");
  EXPECT_EQ(f.Slots[1], ranking::EmptyRecord());
  // The typed name also becomes the remembered user name, both in memory and in the settings
  // store.
  EXPECT_EQ(context_->settings.UserName, "Taro Y");
  std::ifstream store(StorePath());
  std::stringstream storeText;
  storeText << store.rdbuf();
  EXPECT_NE(storeText.str().find("\"UserName\"=\"Taro Y\""), std::string::npos) << storeText.str();

  // The result is handed to the world ranking exactly once, with the same time and completion
  // stamp.
  ASSERT_EQ(worldRank_.calls.size(), 1u);
  EXPECT_EQ(worldRank_.calls[0].timeMs, kCleanGameMs);
  EXPECT_EQ(worldRank_.calls[0].completion, localTime_);

  const std::string trace = TraceText();
  size_t at = 0;
  for (const char* line : {"CMainWnd::ApScrRankCheck() Start", "CRankDlg::OnInitDialog() Start",
                           "CRankDlg::OnInitDialog() Exit", "CRankDlg::OnOK() Start", "CRankDlg::OnOK() Exit",
                           "CMainWnd::ApScrRankCheck() Exit"}) {
    // Each search starts where the previous line was found, so the lines must appear in this
    // order.
    at = trace.find(line, at);
    EXPECT_NE(at, std::string::npos) << line << " missing or out of order";
  }
}

TEST_F(RankWindowTest, NewTimeIsShownBelowEqualTimesAndStoredInFullOrder) {
  OpenWindow();
  // The game is completed in 2009: after the records of 2001 with the same time.
  StoreAt(RankPath(), {Rec(100'000, "a"), Rec(kCleanGameMs, "b"), Rec(kCleanGameMs, "c"), Rec(200'000, "d")});
  OnNextModal answer([&](QDialog& d) {
    EXPECT_EQ(CellText(d, kRows[2].name), "c");
    // Row index 3 is the fourth row, right after c.
    EXPECT_EQ(Row(d, 3), QString("|02'48.84|") + kGameDate);
    EXPECT_TRUE(Highlighted(d, kRows[3].record));
    EXPECT_EQ(CellText(d, kRows[4].name), "d");
    // setText updates the row just as typing does.
    Edit(d, "1006")->setText("e");
    EXPECT_EQ(CellText(d, kRows[3].name), "e");
    Button(d, "1")->click();
  });
  PlayCleanGame();
  EXPECT_TRUE(answer.Seen());
  // e is placed after the equal times of b and c and before d.
  EXPECT_EQ(Stored(RankPath()), "a:100000 b:168840 c:168840 e:168840 d:200000");
}

TEST_F(RankWindowTest, NameTooLongForTheCodePageIsCutAtACharacter) {
  OpenWindow();
  OnNextModal answer([&](QDialog& d) {
    QLineEdit* name = Edit(d, "1006");
    name->clear();
    // 33 characters of which each takes one byte in the Western code page: the last does not fit.
    for (int i = 0; i < 33; ++i) QTest::sendKeyEvent(QTest::Click, name, Qt::Key_Eacute, QString(QChar(0xE9)), {});
    EXPECT_EQ(name->text(), QString(32, QChar(0xE9)));
    Button(d, "1")->click();
  });
  PlayCleanGame();
  RankFile f;
  ASSERT_EQ(f.Read(RankPath()), ranking::kRankOk);
  // Each é is kept as the single byte 0xE9.
  EXPECT_EQ(f.Slots[0].Name(), std::string(32, '\xE9'));
}

// A name the rank file would keep as other characters: the note beside the box names them, and OK
// stores nothing until the name can be kept as typed.
TEST_F(RankWindowTest, NameWithCharactersTheCodePageCannotKeepIsRefused) {
  // The text typed into the box and what the note must list for it.
  struct Refused {
    const char* typed;
    const char* named;
  };
  const struct {
    uint16_t language;
    std::vector<Refused> refused;
    const char* accepted;
    std::string stored;
  } runs[] = {
      {0x0411,
       {{"Yen¥", "¥"}, {"‾", "‾"}, {"〜花子〜", "〜"}, {"A−B", "−"}, {"A—B", "—"}, {"A‖B", "‖"}, {"5¢", "¢"},
        {"¬x", "¬"}, {"Łukasz Żółw", "Ł Ż ó ł"}},
       "花子～", "\x89\xD4\x8E\x71\x81\x60"},
      {0x0409, {{"Łukasz Żółw", "Ł Ż ł"}, {"山田", "山 田"}}, "Lukasz Zólw", "Lukasz Z\xF3lw"},
  };
  // Each run opens a fresh window with another user language: 0x0411 (Japanese) or 0x0409 (US
  // English).
  for (const auto& run : runs) {
    SCOPED_TRACE(run.language);
    OpenWindow();
    context_->userLanguage = run.language;
    OnNextModal answer([&](QDialog& d) {
      QLineEdit* name = Edit(d, "1006");
      auto* note = d.findChild<QLabel*>("1350");
      ASSERT_NE(note, nullptr);
      for (const auto& r : run.refused) {
        SCOPED_TRACE(r.typed);
        name->setText(QString::fromUtf8(r.typed));
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), QString::fromUtf8("Cannot be stored: ") + QString::fromUtf8(r.named));
        EXPECT_EQ(CellText(d, kRows[0].name), QString::fromUtf8(r.typed)) << "the row shows what is typed";
        // With PLIMO_SHOT_DIR set, the dialog with its note is saved for a person to look at.
        if (const QString shots = qEnvironmentVariable("PLIMO_SHOT_DIR"); !shots.isEmpty()) {
          // The file name carries the language as four hex digits, e.g. rank-note-0411.png.
          d.grab().save(shots + QStringLiteral("/rank-note-%1.png").arg(run.language, 4, 16, QChar('0')));
        }
        Button(d, "1")->click();
        EXPECT_TRUE(d.isVisible()) << "OK must not store it";
        // A refused OK leaves the dialog up and the focus back in the name box.
        EXPECT_EQ(d.focusWidget(), name);
      }
      // No refused name reached the file.
      EXPECT_FALSE(std::filesystem::exists(RankPath()));
      name->setText(QString::fromUtf8(run.accepted));
      // The note hides as soon as the name can be kept.
      EXPECT_FALSE(note->isVisible());
      Button(d, "1")->click();
    });
    PlayCleanGame();
    ASSERT_TRUE(answer.Seen());
    RankFile f;
    ASSERT_EQ(f.Read(RankPath()), ranking::kRankOk);
    EXPECT_EQ(f.Slots[0].Name(), run.stored);
    // Removing the file lets the next run start from an empty ranking, with its entry in slot 0
    // again.
    std::filesystem::remove(RankPath());
  }
}

TEST_F(RankWindowTest, LongNamesEndWithAnEllipsisAndShowWholeAsATooltip) {
  OpenWindow();
  const std::string longName(32, 'W');
  // A 32-letter name, the most the box allows, in slot 0.
  StoreAt(RankPath(), {Rec(1'000, longName.c_str()), Rec(2'000, "Ann")});
  OnNextModal answer([&](QDialog& d) {
    auto* cell = d.findChild<QLabel*>(kRows[0].name);
    ASSERT_NE(cell, nullptr);
    // U+2026 is the horizontal ellipsis. The cut text must fit inside the label's contents width.
    EXPECT_TRUE(cell->text().endsWith(QChar(0x2026))) << cell->text().toStdString();
    EXPECT_TRUE(cell->text().startsWith("WWW"));
    EXPECT_LE(cell->fontMetrics().horizontalAdvance(cell->text()), cell->contentsRect().width());
    EXPECT_EQ(cell->toolTip().toStdString(), longName);
    auto* shortCell = d.findChild<QLabel*>(kRows[1].name);
    EXPECT_EQ(shortCell->text(), "Ann");
    // Only cut names get a tooltip.
    EXPECT_TRUE(shortCell->toolTip().isEmpty());
    Button(d, "1")->click();
  });
  // Show opens the same dialog, without a new entry to name.
  Window().RunCommand(kCmdShowRank);
  EXPECT_TRUE(answer.Seen());
}

TEST_F(RankWindowTest, FastCleanGameGoesOnToTheWindowsOwnOnlineBookkeeping) {
  // Cleared before OpenWindow. The dialog titled "Send to Ranking Server" then opens after the
  // ranking dialog.
  recordWorldRank_ = false;
  OpenWindow("\"UserName\"=\"Hanako\"\n");
  std::vector<QString> seen;
  // The title argument ties each answer to the dialog with that title.
  OnNextModal ranking(
      [&](QDialog& d) {
        seen.push_back(d.windowTitle());
        Button(d, "1")->click();
      },
      "Ranking of Plimo");
  OnNextModal submission(
      [&](QDialog& d) {
        seen.push_back(d.windowTitle());
        Button(d, "2")->click();
      },
      "Send to Ranking Server");
  // Joins 1400 ms apart: 100.8 s, below the online ranking's 105 s as well as the local tenth.
  uint32_t lastJoinTick = 0;
  bool cleared = false;
  for (int deal = 0; deal < 30 && !cleared; ++deal) {
    Key(Qt::Key_F2);
    // 72 × 1400 = 100800 ms, the time checked in the file below.
    cleared = PlayOut(false, 1400, lastJoinTick);
  }
  ASSERT_TRUE(cleared);
  // The ranking dialog comes first, then the submission dialog.
  EXPECT_EQ(seen, (std::vector<QString>{"Ranking of Plimo", "Send to Ranking Server"}));
  EXPECT_EQ(Stored(RankPath()), "Hanako:100800");
}

enum class RankFileState { Missing, Damaged, Good };

struct FinishCase {
  const char* name;
  bool useHints;  // a marked time
  RankFileState file;
  std::vector<const char*> messages;  // in order; %T is the congratulation of the game's time
  // Whether worldRank_ records a hand-over of the result.
  bool handedOver;
};

class FinishTest : public RankWindowTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishTest, ShowsTheMessagesAndLeavesTheFile) {
  const FinishCase& c = GetParam();
  OpenWindow();
  // A full ranking whose tenth time this game cannot beat, so no ranking dialog opens.
  if (c.file == RankFileState::Good) StoreUnbeatableRanking();
  if (c.file == RankFileState::Damaged) {
    StoreAt(RankPath(), {Rec(5000, "quick")});
    Damage(RankPath());
  }
  // Empty when the file is missing.
  const std::vector<uint8_t> before = Bytes(RankPath());

  uint32_t startTick = 0, lastJoinTick = 0;
  bool cleared = false;
  for (int deal = 0; deal < 30 && !cleared; ++deal) {
    Key(Qt::Key_F2);
    // The start tick is taken right after F2, so ms below is this deal's time.
    startTick = ticks_.now;
    cleared = PlayOut(c.useHints, kStepMs, lastJoinTick);
  }
  ASSERT_TRUE(cleared);
  // For 168840 ms the text is " Congratulations !   2' 48'' 84  ".
  const uint32_t ms = lastJoinTick - startTick;
  const QString congratulation = QString(" Congratulations !   %1' %2'' %3  ")
                                     .arg(ms / 60000)
                                     .arg(ms / 1000 % 60, 2, 10, QChar('0'))
                                     .arg(ms % 1000 / 10, 2, 10, QChar('0'));
  const auto shown = Messages();
  ASSERT_EQ(shown.size(), c.messages.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    const bool isCongratulation = QString(c.messages[i]) == "%T";
    EXPECT_EQ(shown[i].text, isCongratulation ? congratulation : QString(c.messages[i]));
    // The congratulation uses the Information icon and every error uses Stop.
    EXPECT_EQ(shown[i].icon, isCongratulation ? MessageIcon::Information : MessageIcon::Stop);
    EXPECT_EQ(shown[i].caption, "Plimo");
  }
  EXPECT_EQ(worldRank_.calls.size(), c.handedOver ? 1u : 0u);
  // Neither read into a repair nor written.
  EXPECT_EQ(Bytes(RankPath()), before);
  EXPECT_EQ(std::filesystem::exists(RankPath()), c.file != RankFileState::Missing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishTest,
    ::testing::Values(FinishCase{"MarkedWithoutFile", true, RankFileState::Missing, {"%T"}, false},
                      FinishCase{"MarkedWithDamagedFile", true, RankFileState::Damaged, {"%T"}, false},
                      FinishCase{"CleanWithDamagedFile", false, RankFileState::Damaged,
                                 {"Illegal contents of rank file. (3)", "%T"}, true},
                      FinishCase{"CleanSlowerThanAFullRankingsTenth", false, RankFileState::Good, {"%T"}, true}),
    [](const auto& c) { return std::string(c.param.name); });

struct RetryCase {
  const char* name;
  MessageResult answer;
  std::string stored;  // afterwards; "read 2005": still damaged
};

class StorageRetryTest : public RankWindowTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(StorageRetryTest, ErrorOnOkOffersRetryWithTheFileReadAgain) {
  OpenWindow();
  StoreAt(RankPath(), {Rec(500'000, "slow")});
  std::vector<uint8_t> damaged;
  OnNextModal answer([&](QDialog& d) {
    // Something spoils the file while the dialog is open.
    Damage(RankPath());
    damaged = Bytes(RankPath());
    // The answer the error box will return is preset.
    messages_.answers = {GetParam().answer};
    // While the error is shown, the file is put right again (if the player then retries).
    messages_.onShow = [&](const ShownMessage&) {
      if (GetParam().answer != MessageResult::Retry) return;
      std::filesystem::remove(RankPath());
      StoreAt(RankPath(), {Rec(400'000, "fixed")});
    };
    Edit(d, "1006")->setText("Ken");
    Button(d, "1")->click();
    // Either answer closes the ranking dialog.
    EXPECT_FALSE(d.isVisible());
  });
  PlayCleanGame();
  ASSERT_TRUE(answer.Seen());
  const auto shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Illegal contents of rank file. (3)");
  EXPECT_EQ(shown[0].icon, MessageIcon::Stop);
  EXPECT_EQ(shown[0].buttons, MessageButtons::RetryCancel);
  // Retry reads the file again. "slow" from before the damage is gone, and Ken joins "fixed".
  // Cancel leaves "read 2005".
  EXPECT_EQ(Stored(RankPath()), GetParam().stored);
  if (GetParam().answer == MessageResult::Cancel) {
    // Cancel writes nothing over the damaged bytes.
    EXPECT_EQ(Bytes(RankPath()), damaged);
  }
  // The hand-over happens whatever the storage outcome.
  EXPECT_EQ(worldRank_.calls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, StorageRetryTest,
                         ::testing::Values(RetryCase{"Retry", MessageResult::Retry, "Ken:168840 fixed:400000"},
                                           RetryCase{"Cancel", MessageResult::Cancel, "read 2005"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(RankWindowTest, ShowWithoutFileListsTenEmptyRowsAndWritesNothing) {
  OpenWindow();
  Window().RunCommand(engine::kCmdStart);
  // Starts a game with one tile selected, so the clearing of the selection can be checked.
  Click({0, 0});
  ASSERT_EQ(Game().State(), GameState::Selected);
  OnNextModal answer([&](QDialog& d) {
    for (int row = 0; row < 10; ++row) EXPECT_EQ(Row(d, row), QString("|99'59.99|") + kEmptyDate) << row;
    EXPECT_FALSE(Edit(d, "1006")->isVisible());
    EXPECT_FALSE(d.findChild<QLabel*>("1007")->isVisible());
    EXPECT_FALSE(Highlighted(d, kRows[0].name));
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    // Return triggers the default button, which closes the dialog.
    QTest::keyClick(&d, Qt::Key_Return);  // the default button
    EXPECT_FALSE(d.isVisible());
  });
  Window().RunCommand(kCmdShowRank);
  EXPECT_TRUE(answer.Seen());
  // The selection went before the dialog opened.
  EXPECT_EQ(Game().State(), GameState::Ready);
  EXPECT_TRUE(messages_.shown.empty());
  // Showing an absent ranking creates no file.
  EXPECT_FALSE(std::filesystem::exists(RankPath()));
}

TEST_F(RankWindowTest, ShowListsStoredRecordsWithNamesInTheCodePage) {
  OpenWindow();
  // 5'999'000 ms is 99 minutes 59 seconds, shown as 99'59.00.
  StoreAt(RankPath(), {Rec(83'456, "Zo\xEB"), Rec(5'999'000, "slow", 2087)});
  const std::vector<uint8_t> before = Bytes(RankPath());
  OnNextModal answer([&](QDialog& d) {
    // 83456 ms shows as 01'23.45: hundredths are cut, not rounded.
    EXPECT_EQ(Row(d, 0), QString::fromUtf8("Zoë|01'23.45|Jan 01, 2001 00:00:00"));
    EXPECT_EQ(Row(d, 1), "slow|99'59.00|Jan 01, 2087 00:00:00");
    EXPECT_EQ(Row(d, 2), QString("|99'59.99|") + kEmptyDate);
    Button(d, "1")->click();
  });
  Window().RunCommand(kCmdShowRank);
  EXPECT_TRUE(answer.Seen());
  // Show leaves the file byte for byte as it was.
  EXPECT_EQ(Bytes(RankPath()), before);
}

TEST_F(RankWindowTest, JapaneseUserWithoutAJapaneseTableSeesShiftJisNamesAndTheLocalesDates) {
  OpenWindow();
  // The built-in string table is English: the user's language differs from it.
  context_->userLanguage = 0x0411;
  StoreAt(RankPath(), {Rec(83'456, "\x8E\x52\x93\x63\x81\x40\x91\xBE\x98\x59")});
  // The expected date uses the system locale's short format, because the user language differs
  // from the string table.
  const QString shortDate = QLocale::system().toString(QDate(2001, 1, 1), QLocale::ShortFormat);
  OnNextModal answer([&](QDialog& d) {
    EXPECT_EQ(Row(d, 0), QString::fromUtf8("山田　太郎|01'23.45|") + shortDate + " 00:00:00");
    EXPECT_EQ(CellText(d, kRows[1].dateTime), QLocale::system().toString(QDate(1998, 1, 1), QLocale::ShortFormat) +
                                                   " 00:00:00");
    Button(d, "1")->click();
  });
  Window().RunCommand(kCmdShowRank);
  EXPECT_TRUE(answer.Seen());
}

TEST_F(RankWindowTest, ShowAndMergeOfADamagedFileOnlyReport) {
  OpenWindow();
  StoreAt(RankPath(), {Rec(83'456, "x")});
  Damage(RankPath());
  const std::vector<uint8_t> before = Bytes(RankPath());
  // Both commands check the file before any dialog opens.
  for (int command : {kCmdShowRank, kCmdMergeRank}) {
    messages_.shown.clear();
    // Any dialog fails the test and is closed so the run does not hang.
    OnNextModal never([](QDialog& d) {
      ADD_FAILURE() << "a dialog opened";
      d.done(QDialog::Rejected);
    });
    Window().RunCommand(command);
    // Gives a dialog that should not open time to appear.
    QTest::qWait(20);
    EXPECT_FALSE(never.Seen());
    ASSERT_EQ(messages_.shown.size(), 1u) << command;
    EXPECT_EQ(messages_.shown[0].text, "Illegal contents of rank file. (3)");
    EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Stop);
  }
  EXPECT_EQ(Bytes(RankPath()), before);
}

// --- merge -----------------------------------------------------------------------------------------------

std::vector<uint8_t> V1File() {
  std::string text;
  for (int k = 0; k < 10; ++k) {
    char rec[80];
    // Each record has a 28-character padded name, a version, an hh:mm:ss time, a yy/mm/dd date and
    // a clock time. For k = 1 the time is "00:01:11", i.e. 71000 ms.
    std::snprintf(rec, sizeof rec, "%-28s|V1.00|00:0%d:1%d|96/05/0%d|10:00:00\r\n ", k < 5 ? "old" : "older", k, k, k);
    text += rec;
  }
  // Padded with spaces to 1344 bytes.
  text.resize(1344, ' ');
  return std::vector<uint8_t>(text.begin(), text.end());
}

TEST_F(RankWindowTest, MergeByBrowsingForAVersionTwoFile) {
  OpenWindow();
  StoreAt(RankPath(), {Rec(25'000, "me")});
  const std::string other = (dir_ / "other.prk").string();
  StoreAt(other, {Rec(20'000, "a"), Rec(35'000, "b")});
  // The path the browse dialog will return.
  files_.answers = {QString::fromStdString(other)};
  OnNextModal answer([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Merge Rank File");
    // The dialogs use "1033" for the current file (read-only), "1024" for the other file and
    // "1014" for Browse.
    EXPECT_EQ(Edit(d, "1033")->text().toStdString(), RankPath());
    EXPECT_TRUE(Edit(d, "1033")->isReadOnly());
    Button(d, "1014")->click();
    EXPECT_EQ(Edit(d, "1024")->text().toStdString(), other);
    Button(d, "1")->click();
    EXPECT_FALSE(d.isVisible());
  });
  Window().RunCommand(kCmdMergeRank);
  ASSERT_TRUE(answer.Seen());

  ASSERT_EQ(files_.requests.size(), 1u);
  const auto& asked = files_.requests[0];
  EXPECT_FALSE(asked.save);
  EXPECT_EQ(asked.title, "Choose Rank File");
  EXPECT_EQ(asked.filter,
            "All Rank File|*.prk;*.rnk;*.log|V2.xx Rank File(*.prk,*.rnk)|*.prk;*.rnk|V1.xx Rank File(*.log)|*.log||");
  EXPECT_EQ(asked.defaultExtension, "");
  EXPECT_EQ(asked.initialPath, "");
  EXPECT_TRUE(asked.fileMustExist);

  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].text, "Successed to merge rank.");
  EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Information);
  // The records of both files are merged and sorted by time.
  EXPECT_EQ(Stored(RankPath()), "a:20000 me:25000 b:35000");
}

TEST_F(RankWindowTest, MergeOfAVersionOneFileTakesWholeSecondsAndFullYears) {
  OpenWindow();
  const std::string old = (dir_ / "old.log").string();
  WriteFile(old, V1File());
  OnNextModal answer([&](QDialog& d) {
    Edit(d, "1024")->setText(QString::fromStdString(old));
    Button(d, "1")->click();
  });
  Window().RunCommand(kCmdMergeRank);
  ASSERT_TRUE(answer.Seen());
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].text, "Successed to merge rank.");
  // A missing current file is created; two records a player with "Plimo2.prk".
  RankFile f;
  ASSERT_EQ(f.Read(RankPath()), ranking::kRankOk);
  // Times are whole seconds from the hh:mm:ss field, so k = 5 with "00:05:15" gives 315000. The
  // two-digit year 96 becomes 1996.
  EXPECT_EQ(Stored(RankPath()), "old:10000 old:71000 older:315000 older:376000");
  EXPECT_EQ(f.Slots[1].when, (ranking::RankDateTime{1996, 5, 0, 1, 10, 0, 0, 0}));
  EXPECT_EQ(f.Slots[1].Version(), "V1.00");
}

struct MergeErrorCase {
  const char* name;
  const char* file;  // under the test folder
  // With empty contents nothing is written.
  std::vector<uint8_t> contents;  // none: the file does not exist
  const char* message;
};

class MergeErrorTest : public RankWindowTest, public ::testing::WithParamInterface<MergeErrorCase> {};

TEST_P(MergeErrorTest, ReportsAndStaysOpenUntilCancelled) {
  const MergeErrorCase& c = GetParam();
  OpenWindow();
  StoreAt(RankPath(), {Rec(25'000, "me")});
  const std::vector<uint8_t> before = Bytes(RankPath());
  const std::string other = (dir_ / c.file).string();
  if (!c.contents.empty()) WriteFile(other, c.contents);
  OnNextModal answer([&](QDialog& d) {
    Edit(d, "1024")->setText(QString::fromStdString(other));
    Button(d, "1")->click();
    // An error keeps the dialog open, and button "2" cancels it.
    EXPECT_TRUE(d.isVisible());
    Button(d, "2")->click();
  });
  Window().RunCommand(kCmdMergeRank);
  ASSERT_TRUE(answer.Seen());
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].text, c.message);
  EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Stop);
  EXPECT_EQ(Bytes(RankPath()), before);
}

std::vector<uint8_t> V1WithLetter() {
  auto bytes = V1File();
  // Byte 36 is the second hour digit of the first record. It follows the 28-character name (bytes
  // 0–27), "|V1.00|" (28–34) and the first hour digit (35).
  bytes[36] = 'x';
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeErrorTest,
    ::testing::Values(MergeErrorCase{"Missing", "none.prk", {}, "Rank fille access error (2)"},
                      MergeErrorCase{"MissingFolder", "none/x.prk", {}, "Rank fille access error (3)"},
                      MergeErrorCase{"OtherSize", "x.prk", std::vector<uint8_t>(100, 'A'),
                                     "Illegal contents of rank file. (11)"},
                      MergeErrorCase{"VersionOneWithALetter", "x.log", V1WithLetter(),
                                     "Illegal contents of rank file. (12)"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(RankWindowTest, MergeCancelledOrIntoItselfLeavesTheFile) {
  OpenWindow();
  StoreAt(RankPath(), {Rec(25'000, "me"), Rec(26'000, "you")});
  const std::vector<uint8_t> before = Bytes(RankPath());
  {
    // Cancelling shows no message and writes nothing.
    OnNextModal answer([&](QDialog& d) { Button(d, "2")->click(); });
    Window().RunCommand(kCmdMergeRank);
    ASSERT_TRUE(answer.Seen());
  }
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(Bytes(RankPath()), before);
  {
    OnNextModal answer([&](QDialog& d) {
      // Merging the file into itself reports success, yet the bytes stay equal, so no duplicates
      // are added.
      Edit(d, "1024")->setText(QString::fromStdString(RankPath()));
      Button(d, "1")->click();
    });
    Window().RunCommand(kCmdMergeRank);
    ASSERT_TRUE(answer.Seen());
  }
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].text, "Successed to merge rank.");
  EXPECT_EQ(Bytes(RankPath()), before);
}

}  // namespace
}  // namespace plimo::app::testing
