#include "control_names.h"

#include <cstddef>

namespace plimo::app {
namespace {

using platform::DialogControl;
using platform::DialogControlKind;
using platform::DialogRect;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::string Trimmed(std::string s) {
  while (!s.empty() && Blank(s.back())) s.pop_back();
  size_t start = 0;
  while (start < s.size() && Blank(s[start])) ++start;
  return s.substr(start);
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool Overlap(int a0, int a1, int b0, int b1) { return a0 < b1 && b0 < a1; }

bool Inside(const DialogRect& inner, const DialogRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// A static text that can name something: a label with text.
bool Names(const DialogControl& c) { return c.kind == DialogControlKind::kLabel && !SpokenText(c.text).empty(); }

// The nearest naming label left of c on the same line.
const DialogControl* LeftLabel(const platform::DialogTemplate& d, const DialogControl& c) {
  const DialogControl* best = nullptr;
  for (const auto& other : d.controls) {
    if (&other == &c || !Names(other)) continue;
    const DialogRect& r = other.rect;
    if (r.x + r.width > c.rect.x + 2) continue;  // a label ends where its control begins, give or take
    if (!Overlap(r.y, r.y + r.height, c.rect.y, c.rect.y + c.rect.height)) continue;
    if (!best || r.x + r.width > best->rect.x + best->rect.width) best = &other;
  }
  return best;
}

// The nearest naming label above c in the same column: a table's header.
const DialogControl* HeaderAbove(const platform::DialogTemplate& d, const DialogControl& c) {
  const DialogControl* best = nullptr;
  for (const auto& other : d.controls) {
    if (&other == &c || !Names(other)) continue;
    const DialogRect& r = other.rect;
    if (r.y + r.height > c.rect.y) continue;
    if (!Overlap(r.x, r.x + r.width, c.rect.x, c.rect.x + c.rect.width)) continue;
    if (!best || r.y + r.height > best->rect.y + best->rect.height) best = &other;
  }
  return best;
}

// The smallest group box around c.
const DialogControl* Group(const platform::DialogTemplate& d, const DialogControl& c) {
  const DialogControl* best = nullptr;
  for (const auto& other : d.controls) {
    if (&other == &c || other.kind != DialogControlKind::kGroupBox || !Inside(c.rect, other.rect)) continue;
    if (!best || other.rect.width * other.rect.height < best->rect.width * best->rect.height) best = &other;
  }
  return best;
}

std::string Context(const platform::DialogTemplate& d, const DialogControl& c, bool withHeader) {
  const DialogControl* left = LeftLabel(d, c);
  const DialogControl* above = withHeader ? HeaderAbove(d, c) : nullptr;
  std::string leftText = left ? SpokenText(left->text) : std::string();
  std::string aboveText = above ? SpokenText(above->text) : std::string();
  if (aboveText == leftText) aboveText.clear();
  if (!aboveText.empty() && !leftText.empty()) return aboveText + " " + leftText;
  if (!aboveText.empty()) return aboveText;
  if (!leftText.empty()) return leftText;
  const DialogControl* group = Group(d, c);
  return group ? SpokenText(group->text) : std::string();
}

}  // namespace

std::string SpokenText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  out = Trimmed(out);
  for (const std::string colon : {":", "\xEF\xBC\x9A"}) {  // ":" and the full-width "："
    if (EndsWith(out, colon)) out = Trimmed(out.substr(0, out.size() - colon.size()));
  }
  return out;
}

std::vector<ControlSpeech> NameControls(const platform::DialogTemplate& dialog) {
  std::vector<ControlSpeech> speech;
  speech.reserve(dialog.controls.size());
  for (const auto& c : dialog.controls) {
    ControlSpeech s;
    const bool ownText = !SpokenText(c.text).empty();
    switch (c.kind) {
      case DialogControlKind::kEdit:
      case DialogControlKind::kFrame:
      case DialogControlKind::kIcon:
        // An edit field's text is its contents, a frame and an icon show no text: the label names them.
        s.name = Context(dialog, c, true);
        // A picture with nothing written beside it (the About box's icon) stands for the dialog itself.
        if (s.name.empty() && c.kind == DialogControlKind::kIcon) s.name = dialog.caption;
        break;
      case DialogControlKind::kLabel:
        // A text the dialog fills in while it runs is read as it stands; the context says what it is.
        if (!ownText) s.description = Context(dialog, c, true);
        break;
      case DialogControlKind::kPushButton:
      case DialogControlKind::kCheckBox:
      case DialogControlKind::kRadioButton:
      case DialogControlKind::kGroupBox:
        s.name = SpokenText(c.text);
        if (c.kind != DialogControlKind::kGroupBox) s.description = Context(dialog, c, !ownText);
        break;
    }
    speech.push_back(std::move(s));
  }
  return speech;
}

}  // namespace plimo::app
