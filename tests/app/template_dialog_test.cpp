// Dialogs laid out from the resource templates.
#include <QApplication>
#include <QRadioButton>

#include "plimo/resources/program_module.h"
#include "plimo/resources/resource_ids.h"
#include "template_dialog.h"

#include <gtest/gtest.h>

namespace plimo::app {
namespace {

// Clicking one button of a group must leave the other group's check alone, while a second click
// within the same group moves the check; the six ids fall into two groups of three.
TEST(TemplateDialogTest, EachRadioGroupIsExclusiveOnItsOwn) {
  const auto dialog = resources::ProgramModule().LoadDialog(resources::kDialogOptions);
  ASSERT_TRUE(dialog);
  TemplateDialog box(nullptr, *dialog);
  auto radio = [&](int id) { return qobject_cast<QRadioButton*>(box.Control(id)); };
  // qobject_cast gives null for a missing control or one of another class, so this guard keeps the
  // clicks below from dereferencing null.
  for (int id : {1010, 1011, 1012, 1019, 1020, 1021}) ASSERT_NE(radio(id), nullptr) << id;

  radio(1011)->click();
  radio(1020)->click();
  EXPECT_TRUE(radio(1011)->isChecked()) << "the tile pattern must not uncheck the wallpaper mode";
  EXPECT_TRUE(radio(1020)->isChecked());
  // 1012 takes the check from 1011 in their own group, and 1020 in the other group stays checked.
  radio(1012)->click();
  EXPECT_FALSE(radio(1011)->isChecked());
  EXPECT_TRUE(radio(1012)->isChecked());
  EXPECT_TRUE(radio(1020)->isChecked());
}

}  // namespace
}  // namespace plimo::app
