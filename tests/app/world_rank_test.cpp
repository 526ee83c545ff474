// The world ranking in the window: which finished times open the submission dialog, its checks and
// messages, the exchange over a scripted HTTP layer, and the Register item across restarts.
#include <QAbstractButton>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <mutex>

#include "plimo/app/world_rank_hand_over.h"
#include "plimo/online/score_code.h"
#include "plimo/platform/http_post.h"
#include "plimo/platform/resource_module.h"
#include "plimo/platform/system.h"
#include "plimo/resources/resource_ids.h"
#include "plimo/settings/reg_key.h"
#include "template_dialog.h"
#include "window_fixture.h"
#include "world_rank_dialog.h"

namespace plimo::app::testing {
namespace {

namespace ids = resources;

// The decoded completion in the first test keeps every field of this value except the third and
// the last.
constexpr ranking::RankDateTime kFinished{2026, 12, 6, 12, 21, 8, 35, 120};  // a Saturday
constexpr int kOk = 1, kCancel = 2, kName = 1002, kComment = 1007, kMail = 1008, kHomePage = 1009;
constexpr int kMale = 1003, kFemale = 1004, kOther = 1005;
// Every accepted reply is shown after this fixed prefix, as the reply test below checks for each
// answer.
constexpr char kOkMessage[] = "There is a message from Server : 00 Registered";

// Answers posts from a queue (default "00 Registered"); called on the exchange's worker thread.
class ScriptedPoster final : public platform::HttpPoster {
 public:
  // Records every request and answers from the front of the queue, or with an accepting reply when
  // the queue is empty.
  platform::HttpPostResult Post(const platform::HttpPostRequest& request) override {
    std::function<void()> during;
    platform::HttpPostResult answer{0, "00 Registered"};
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
      if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
      }
      // The hook is copied under the lock and run outside it, so a hook that blocks does not stall
      // Answer, During or Requests on the test thread.
      during = during_;
    }
    if (during) during();
    return answer;
  }
  void Answer(platform::HttpPostResult result) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(result));
  }
  // Runs on the worker thread before the answer goes back.
  void During(std::function<void()> f) {
    std::lock_guard lock(mutex_);
    during_ = std::move(f);
  }
  // Returns a copy, so callers read a snapshot without holding the lock.
  std::vector<platform::HttpPostRequest> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  std::mutex mutex_;
  std::deque<platform::HttpPostResult> answers_;
  std::vector<platform::HttpPostRequest> requests_;
  std::function<void()> during_;
};

// The submission dialog while it runs modally, driven through its controls.
class DialogDriver {
 public:
  explicit DialogDriver(TemplateDialog& d) : dialog_(d) {}
  // Reads single-line and multi-line fields alike; an id that is neither is reported as a test
  // failure with an empty result.
  QString Text(int id) const {
    if (auto* line = qobject_cast<QLineEdit*>(dialog_.Control(id))) return line->text();
    if (auto* lines = qobject_cast<QPlainTextEdit*>(dialog_.Control(id))) return lines->toPlainText();
    ADD_FAILURE() << "no text field " << id;
    return {};
  }
  // An id that is neither kind of text field is silently ignored.
  void Type(int id, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(dialog_.Control(id))) line->setText(text);
    if (auto* lines = qobject_cast<QPlainTextEdit*>(dialog_.Control(id))) lines->setPlainText(text);
  }
  bool Checked(int id) const { return Button(id)->isChecked(); }
  void Click(int id) { Button(id)->click(); }
  bool Open() const { return dialog_.isVisible(); }
  QWidget* Focus() const { return dialog_.focusWidget(); }
  QWidget* Control(int id) const { return dialog_.Control(id); }
  int Result() const { return dialog_.result(); }

 private:
  // A missing or non-button control is reported, and the null pointer is still returned, so a
  // following click on it crashes.
  QAbstractButton* Button(int id) const {
    auto* b = qobject_cast<QAbstractButton*>(dialog_.Control(id));
    EXPECT_NE(b, nullptr) << id;
    return b;
  }
  TemplateDialog& dialog_;
};

struct DialogRun {
  bool shown = false;
  // Set only when the script returned with the dialog still visible.
  bool leftOpen = false;  // the script left the dialog open (it was then cancelled)
};

class WorldRankTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The exchange posts through the scripted poster, and browser opens are recorded in opened_
    // instead of launching anything.
    worldRankServices_.poster = &poster_;
    worldRankServices_.openUrl = [this](const QUrl& url) { opened_.push_back(url.toString()); };
  }

  // Runs trigger; script drives the submission dialog once it is up. A dialog the script leaves
  // open is cancelled, so the trigger always returns.
  DialogRun WithDialog(const std::function<void()>& trigger, const std::function<void(DialogDriver&)>& script) {
    // The poll timer fires inside the modal loop that trigger runs, because trigger blocks until
    // the dialog closes.
    DialogRun run;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = dynamic_cast<TemplateDialog*>(QApplication::activeModalWidget());
      // The title check lets message boxes raised by a refused OK pass without being mistaken for
      // the dialog.
      if (dialog == nullptr || dialog->windowTitle() != "Send to Ranking Server") return;
      // Stopped before the script so clicks that spin nested event loops cannot run the handler
      // again.
      poll.stop();
      run.shown = true;
      DialogDriver driver(*dialog);
      script(driver);
      if (dialog->isVisible()) {
        run.leftOpen = true;
        // Cancelling rather than rejecting goes through the dialog's own Cancel handling, as a
        // player would.
        driver.Click(kCancel);
      }
    });
    poll.start();
    trigger();
    return run;
  }

  DialogRun Finish(uint32_t ms, const std::function<void(DialogDriver&)>& script) {
    // Reports a finished game of ms milliseconds at kFinished, the path that decides whether a
    // time qualifies.
    return WithDialog([&] { Window().WorldRank().ApWorldRankCheck(ms, kFinished); }, script);
  }
  DialogRun Register(const std::function<void(DialogDriver&)>& script) {
    // Runs the Register menu item, which reopens the dialog for a waiting score.
    return WithDialog([&] { Window().RunCommand(ids::kCmdWorldRankRegist); }, script);
  }

  // Reads the settings file anew on each call, so it shows what was written to disk, not what the
  // window holds in memory; a missing key or value gives nullopt.
  std::optional<uint32_t> StoredDword(const char* name) {
    settings::FileRegBackend store(StorePath());
    settings::RegKey key(store);
    uint32_t v = 0;
    if (key.Open(settings::RegRoot::CurrentUser, settings::kSettingsKeyPath) != 0) return std::nullopt;
    if (key.ReadDword(name, v) != 0) return std::nullopt;
    return v;
  }
  std::optional<std::string> StoredString(const char* name) {
    settings::FileRegBackend store(StorePath());
    settings::RegKey key(store);
    std::string v;
    if (key.Open(settings::RegRoot::CurrentUser, settings::kSettingsKeyPath) != 0) return std::nullopt;
    if (key.ReadString(name, v) != 0) return std::nullopt;
    return v;
  }

  std::vector<QString> MessageTexts() const {
    std::vector<QString> texts;
    for (const auto& m : messages_.shown) texts.push_back(m.text);
    return texts;
  }

  // Takes the score code from just after the body's first five characters; the first test checks
  // the body from offset 29 on as plain fields.
  static std::string Hush(const std::string& body) { return body.substr(5, online::kScoreCodeDigits); }

  ScriptedPoster poster_;
  std::vector<QString> opened_;
};

const std::string kStoredName = "\"UserName\"=\"Taro\"\n";

// A score waits (75432 ms) while the best time is 25 s, as after a later time below 30 s.
const std::string kWaitingWithShortBest =
    "\"GameInfo5\"=dword:ffffffff\n\"GameInfo3\"=dword:29752de\n\"GameInfo1\"=dword:455b886\n"
    "\"GameInfo2\"=dword:11a98b8\n\"GameInfo0\"=\"AB12YZ\"\n\"GameInfo4\"=dword:" +
    QString::number(25000u ^ 0x3A6C91D5u, 16).toStdString() + "\n";

TEST_F(WorldRankTest, AFirstFastTimeIsSentAndAnAcceptedReplyClearsTheWaitingScore) {
  OpenWindow(kStoredName);
  // Nothing waits before the first finish, so Register starts disabled.
  ASSERT_FALSE(Enabled(ids::kCmdWorldRankRegist));
  std::optional<uint32_t> waitingWhileOpen;
  const DialogRun run = Finish(100000, [&](DialogDriver& d) {
    // Read from disk while the dialog is up, to prove the waiting flag is saved before any
    // exchange.
    waitingWhileOpen = StoredDword("GameInfo5");
    EXPECT_EQ(d.Text(kName), "Taro");
    EXPECT_FALSE(d.Checked(kMale) || d.Checked(kFemale) || d.Checked(kOther));
    d.Click(kMale);
    d.Type(kMail, "p@q.r");
    d.Click(kOk);
  });
  ASSERT_TRUE(run.shown);
  EXPECT_FALSE(run.leftOpen);
  EXPECT_EQ(waitingWhileOpen, 0xFFFFFFFFu) << "the score waits in the store before the dialog shows";

  // The player id is made during this finish: six characters from capital letters and digits, also
  // saved to the store.
  const std::string id = context_->settings.GameInfo0;
  ASSERT_EQ(id.size(), 6u);
  EXPECT_EQ(id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), std::string::npos) << id;
  EXPECT_EQ(StoredString("GameInfo0"), id);

  const auto requests = poster_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].host, "localhost");
  EXPECT_EQ(requests[0].path, "/ktw/regscore.cgi");
  EXPECT_EQ(requests[0].userAgent, platform::ProgramBaseName());
  const std::string& body = requests[0].body;
  // The mail field is percent-encoded, the dot included.
  EXPECT_EQ(body.substr(29), "&sex=M&score=" + id + "&ver=V2.12&engname=Taro&mailto=p%40q%2Er");
  const auto decoded = online::DecodeScoreCode(Hush(body));
  ASSERT_TRUE(decoded) << body;
  EXPECT_EQ(decoded->timeMs, 100000u);
  // The decoded completion drops the third and the last field of kFinished.
  EXPECT_EQ(decoded->completion, (online::ScoreDateTime{2026, 12, 12, 21, 8, 35}));

  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].text, kOkMessage);
  EXPECT_EQ(messages_.shown[0].caption, "Message from Server");
  EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Information);
  EXPECT_FALSE(Enabled(ids::kCmdWorldRankRegist));
  // Acceptance clears the waiting flag and GameInfo1 but keeps the best time.
  EXPECT_EQ(StoredDword("GameInfo5"), 0u);
  EXPECT_EQ(StoredDword("GameInfo1"), 0u);
  EXPECT_EQ(StoredDword("GameInfo4"), 100000u ^ 0x3A6C91D5u) << "the best time stays";
  EXPECT_EQ(StoredString("RegMailAddress"), "p@q.r");
  EXPECT_EQ(StoredDword("RegSex"), 0u);

  // Reopening reads the store again, so a waiting flag left behind would re-enable Register.
  OpenWindow();
  EXPECT_FALSE(Enabled(ids::kCmdWorldRankRegist)) << "nothing waits after a restart";
}

TEST_F(WorldRankTest, TimesThatDoNotQualifyOpenNothing) {
  struct Case {
    const char* what;
    std::string stored;
    uint32_t ms;
  };
  const Case cases[] = {
      {"exactly 105 s", "", 105000},
      {"slower than 105 s", "", 200000},
      {"exactly the best", "\"GameInfo4\"=dword:" + QString::number(80000u ^ 0x3A6C91D5u, 16).toStdString() + "\n",
       80000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenWindow(c.stored);
    const DialogRun run = Finish(c.ms, [](DialogDriver&) {});
    EXPECT_FALSE(run.shown);
    EXPECT_EQ(StoredDword("GameInfo5"), std::nullopt);
    // A time that fails makes no player id and writes no waiting flag.
    EXPECT_TRUE(context_->settings.GameInfo0.empty()) << "no player id is made";
  }
  EXPECT_TRUE(poster_.Requests().empty());
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(WorldRankTest, ATimeBelowThirtySecondsOnlyLowersTheBest) {
  OpenWindow();
  EXPECT_FALSE(Finish(25000, [](DialogDriver&) {}).shown);
  // 25 s is saved as the new best but not offered, since it is under 30 s.
  EXPECT_EQ(StoredDword("GameInfo4"), 25000u ^ 0x3A6C91D5u);
  EXPECT_EQ(StoredDword("GameInfo5"), std::nullopt);
  EXPECT_FALSE(Enabled(ids::kCmdWorldRankRegist));
  EXPECT_TRUE(context_->settings.GameInfo0.empty());

  // From now on no time between 25 s and 105 s qualifies, in this run or the next.
  EXPECT_FALSE(Finish(50000, [](DialogDriver&) {}).shown);
  OpenWindow();
  EXPECT_FALSE(Finish(26000, [](DialogDriver&) {}).shown);
  EXPECT_TRUE(poster_.Requests().empty());
}

TEST_F(WorldRankTest, CancelKeepsTheScoreWaitingAcrossARestartWithTheSameCode) {
  OpenWindow(kStoredName);
  ASSERT_TRUE(Finish(60000, [](DialogDriver& d) { d.Click(kCancel); }).shown);
  EXPECT_TRUE(poster_.Requests().empty());
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_TRUE(Enabled(ids::kCmdWorldRankRegist));
  // Kept to check that the later send reuses this id instead of making a new one.
  const std::string id = context_->settings.GameInfo0;

  OpenWindow();
  EXPECT_TRUE(Enabled(ids::kCmdWorldRankRegist));
  const DialogRun run = Register([](DialogDriver& d) {
    d.Click(kFemale);
    d.Type(kMail, "m");
    d.Click(kOk);
  });
  ASSERT_TRUE(run.shown);
  const auto requests = poster_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto decoded = online::DecodeScoreCode(Hush(requests[0].body));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->timeMs, 60000u);
  EXPECT_NE(requests[0].body.find("&score=" + id + "&"), std::string::npos) << "the same player id";
  EXPECT_FALSE(Enabled(ids::kCmdWorldRankRegist));
}

TEST_F(WorldRankTest, ANewScoreWaitsEvenWhenTheDialogCannotBeShown) {
  OpenWindow(kStoredName);
  // A language library without the submission dialog.
  const platform::ResourceModule empty;
  const platform::ResourceModule* previous = platform::SetCurrentResourceModule(&empty);
  const DialogRun missing = Finish(70000, [](DialogDriver&) {});
  // Restored before asserting, so the later Register finds the dialog again.
  platform::SetCurrentResourceModule(previous);
  EXPECT_FALSE(missing.shown);
  // The score is still saved as waiting and the best time lowered, although no dialog was shown.
  EXPECT_EQ(StoredDword("GameInfo5"), 0xFFFFFFFFu);
  EXPECT_EQ(StoredDword("GameInfo4"), 70000u ^ 0x3A6C91D5u);
  EXPECT_TRUE(Enabled(ids::kCmdWorldRankRegist));

  const DialogRun later = Register([](DialogDriver& d) {
    d.Click(kMale);
    d.Type(kMail, "m");
    d.Click(kOk);
  });
  ASSERT_TRUE(later.shown);
  const auto requests = poster_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto decoded = online::DecodeScoreCode(Hush(requests[0].body));
  ASSERT_TRUE(decoded) << requests[0].body;
  EXPECT_EQ(decoded->timeMs, 70000u);
}

TEST_F(WorldRankTest, RegisterDuringAGameCancelsTheSelectionFirst) {
  OpenWindow(kWaitingWithShortBest);
  Key(Qt::Key_F2);
  const auto pair = NextLegalPair(Data());
  ASSERT_TRUE(pair);
  // F2 and a click on one tile of a legal pair leave the game in the Selected state that Register
  // must cancel.
  Click(pair->first);
  ASSERT_EQ(Game().State(), GameState::Selected);
  const DialogRun run = Register([&](DialogDriver& d) {
    EXPECT_EQ(Game().State(), GameState::Ready) << "the selection is cancelled before the dialog opens";
    d.Click(kCancel);
  });
  EXPECT_TRUE(run.shown);
  EXPECT_TRUE(Enabled(ids::kCmdWorldRankRegist));
}

TEST_F(WorldRankTest, RegisterDoesNothingWhenNothingWaits) {
  OpenWindow();
  EXPECT_FALSE(Register([](DialogDriver&) {}).shown);
}

TEST_F(WorldRankTest, ADamagedStoredCodeIsNotSent) {
  // The waiting flag enables Register, but the damaged GameInfo1 keeps the dialog from opening.
  OpenWindow("\"GameInfo5\"=dword:ffffffff\n\"GameInfo1\"=dword:ffffffff\n");
  EXPECT_TRUE(Enabled(ids::kCmdWorldRankRegist));
  EXPECT_FALSE(Register([](DialogDriver&) {}).shown);
}

TEST_F(WorldRankTest, RegisterWithAShortBestTimeNeedsTheSexOther) {
  OpenWindow(kWaitingWithShortBest);
  const DialogRun run = Register([&](DialogDriver& d) {
    d.Click(kMale);
    d.Type(kMail, "m");
    d.Click(kOk);
    // Male with a 25 s best is refused with a warning and no request; Other is then accepted.
    EXPECT_TRUE(d.Open());
    EXPECT_TRUE(poster_.Requests().empty());
    d.Click(kOther);
    d.Click(kOk);
  });
  EXPECT_FALSE(run.leftOpen);
  ASSERT_EQ(MessageTexts().size(), 2u);
  EXPECT_EQ(MessageTexts()[0], "Invalid sex. (Impossible time for that sex)");
  EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Warning);
  EXPECT_EQ(messages_.shown[0].caption, "Plimo");
  const auto requests = poster_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // The code comes from the stored values unchanged, so its leading zeros must be kept.
  EXPECT_EQ(Hush(requests[0].body), "434715827272666218520248") << "the stored code, leading zeros and all";
  EXPECT_NE(requests[0].body.find("&sex=O&score=AB12YZ&"), std::string::npos);
}

TEST_F(WorldRankTest, OkWithoutASexDoesNothingVisible) {
  OpenWindow(kStoredName);
  const DialogRun run = Finish(90000, [](DialogDriver& d) {
    d.Type(kMail, "m");
    // A refusal without a sex shows no message and leaves the focus where it was.
    QWidget* before = d.Focus();
    d.Click(kOk);
    EXPECT_TRUE(d.Open());
    EXPECT_EQ(d.Focus(), before);
  });
  EXPECT_TRUE(run.leftOpen);
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_TRUE(poster_.Requests().empty());
  // The identity is stored only once the checks pass, so nothing is written for a refused OK.
  EXPECT_EQ(StoredString("RegMailAddress"), std::nullopt) << "nothing is stored before the checks pass";
}

TEST_F(WorldRankTest, RefusedEntriesFocusTheirFieldAndKeepTheDialogOpen) {
  struct Case {
    const char* what;
    uint16_t language;
    int field;
    QString text;
    QString message;  // empty: none
  };
  const Case cases[] = {
      {"a comment with a line break", 0x0409, kComment, "one\ntwo", "Contains invalid character."},
      {"a double-byte name", 0x0411, kName, QString::fromUtf8("タロウ"), "Contains invalid character."},
      {"a Japanese comment outside Japanese", 0x0409, kComment, QString::fromUtf8("漢字"),
       "Contains invalid character."},
      {"a home page with a tab", 0x0409, kHomePage, "http://a\tb", "Contains invalid character."},
      {"an empty name", 0x0409, kName, "", ""},
      {"an empty mail address", 0x0409, kMail, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenWindow(kStoredName);
    // Each case reopens the window; message records from earlier cases are cleared so only this
    // case's count is checked.
    messages_.shown.clear();
    // The user language decides which characters a field may hold.
    context_->userLanguage = c.language;
    const DialogRun run = Finish(90000, [&](DialogDriver& d) {
      d.Click(kFemale);
      d.Type(kMail, "m");
      d.Type(c.field, c.text);
      d.Click(kOk);
      EXPECT_TRUE(d.Open());
      EXPECT_EQ(d.Focus(), d.Control(c.field));
    });
    EXPECT_TRUE(run.leftOpen);
    // An empty name or mail only moves the focus; the other cases also warn.
    if (c.message.isEmpty()) {
      EXPECT_TRUE(messages_.shown.empty());
    } else {
      ASSERT_EQ(messages_.shown.size(), 1u);
      EXPECT_EQ(messages_.shown[0].text, c.message);
      EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Warning);
    }
  }
  EXPECT_TRUE(poster_.Requests().empty());
}

// A character the form could only send as another is named beside its box as it is typed, and OK
// refuses the entry. Page 932 takes eight characters one way only; a Polish name fits neither page.
TEST_F(WorldRankTest, CharactersTheCodePageCannotKeepAreNamedBesideTheirBox) {
  struct Case {
    uint16_t language;
    int field;
    int note;
    const char* typed;
    const char* named;
  };
  const Case cases[] = {
      {0x0411, kName, 1351, "Yen¥", "¥"},
      {0x0411, kMail, 1353, "a‾b@c", "‾"},
      {0x0411, kComment, 1352, "〜よろしく〜", "〜"},
      {0x0411, kComment, 1352, "1−2", "−"},
      {0x0411, kComment, 1352, "a—b", "—"},
      {0x0411, kMail, 1353, "a‖b@c", "‖"},
      {0x0411, kComment, 1352, "5¢", "¢"},
      {0x0411, kMail, 1353, "¬@c", "¬"},
      {0x0411, kName, 1351, "Łukasz Żółw", "Ł Ż ó ł"},
      {0x0409, kName, 1351, "Łukasz Żółw", "Ł Ż ł"},
      {0x0409, kComment, 1352, "Łukasz Żółw", "Ł Ż ł"},
      {0x0409, kMail, 1353, "łukasz@example.org", "ł"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    OpenWindow(kStoredName);
    messages_.shown.clear();
    context_->userLanguage = c.language;
    const DialogRun run = Finish(90000, [&](DialogDriver& d) {
      auto* note = qobject_cast<QLabel*>(d.Control(c.note));
      ASSERT_NE(note, nullptr);
      // The note is hidden until a character that cannot be kept is typed.
      EXPECT_FALSE(note->isVisible());
      d.Click(kFemale);
      d.Type(kMail, "m");
      d.Type(c.field, QString::fromUtf8(c.typed));
      EXPECT_TRUE(note->isVisible());
      // The note names each such character once, in the order typed, separated by spaces.
      EXPECT_EQ(note->text(), QString::fromUtf8("Cannot be stored: ") + QString::fromUtf8(c.named));
      // With PLIMO_SHOT_DIR set, the dialog with its note is saved for a person to look at.
      if (const QString shots = qEnvironmentVariable("PLIMO_SHOT_DIR"); !shots.isEmpty()) {
        d.Control(kOk)->window()->grab().save(shots + QStringLiteral("/world-note-%1.png").arg(c.note));
      }
      d.Click(kOk);
      EXPECT_TRUE(d.Open());
      EXPECT_EQ(d.Focus(), d.Control(c.field));
      // Typing plain text hides the note at once, without pressing OK.
      d.Type(c.field, "plain");
      EXPECT_FALSE(note->isVisible()) << "the note goes with the character";
      d.Click(kCancel);
    });
    EXPECT_TRUE(run.shown);
    // Only the refused OK warns; typing alone raises no message.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Contains invalid character.");
  }
  EXPECT_TRUE(poster_.Requests().empty());
}

TEST_F(WorldRankTest, ADoubleByteCommentIsSentAsItsTwoBytes) {
  OpenWindow(kStoredName);
  context_->userLanguage = 0x0411;
  Finish(90000, [](DialogDriver& d) {
    d.Click(kOther);
    d.Type(kMail, "m");
    d.Type(kComment, QString::fromUtf8("ア  ok"));
    d.Click(kOk);
  });
  const auto requests = poster_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // The katakana goes out as its two raw bytes, each percent-encoded, and the spacing as an
  // encoded &nbsp; entity, while the settings keep the text as typed.
  EXPECT_NE(requests[0].body.find("&engname=Taro&comment=%83%41%26nbsp%3Bok&mailto=m"), std::string::npos)
      << requests[0].body;
  EXPECT_EQ(StoredString("RegComment"), "ア  ok") << "kept as typed";
}

TEST_F(WorldRankTest, FieldsOpenAsLastSentButTheNameIsTheLocalPlayers) {
  OpenWindow(kStoredName + "\"RegName\"=\"Someone Else\"\n\"RegMailAddress\"=\"a@b.c\"\n"
             "\"RegComment\"=\"hello\"\n\"RegHomePageURL\"=\"http://h/\"\n\"RegSex\"=dword:1\n");
  Finish(90000, [](DialogDriver& d) {
    // The name comes from UserName, not from the stored RegName; the other fields and the sex come
    // from the last send.
    EXPECT_EQ(d.Text(kName), "Taro");
    EXPECT_EQ(d.Text(kMail), "a@b.c");
    EXPECT_EQ(d.Text(kComment), "hello");
    EXPECT_EQ(d.Text(kHomePage), "http://h/");
    EXPECT_TRUE(d.Checked(kFemale));
    // Control 1000 stays hidden in the dialog.
    EXPECT_FALSE(d.Control(1000)->isVisible());
    d.Click(kCancel);
  });
}

TEST_F(WorldRankTest, TypingStopsAtTheFieldLimits) {
  OpenWindow(kStoredName);
  Finish(90000, [](DialogDriver& d) {
    auto* name = qobject_cast<QLineEdit*>(d.Control(kName));
    ASSERT_NE(name, nullptr);
    name->clear();
    // Keys are typed one by one, as a player would, so the input limits apply: 40 typed keys keep
    // 30 characters, and 90 keep 80 in the comment.
    QTest::keyClicks(name, QString(40, 'n'));
    EXPECT_EQ(d.Text(kName).size(), 30);
    auto* comment = qobject_cast<QPlainTextEdit*>(d.Control(kComment));
    ASSERT_NE(comment, nullptr);
    QTest::keyClicks(comment, QString(90, 'c'));
    EXPECT_EQ(d.Text(kComment).size(), 80);
    d.Click(kCancel);
  });
}

TEST_F(WorldRankTest, AFailedExchangeShowsTheInternetErrorAndKeepsTheDialogOpen) {
  OpenWindow(kStoredName);
  // Only the first post fails; the queue is then empty, so the second post gets the default
  // accepting reply.
  poster_.Answer({platform::kInternetCannotConnect, ""});
  const DialogRun run = Finish(90000, [&](DialogDriver& d) {
    d.Click(kMale);
    d.Type(kMail, "m@x");
    d.Click(kOk);
    EXPECT_TRUE(d.Open());
    // The identity is saved before the exchange, so a failed post does not lose it.
    EXPECT_EQ(StoredString("RegMailAddress"), "m@x") << "the identity is stored before the exchange";
    d.Click(kOk);  // a second try goes through
  });
  EXPECT_FALSE(run.leftOpen);
  EXPECT_EQ(poster_.Requests().size(), 2u);
  ASSERT_EQ(MessageTexts().size(), 2u);
  // The message carries the numbers from the failure; the second OK then succeeds and clears the
  // waiting score.
  EXPECT_EQ(MessageTexts()[0], "Internet error ( 2 - 12029 )");
  EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Warning);
  EXPECT_EQ(MessageTexts()[1], kOkMessage);
  EXPECT_FALSE(Enabled(ids::kCmdWorldRankRegist));
}

TEST_F(WorldRankTest, EveryReplyIsShownButOnlyAcceptanceClearsTheWaitingScore) {
  struct Case {
    std::string reply;
    bool accepted;
  };
  const Case cases[] = {{"00 Registered", true},
                        {"12 Bad code", false},
                        {"0", false},
                        {"OK", false},
                        {"<html><body>Not Found</body></html>", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    // Removing the store gives each reply a fresh score waiting from its own finish.
    std::filesystem::remove(StorePath());
    OpenWindow(kStoredName);
    messages_.shown.clear();
    poster_.Answer({0, c.reply});
    Finish(90000, [](DialogDriver& d) {
      d.Click(kMale);
      d.Type(kMail, "m");
      d.Click(kOk);
    });
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, QString::fromStdString("There is a message from Server : " + c.reply));
    // Only the exact reply "00 Registered" counts as acceptance; "0", "OK" and an HTML page are
    // shown but leave the score waiting.
    EXPECT_EQ(Enabled(ids::kCmdWorldRankRegist), !c.accepted);
    EXPECT_EQ(StoredDword("GameInfo5"), c.accepted ? 0u : 0xFFFFFFFFu);
  }
}

TEST_F(WorldRankTest, TheWindowsTimersRunWhileTheExchangeWaits) {
  OpenWindow(kStoredName);
  // The server answers only once a timer on the window's thread has fired.
  std::mutex m;
  std::condition_variable cv;
  bool fired = false;
  bool answeredAfterTimer = false;
  // The worker thread blocks until a timer on the window's thread fires; if the exchange blocked
  // that thread, the wait would time out after 20 s and leave answeredAfterTimer false.
  poster_.During([&] {
    std::unique_lock lock(m);
    answeredAfterTimer = cv.wait_for(lock, std::chrono::seconds(20), [&] { return fired; });
  });
  Finish(90000, [&](DialogDriver& d) {
    d.Click(kMale);
    d.Type(kMail, "m");
    // Armed before OK, so it can only fire while the exchange is running.
    QTimer::singleShot(10, [&] {
      std::lock_guard lock(m);
      fired = true;
      cv.notify_all();
    });
    d.Click(kOk);
  });
  EXPECT_TRUE(answeredAfterTimer);
}

TEST_F(WorldRankTest, TheRankingPagesOpenInTheBrowser) {
  // The page address is built from the stored server name, port included.
  OpenWindow("\"ServerName\"=\"rank.example:8080\"\n" + kStoredName);
  Window().RunCommand(ids::kCmdWorldRankShow);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], "http://rank.example:8080/ktw/plimo/");
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(WorldRankTest, DialogCommandThreeOpensThePageThatExplainsTheRanking) {
  OpenWindow("\"ServerName\"=\"127.0.0.1:9\"\n");
  const auto tmpl = context_->Dialog(ids::kDialogWorldRank);
  ASSERT_TRUE(tmpl);
  // Builds the dialog directly with the test's message sink, poster and URL opener, so commands
  // run without a modal loop.
  CWorldRankDlg dlg(&Window(), *tmpl, *context_, {&messages_, &poster_, worldRankServices_.openUrl});
  dlg.OnCommand(CWorldRankDlg::kCmdAboutRank);
  // An unknown command is ignored, so only one URL is recorded.
  dlg.OnCommand(4);  // no other command does anything
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], "http://127.0.0.1:9/ktw/plimo/aboutrank.html");
}

}  // namespace
}  // namespace plimo::app::testing
