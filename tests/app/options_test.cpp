// Tools > Options in the window: the dialog's controls, OK's checks and what the window does after OK.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "plimo/resources/resource_ids.h"
#include "template_dialog.h"
#include "window_fixture.h"

namespace plimo::app::testing {
namespace {

using resources::kCmdOptions;

// OpenDialog: returns the first visible TemplateDialog among the top-level widgets, or nullptr
// when none is open; it is called from inside the dialog's own exec() loop.
TemplateDialog* OpenDialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* d = dynamic_cast<TemplateDialog*>(w); d != nullptr && d->isVisible()) return d;
  }
  return nullptr;
}

QLineEdit* Edit(TemplateDialog& d, int id) { return qobject_cast<QLineEdit*>(d.Control(id)); }
// Press requires that id names a QAbstractButton control.
void Press(TemplateDialog& d, int id) { qobject_cast<QAbstractButton*>(d.Control(id))->click(); }
bool IsChecked(TemplateDialog& d, int id) { return qobject_cast<QAbstractButton*>(d.Control(id))->isChecked(); }

// A 2 x 2 24-bit bitmap file.
std::string TinyBitmap() {
  std::string b = "BM";
  // Writes the value little-endian, lowest byte first: 70 becomes 0x46, 0, 0, 0.
  auto put32 = [&b](uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [&b](uint16_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
  };
  // File size: 14-byte file header + 40-byte info header + 16 pixel bytes = 70.
  put32(14 + 40 + 16);
  put32(0);
  // Offset of the pixel data, right after both headers: 54.
  put32(14 + 40);
  // Info header size, then width 2 and height 2.
  put32(40);
  put32(2);
  put32(2);
  // One plane at 24 bits per pixel.
  put16(1);
  put16(24);
  // The six remaining info-header fields, compression included, are zero.
  for (int i = 0; i < 6; ++i) put32(0);
  // Two rows, each of 2 pixels × 3 bytes = 6 bytes, padded to a multiple of 4 = 8, give 16 bytes.
  b += std::string(16, '\x40');
  return b;
}

class OptionsTest : public WindowTest {
 protected:
  // Opens Tools > Options, lets act work in the open dialog, and makes sure it is closed after.
  void WithOptions(const std::function<void(TemplateDialog&)>& act) {
    bool ran = false;
    // The zero-delay shot fires once RunCommand has entered the dialog's exec() loop. An ASSERT
    // inside the lambda only leaves the lambda, so ran carries the outcome to the ASSERT after
    // RunCommand.
    QTimer::singleShot(0, [&] {
      TemplateDialog* d = OpenDialog();
      ASSERT_NE(d, nullptr) << "the dialog did not open";
      ran = true;
      act(*d);
      // If act left the dialog open, rejecting it here lets RunCommand return.
      if (d->isVisible()) d->reject();
    });
    // Blocks until the dialog closes.
    Window().RunCommand(kCmdOptions);
    ASSERT_TRUE(ran);
  }

  // Creates or overwrites a file under dir_ with the bytes unchanged and returns its path.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const auto path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::string ReadStoreText() {
    std::ifstream in(StorePath(), std::ios::binary);
    // Reads the whole store file as raw bytes; if the file cannot be opened, the result is empty.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// OpensOnTheCurrentSettings: the stored values set the dialog's checks and boxes. Pressing 1011
// enables controls 1013 and 1025, and pressing 1010 disables 1013 again. Label 1026 follows what
// is typed into 1015.
TEST_F(OptionsTest, OpensOnTheCurrentSettings) {
  OpenWindow("\"WallMode\"=dword:0\n\"PaiType\"=dword:1\n\"MenuPopup\"=dword:0\n\"NotUseBeep\"=dword:1\n"
             "\"WallFileName\"=\"/pics/sky.bmp\"\n\"RankFileName\"=\"/ranks/Plimo.prk\"\n");
  WithOptions([](TemplateDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Options");
    EXPECT_TRUE(IsChecked(d, 1010));
    EXPECT_TRUE(IsChecked(d, 1020));
    EXPECT_FALSE(IsChecked(d, 1036));
    EXPECT_TRUE(IsChecked(d, 1038));
    EXPECT_FALSE(IsChecked(d, 1400)) << "clearable deals are off by default";
    EXPECT_EQ(Edit(d, 1013)->text(), "/pics/sky.bmp");
    EXPECT_FALSE(d.Control(1013)->isEnabled()) << "mode None disables the file box";
    EXPECT_FALSE(d.Control(1025)->isEnabled());
    Press(d, 1011);
    EXPECT_TRUE(d.Control(1013)->isEnabled());
    EXPECT_TRUE(d.Control(1025)->isEnabled());
    Press(d, 1010);
    EXPECT_FALSE(d.Control(1013)->isEnabled());

    auto* max = qobject_cast<QLabel*>(d.Control(1026));
    EXPECT_EQ(max->text(), "10");
    // Only a name of the form PlimoN with a .prk or .rnk ending shows its digit (Plimo2.prk gives
    // 2, Plimo9.rnk gives 9). A missing ending, an extra dot, no digit or an empty box all show
    // 10.
    const std::pair<const char*, const char*> typed[] = {
        {"/ranks/Plimo2.prk", "2"}, {"/ranks/Plimo2", "10"}, {"/ranks/Plimo3.x.prk", "10"}, {"/r/Plimo9.rnk", "9"},
        {"/ranks/Plimo.prk", "10"}, {"", "10"}};
    for (const auto& [text, shown] : typed) {
      Edit(d, 1015)->setText(text);
      EXPECT_EQ(max->text(), shown) << text;
    }
  });
}

// NoneAcceptsAnyFileTextUncheckedAndStoresEverything: after pressing 1010, OK takes even a
// wallpaper name that is no file, with no message, and writes every option to the store.
TEST_F(OptionsTest, NoneAcceptsAnyFileTextUncheckedAndStoresEverything) {
  OpenWindow();
  WithOptions([&](TemplateDialog& d) {
    Press(d, 1010);
    Edit(d, 1013)->setText("not a file at all");
    // The rank file sits in a directory that does not exist.
    Edit(d, 1015)->setText(QString::fromStdString((dir_ / "new" / "Plimo4.prk").string()));
    Press(d, 1019);
    Press(d, 1037);
    Press(d, 1400);
    Press(d, 1);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_TRUE(messages_.shown.empty());
  const auto& s = context_->settings;
  EXPECT_EQ(s.WallMode, 0u);
  EXPECT_EQ(s.WallFileName, "not a file at all");
  EXPECT_EQ(s.PaiType, 0u);
  EXPECT_EQ(s.PaiUpsideDown, 1u);
  EXPECT_EQ(s.DealClearable, 1u);
  const std::string store = ReadStoreText();
  // Dwords are written as eight hex digits, and options left alone in the dialog, such as
  // ColorBack 00008000, are written too.
  for (const char* line : {"\"WallMode\"=dword:00000000\n", "\"WallFileName\"=\"not a file at all\"\n",
                           "\"PaiType\"=dword:00000000\n", "\"PaiUpsideDown\"=dword:00000001\n",
                           "\"ColorBack\"=dword:00008000\n", "\"NotUseBeep\"=dword:00000001\n",
                           "\"MenuPopup\"=dword:00000001\n", "\"SavePositon\"=dword:00000000\n",
                           "\"WallStretch\"=dword:00000001\n", "\"ColorLine\"=dword:00c00000\n",
                           "\"DealClearable\"=dword:00000001\n"}) {
    EXPECT_NE(store.find(line), std::string::npos) << line << " in\n" << store;
  }
  // Only the end of the rank line is matched, since the full path depends on dir_.
  EXPECT_NE(store.find("Plimo4.prk\"\n"), std::string::npos) << store;
}

// RefusedWallpaperKeepsTheDialogOpenAndTakesNothingOver: OK with a bad wallpaper shows a Stop
// message, keeps the dialog open, and focuses and selects box 1013. Cancel then leaves settings
// and store as they were, including the change made by pressing 1020.
TEST_F(OptionsTest, RefusedWallpaperKeepsTheDialogOpenAndTakesNothingOver) {
  OpenWindow();
  // The .bmp ending is not enough: the content, which is plain words, is what gets the file
  // refused.
  const std::string textFile = WriteFile("notes.bmp", "just some words");
  const std::string before = ReadStoreText();
  const auto settingsBefore = context_->settings;
  WithOptions([&](TemplateDialog& d) {
    Press(d, 1011);
    Edit(d, 1013)->setText(QString::fromStdString(textFile));
    Press(d, 1020);
    Press(d, 1);
    ASSERT_TRUE(d.isVisible());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "BitMap File Error ");
    EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Stop);
    EXPECT_EQ(messages_.shown[0].caption, "Plimo");
    EXPECT_EQ(d.focusWidget(), d.Control(1013));
    EXPECT_EQ(Edit(d, 1013)->selectedText(), QString::fromStdString(textFile));
    Press(d, 2);
  });
  EXPECT_EQ(context_->settings.PaiType, settingsBefore.PaiType);
  EXPECT_EQ(context_->settings.WallFileName, settingsBefore.WallFileName);
  EXPECT_EQ(ReadStoreText(), before);
}

// WallpaperFilesThatPass: the 70-byte bitmap passes the check, and pressing 1012 stores WallMode
// 2.
TEST_F(OptionsTest, WallpaperFilesThatPass) {
  OpenWindow();
  const std::string bitmap = WriteFile("tiny.bmp", TinyBitmap());
  WithOptions([&](TemplateDialog& d) {
    Press(d, 1012);
    Edit(d, 1013)->setText(QString::fromStdString(bitmap));
    Press(d, 1);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(context_->settings.WallMode, 2u);
  EXPECT_EQ(context_->settings.WallFileName, bitmap);
}

TEST_F(OptionsTest, RankFileCheckAtOk) {
  OpenWindow();
  // A file of filler bytes under the default rank-file name is refused as damaged.
  const std::string damaged = WriteFile("Plimo.prk", std::string(2255, 'x'));
  WithOptions([&](TemplateDialog& d) {
    Press(d, 1010);
    Edit(d, 1015)->setText(QString::fromStdString(damaged));
    Press(d, 1);
    ASSERT_TRUE(d.isVisible()) << "a damaged rank file is refused";
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_TRUE(messages_.shown[0].text.startsWith("Illegal contents of rank file.")) << messages_.shown[0].text.toStdString();
    EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Stop);
    EXPECT_EQ(d.focusWidget(), d.Control(1015));
    EXPECT_EQ(Edit(d, 1015)->selectedText(), QString::fromStdString(damaged));

    // The same OK with a rank file that does not exist yet closes the dialog. The line after the
    // test's dialog step checks that the file is still not created.
    Edit(d, 1015)->setText(QString::fromStdString((dir_ / "Plimo7.prk").string()));
    Press(d, 1);
    EXPECT_FALSE(d.isVisible()) << "a rank file that does not exist yet is accepted";
  });
  EXPECT_EQ(context_->settings.RankFileName, (dir_ / "Plimo7.prk").string());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "Plimo7.prk")) << "naming a rank file does not create it";
}

// BrowseButtonsAskTheChoosersAsTheGameDoes: the fake choosers hand out their answers in order, and
// std::nullopt acts as Cancel. Each request is recorded so its title, filter, default extension,
// initial path and must-exist flag can be checked afterwards.
TEST_F(OptionsTest, BrowseButtonsAskTheChoosersAsTheGameDoes) {
  OpenWindow("\"WallMode\"=dword:1\n\"WallFileName\"=\"/pics/sky.bmp\"\n\"RankFileName\"=\"/r/Plimo.prk\"\n");
  files_.answers = {QString("/pics/night.bmp"), std::nullopt};
  colors_.answers = {0x00332211u, std::nullopt};
  WithOptions([&](TemplateDialog& d) {
    Press(d, 1025);
    EXPECT_EQ(Edit(d, 1013)->text(), "/pics/night.bmp");
    Press(d, 1016);  // cancelled
    EXPECT_EQ(Edit(d, 1015)->text(), "/r/Plimo.prk");
    Press(d, 1017);
    // A picked 0x00332211 shows as red 0x11, green 0x22, blue 0x33, so the lowest byte of a stored
    // colour is red.
    EXPECT_EQ(d.Control(1029)->palette().color(QPalette::Window), QColor(0x11, 0x22, 0x33));
    Press(d, 1018);  // cancelled: the line colour stays
    Press(d, 2);
  });
  ASSERT_EQ(files_.requests.size(), 2u);
  const auto& wall = files_.requests[0];
  EXPECT_FALSE(wall.save);
  EXPECT_EQ(wall.title, "Choose Wall Bitmap");
  EXPECT_EQ(wall.defaultExtension, "bmp");
  EXPECT_EQ(wall.initialPath, "/pics/sky.bmp");
  EXPECT_TRUE(wall.fileMustExist);
  EXPECT_TRUE(wall.filter.startsWith("Bitmap(*.bmp)/Resource Libtary(*.dll)|*.bmp;*.dll|"));
  const auto& rank = files_.requests[1];
  EXPECT_EQ(rank.title, "Choose Rank File");
  EXPECT_EQ(rank.filter, "Rank File(*.prk,*.rnk)|*.prk;*.rnk||");
  EXPECT_EQ(rank.defaultExtension, "prk");
  EXPECT_FALSE(rank.fileMustExist) << "a new rank file may be named";
  // The initial colours handed to the two colour requests are the stored back and line colours.
  EXPECT_EQ(colors_.initials, (std::vector<uint32_t>{0x008000u, 0xC00000u}));
  // The colour picked from 1017 was dropped by Cancel at the end of the dialog.
  EXPECT_EQ(context_->settings.ColorBack, 0x008000u) << "Cancel takes nothing over";
}

// ColourChangeDuringAGameRepaintsWithoutANewGame: new back and line colours reach the renderer and
// the wall buffer while the deal and Remain stay as they were.
TEST_F(OptionsTest, ColourChangeDuringAGameRepaintsWithoutANewGame) {
  OpenWindow("\"WallMode\"=dword:0\n");
  Key(Qt::Key_F2);
  RemoveOnePair();
  const auto dealt = Data().DealBoard;
  const int remain = Data().Remain;
  colors_.answers = {0x00402010u, 0x000000FFu};
  WithOptions([&](TemplateDialog& d) {
    Press(d, 1017);
    Press(d, 1018);
    Press(d, 1);
  });
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(Data().DealBoard, dealt);
  EXPECT_EQ(Data().Remain, remain);
  const auto& r = Window().Renderer();
  EXPECT_EQ(r.Settings().ColorBack, 0x00402010u);
  EXPECT_EQ(r.Settings().ColorLine, 0x000000FFu);
  // The background behind the tiles is already the new colour.
  EXPECT_EQ(r.WallBuffer().At(0, 0) & 0xFFFFFFu, 0x102040u);
}

// LookChangeCase: inGame leaves a selected tile in a running game, stuck drives a deal to NoMoves,
// and message says whether OK should restart with a notice.
struct LookChangeCase {
  const char* name;
  bool inGame;
  bool stuck;
  bool message;
};

class LookChangeTest : public OptionsTest, public ::testing::WithParamInterface<LookChangeCase> {};

// TilePatternChangeRestartsOnlyAGameInProgress: pressing 1019 changes PaiType from its default 2
// to 0. Only a running game is redealt, with an Information message; an idle or stuck game keeps
// its board and state.
TEST_P(LookChangeTest, TilePatternChangeRestartsOnlyAGameInProgress) {
  const auto& c = GetParam();
  OpenWindow("\"WallMode\"=dword:0\n\"MenuPopup\"=dword:0\n");
  uint32_t lastJoinTick = 0;
  if (c.stuck) {
    // A deal cleared on the way is congratulated rather than ranked.
    StoreUnbeatableRanking();
    // Up to 30 seeded deals are played out until one gets stuck.
    for (int deal = 0; deal < 30 && Game().State() != GameState::NoMoves; ++deal) {
      Key(Qt::Key_F2);
      PlayOut(false, 1000, lastJoinTick);
    }
    ASSERT_EQ(Game().State(), GameState::NoMoves);
    // Clears the earlier messages so only one shown by OK can be counted.
    messages_.shown.clear();
  } else if (c.inGame) {
    Key(Qt::Key_F2);
    RemoveOnePair();
    // Selecting one tile of the next legal pair puts the game in Selected rather than Ready.
    Click(NextLegalPair(Data())->first);
    ASSERT_EQ(Game().State(), GameState::Selected);
  }
  const auto dealt = Data().DealBoard;
  const auto state = Game().State();
  WithOptions([](TemplateDialog& d) {
    Press(d, 1019);
    Press(d, 1);
  });
  EXPECT_EQ(context_->settings.PaiType, 0u);
  if (c.message) {
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Changed option, New game is started..");
    EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Information);
    EXPECT_NE(Data().DealBoard, dealt);
    EXPECT_EQ(Data().Remain, 144);
    EXPECT_EQ(Game().State(), GameState::Ready);
  } else {
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(Data().DealBoard, dealt);
    EXPECT_EQ(Game().State(), state);
  }
}

// Each case's name field becomes the test name suffix.
INSTANTIATE_TEST_SUITE_P(States, LookChangeTest,
                         ::testing::Values(LookChangeCase{"Selected", true, false, true},
                                           LookChangeCase{"NoGame", false, false, false},
                                           LookChangeCase{"Stuck", false, true, false}),
                         [](const auto& c) { return std::string(c.param.name); });

// SwitchAndRankFileChangesDuringAGameStartNothing: toggling switches and naming a new rank file
// during a game redeals nothing and shows nothing. The values are still taken over; DealClearable
// only takes effect at the next Start.
TEST_F(OptionsTest, SwitchAndRankFileChangesDuringAGameStartNothing) {
  OpenWindow("\"WallMode\"=dword:0\n");
  Key(Qt::Key_F2);
  const auto dealt = Data().DealBoard;
  WithOptions([&](TemplateDialog& d) {
    for (int id : {1036, 1031, 1037, 1038, 1400}) Press(d, id);
    Edit(d, 1015)->setText(QString::fromStdString((dir_ / "Plimo5.prk").string()));
    Press(d, 1);
  });
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(Data().DealBoard, dealt);
  EXPECT_EQ(Game().State(), GameState::Ready);
  EXPECT_EQ(context_->settings.MenuPopup, 0u);
  EXPECT_EQ(context_->settings.SavePositon, 1u);
  EXPECT_EQ(context_->settings.DealClearable, 1u) << "taken over for the next Start";
}

// With no game to restart, a changed tile pattern or stretch switch is what the next resize uses.
TEST_F(OptionsTest, LookChangedWhileIdleIsUsedByTheNextResize) {
  // tileSet is the tile set expected at size level 0.
  struct Case {
    const char* name;
    int box;
    bool levelFollowsWindow;
    int tileSet;  // at the smallest level; -1: not looked at
  };
  const Case cases[] = {
      {"Type I", 1019, true, 0},  // "Auto" would draw the smallest tiles from Type II
      {"stretch off", 1022, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWindow("\"WallMode\"=dword:0\n");
    // The level must start above 0 so that a drop to 0 after the resize can be seen.
    const int levelBefore = Window().Renderer().SizeLevel();
    ASSERT_NE(levelBefore, 0);
    WithOptions([&](TemplateDialog& d) {
      Press(d, c.box);
      Press(d, 1);
    });
    EXPECT_TRUE(messages_.shown.empty());
    // processEvents delivers the resize before the renderer is read.
    Window().resize(1, 1);
    QCoreApplication::processEvents();
    const auto& r = Window().Renderer();
    // With stretch off (1022), the level stays where it was; otherwise a 1×1 window takes level 0.
    EXPECT_EQ(r.SizeLevel(), c.levelFollowsWindow ? 0 : levelBefore);
    if (c.tileSet >= 0) {
      EXPECT_EQ(r.TileSet(), c.tileSet);
    }
  }
}

// Names stored in bytes that are not UTF-8 stay the same names when OK leaves their boxes alone.
TEST_F(OptionsTest, UntouchedPathsKeepTheirStoredBytes) {
  // The escape in the store text becomes a raw 0xE9 byte, as the ASSERT shows, and that byte alone
  // is not valid UTF-8. The test checks that OK without edits keeps both names and the stored line
  // byte for byte.
  OpenWindow("\"WallMode\"=dword:0\n\"WallFileName\"=\"/pics/caf\\xe9.bmp\"\n"
             "\"RankFileName\"=\"/ranks/caf\\xe9/Plimo.prk\"\n");
  ASSERT_EQ(context_->settings.WallFileName, "/pics/caf\xe9.bmp");
  Key(Qt::Key_F2);
  const auto dealt = Data().DealBoard;
  // OK without any change: no message, no new deal.
  WithOptions([](TemplateDialog& d) { Press(d, 1); });
  EXPECT_TRUE(messages_.shown.empty()) << "no change, so no new game";
  EXPECT_EQ(Data().DealBoard, dealt);
  EXPECT_EQ(context_->settings.WallFileName, "/pics/caf\xe9.bmp");
  EXPECT_EQ(context_->settings.RankFileName, "/ranks/caf\xe9/Plimo.prk");
  EXPECT_NE(ReadStoreText().find("\"WallFileName\"=\"/pics/caf\xe9.bmp\"\n"), std::string::npos);
}

// EscapeChangesNothing: Escape closes the dialog as Cancel does, so PaiType stays 2 and the store
// is unchanged although 1019 was pressed.
TEST_F(OptionsTest, EscapeChangesNothing) {
  OpenWindow();
  const auto before = ReadStoreText();
  WithOptions([](TemplateDialog& d) {
    Press(d, 1019);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(context_->settings.PaiType, 2u);
  EXPECT_EQ(ReadStoreText(), before);
}

}  // namespace
}  // namespace plimo::app::testing
