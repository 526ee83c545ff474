// Every control of every dialog, in both languages, has something for a screen reader to say, taken
// from the template's own texts.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <vector>

#include "control_names.h"
#include "plimo/resources/program_module.h"
#include "template_dialog.h"

namespace plimo::app {
namespace {

constexpr uint16_t kDialogs[] = {109, 110, 111, 112, 1100};

TEST(ControlNames, SpokenTextDropsMnemonicsAndTrailingColons) {
  const std::pair<const char*, const char*> cases[] = {
      {"&Bitmap", "Bitmap"},          {"Load Game && Restart", "Load Game & Restart"},
      {"Name :", "Name"},             {"Current Rank File :", "Current Rank File"},
      {"名前：", "名前"},               {"  Browse...  ", "Browse..."},
      {"", ""},                       {"http:// . . .", "http:// . . ."},
  };
  for (const auto& [text, spoken] : cases) EXPECT_EQ(SpokenText(text), spoken) << text;
}

// What the program's own templates give, control by control.
TEST(ControlNames, NamesComeFromLabelsHeadersAndGroups) {
  struct Case {
    uint16_t dialog;
    int32_t control;
    const char* name;
    const char* description;
  };
  const Case cases[] = {
      {111, 1013, "Bitmap", ""},                   // an edit field in a group, no label beside it
      {111, 1025, "Browse...", "Bitmap"},          // one of three Browse buttons: its group tells which
      {111, 1029, "Wall", ""},                     // a colour swatch by its label
      {111, 1017, "Browse...", "Wall"},
      {111, 1026, "", "Max Records a player"},     // a text filled in at run time
      {111, 1011, "Always", "Bitmap"},
      {111, 1, "OK", ""},
      {109, 1000, "", "Name 1"},                   // table cells: column header and row number
      {109, 1004, "", "Record 2"},
      {109, 1041, "", "Date/Time 10"},
      {109, 1006, "Name", ""},                     // the name box
      {112, 1033, "Current Rank File", ""},
      {112, 1024, "Merge File", ""},
      {1100, 1002, "Name", ""},
      {1100, 1007, "Comment", ""},
      {1100, 1008, "Mail Address", ""},
      {1100, 1004, "Female", "Sex"},
      {110, 1034, "About Plimo", ""},              // the icon stands for the box
  };
  for (const Case& c : cases) {
    const auto dialog = resources::ProgramModule().LoadDialog(c.dialog);
    ASSERT_TRUE(dialog) << c.dialog;
    const auto speech = NameControls(*dialog);
    ASSERT_EQ(speech.size(), dialog->controls.size());
    bool found = false;
    for (size_t i = 0; i < speech.size(); ++i) {
      if (dialog->controls[i].id != c.control) continue;
      found = true;
      EXPECT_EQ(speech[i].name, c.name) << c.dialog << "/" << c.control;
      EXPECT_EQ(speech[i].description, c.description) << c.dialog << "/" << c.control;
      break;
    }
    EXPECT_TRUE(found) << c.dialog << "/" << c.control;
  }
}

// Through QAccessible, as a screen reader asks: a name, or for a text filled in later a description.
TEST(ControlNames, EveryDialogControlSpeaksInBothLanguages) {
  std::vector<const platform::ResourceModule*> modules{&resources::ProgramModule()};
  platform::ResourceModule japanese;
#ifdef PLIMO_LANGUAGE_JA
  ASSERT_EQ(japanese.LoadFile(PLIMO_LANGUAGE_JA), 0u);
  modules.push_back(&japanese);
#endif
  for (const auto* module : modules) {
    for (const uint16_t id : kDialogs) {
      const auto dialog = module->LoadDialog(id);
      ASSERT_TRUE(dialog) << id;
      TemplateDialog box(nullptr, *dialog);
      int controls = 0;
      for (QWidget* w : box.findChildren<QWidget*>()) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        if (face == nullptr || w->parentWidget() != &box) continue;
        ++controls;
        const QString name = face->text(QAccessible::Name);
        const QString description = face->text(QAccessible::Description);
        const auto* label = qobject_cast<QLabel*>(w);
        const bool filledLater = label != nullptr && label->text().isEmpty() && label->pixmap().isNull();
        EXPECT_TRUE(!name.isEmpty() || (filledLater && !description.isEmpty()))
            << dialog->caption << " control " << w->objectName().toStdString();
      }
      EXPECT_EQ(controls, static_cast<int>(dialog->controls.size())) << id;
    }
  }
}

}  // namespace
}  // namespace plimo::app
