// What a screen reader says for each control of a dialog template, taken from the template's own
// texts: a button or box by its text (with the group or label beside it as its description), an
// edit field or a colour frame by the label on its left (with the column header above it when it
// stands in a table), a text filled in while the dialog runs by that same context as its description.
#pragma once

#include <string>
#include <vector>

#include "plimo/platform/resource_module.h"

namespace plimo::app {

struct ControlSpeech {
  std::string name;         // empty: the control's own text is its name
  std::string description;  // empty: none
};

// A template text as read aloud: mnemonic marks taken out ("&&" stays one "&"), a trailing colon
// (also the full-width one) and the blanks around it dropped.
std::string SpokenText(const std::string& text);

// One entry per control of the template, in the template's order.
std::vector<ControlSpeech> NameControls(const platform::DialogTemplate& dialog);

}  // namespace plimo::app
