#include "template_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "control_names.h"

namespace plimo::app {
namespace {

QString Text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

TemplateDialog::TemplateDialog(QWidget* parent, const platform::DialogTemplate& dialog) : QDialog(parent) {
  setWindowTitle(Text(dialog.caption));
  setModal(true);
  // Without a system menu there is no close box either.
  if (dialog.flags & platform::kDlgNoSysMenu) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  }
  // Dialog units: a quarter of the average character width, an eighth of the line height. The
  // average is taken over the alphabet, as dialog units are defined, so that templates written for
  // another font still leave room for their texts.
  const QFontMetrics fm(font());
  const double ux = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0 / 4.0;
  const double uy = fm.height() / 8.0;
  auto toPixels = [&](const platform::DialogRect& r) {
    return QRect(static_cast<int>(r.x * ux), static_cast<int>(r.y * uy), static_cast<int>(r.width * ux),
                 static_cast<int>(r.height * uy));
  };
  setFixedSize(toPixels(dialog.rect).size());

  // Radio buttons form one exclusive group from a control marked as a group start, or from the first
  // radio button after another kind of control, up to the next such start.
  QButtonGroup* radioGroup = nullptr;
  // Every control gets what a screen reader should say for it, from the template's texts.
  const std::vector<ControlSpeech> speech = NameControls(dialog);
  auto spoken = speech.begin();
  for (const auto& c : dialog.controls) {
    QWidget* w = nullptr;
    if (c.kind != platform::DialogControlKind::kRadioButton) radioGroup = nullptr;
    const QString text = Text(c.text);
    switch (c.kind) {
      case platform::DialogControlKind::kLabel:
      case platform::DialogControlKind::kIcon:
      case platform::DialogControlKind::kFrame: {
        auto* label = new QLabel(text, this);
        Qt::Alignment align = Qt::AlignLeft;
        if (c.flags & platform::kCtlAlignCenter) align = Qt::AlignHCenter;
        if (c.flags & platform::kCtlAlignRight) align = Qt::AlignRight;
        label->setAlignment(align | ((c.flags & platform::kCtlVCenter) ? Qt::AlignVCenter : Qt::AlignTop));
        if (c.flags & platform::kCtlSunken) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        w = label;
        break;
      }
      case platform::DialogControlKind::kGroupBox: w = new QGroupBox(text, this); break;
      case platform::DialogControlKind::kPushButton: {
        auto* button = new QPushButton(text, this);
        const int id = c.id;
        button->setDefault(c.flags & platform::kCtlDefault);
        // Ids 1 and 2 are the usual OK and Cancel.
        if (id == 1) connect(button, &QPushButton::clicked, this, &QDialog::accept);
        if (id == 2) connect(button, &QPushButton::clicked, this, &QDialog::reject);
        w = button;
        break;
      }
      case platform::DialogControlKind::kCheckBox: w = new QCheckBox(text, this); break;
      case platform::DialogControlKind::kRadioButton: {
        auto* radio = new QRadioButton(text, this);
        if (radioGroup == nullptr || (c.flags & platform::kCtlGroup)) radioGroup = new QButtonGroup(this);
        radioGroup->addButton(radio);
        w = radio;
        break;
      }
      case platform::DialogControlKind::kEdit: {
        if (c.flags & platform::kCtlMultiLine) {
          auto* lines = new QPlainTextEdit(text, this);
          lines->setReadOnly(c.flags & platform::kCtlReadOnly);
          w = lines;
          break;
        }
        auto* edit = new QLineEdit(text, this);
        edit->setReadOnly(c.flags & platform::kCtlReadOnly);
        w = edit;
        break;
      }
    }
    if (!spoken->name.empty()) w->setAccessibleName(Text(spoken->name));
    if (!spoken->description.empty()) w->setAccessibleDescription(Text(spoken->description));
    ++spoken;
    w->setGeometry(toPixels(c.rect));
    w->setVisible(!(c.flags & platform::kCtlHidden));
    w->setEnabled(!(c.flags & platform::kCtlDisabled));
    if (c.id != platform::kStaticControlId && !controls_.count(c.id)) {
      controls_[c.id] = w;
      w->setObjectName(QString::number(c.id));  // lets tests find a control by its id
    }
  }
}

int TemplateDialog::RadioIndex(std::span<const int> ids) const {
  for (size_t i = 0; i < ids.size(); ++i) {
    const auto* b = qobject_cast<const QAbstractButton*>(Control(ids[i]));
    if (b != nullptr && b->isChecked()) return static_cast<int>(i);
  }
  return -1;
}

void TemplateDialog::CheckRadio(std::span<const int> ids, int index) {
  if (index < 0 || static_cast<size_t>(index) >= ids.size()) return;
  if (auto* b = qobject_cast<QAbstractButton*>(Control(ids[static_cast<size_t>(index)]))) b->setChecked(true);
}

void TemplateDialog::accept() {
  if (okHandler_) {
    okHandler_();
  } else {
    QDialog::accept();
  }
}

void TemplateDialog::reject() {
  if (!cancelIgnored_) QDialog::reject();
}

QWidget* TemplateDialog::Control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

}  // namespace plimo::app
