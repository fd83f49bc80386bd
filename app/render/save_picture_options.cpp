/*
 * The dialog for a picture's colour depth, dithering and JPEG quality. The constructor copies the
 * caller's values into members, SetupWindow builds the controls and shows those that fit the
 * format found from the file name, and the handlers keep the quality edit and the slider in step.
 * CmOk alone writes back to the caller, so any other way out changes nothing there. Ready is 0
 * while code fills the controls, which keeps the handlers from taking those changes for the
 * user's.
 */
#include "app/render/save_picture_options.h"

// Before Qt, whose "slots" keyword would eat a member of the writer.
#include "app/render/picture_writer.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "app/platform/controls.h"
#include "app/platform/text_to_float.h"

namespace {

// The edit's text is read up to this many characters.
constexpr std::size_t kQualityTextLength = 20;
// A new scene's options, for a caller that hands in no variable.
constexpr std::int32_t kNewFormat = 0, kNewDepth = 24, kNewQuality = 80;
constexpr std::uint8_t kNewDither = 1;

// Controls shown for BMP, GIF and Targa; the quality list below is the counterpart for JPEG.
// SetupWindow shows or hides each list as a whole.
constexpr int kColourIds[] = {TSavePictureOptions::kId256Colours, TSavePictureOptions::kId65KColours,
                              TSavePictureOptions::kId16MColours, TSavePictureOptions::kIdUniform,
                              TSavePictureOptions::kIdDithered};
constexpr int kQualityIds[] = {TSavePictureOptions::kIdQuality, TSavePictureOptions::kIdPoor,
                               TSavePictureOptions::kIdHigh, TSavePictureOptions::kIdSlider};

QString PercentText(int quality) { return QString::number(quality) + "%"; }

// The whole number at the start of text (blanks skipped), 0 without one.
long LeadingWholeNumber(const std::string& text) {
  const std::string head = text.substr(0, kQualityTextLength);
  errno = 0;
  // strtol stops at the first character that is no digit, so the percent sign may stay in the
  // text: "80%" gives 80.
  const long n = std::strtol(head.c_str(), nullptr, 10);
  // A number too large for a long stays at the limit on its side, which CmOk then clamps to 1 or
  // 100.
  return errno == ERANGE ? (n < 0 ? LONG_MIN : LONG_MAX) : n;
}

}  // namespace

// Each pointer may be null: the member then starts from a new scene's value and CmOk skips that
// output. The pointers are kept, so the variables must live until the dialog has ended.
TSavePictureOptions::TSavePictureOptions(TWindow* parent, std::string fileName, std::int32_t* format,
                                         std::int32_t* depth, std::int32_t* quality, std::uint8_t* dither)
    : TDialogKor(parent, "SavePicture", 0),
      fileName_(std::move(fileName)),
      formatOut_(format),
      depthOut_(depth),
      qualityOut_(quality),
      ditherOut_(dither),
      format_(format ? *format : kNewFormat),
      depth_(depth ? *depth : kNewDepth),
      quality_(quality ? *quality : kNewQuality),
      dither_(dither ? *dither : kNewDither) {}

// The dialog's own entries come first; whatever they do not answer, Cancel among it, goes to the
// base class. The table is static and shared by the instances, so the object is passed in with
// each search.
CommandCall TSavePictureOptions::Find(int id, int code) {
  using Table = ResponseTable<TSavePictureOptions>;
  static const Table table = {
      Table::Command(1, &TSavePictureOptions::CmOk),
      Table::Command(kId256Colours, &TSavePictureOptions::EvDepthClicked),
      Table::Command(kId65KColours, &TSavePictureOptions::EvDepthClicked),
      Table::Command(kId16MColours, &TSavePictureOptions::EvDepthClicked),
      Table::Notify(kIdQuality, &TSavePictureOptions::EvQualityEdited),
      Table::Notify(kIdSlider, &TSavePictureOptions::EvSliderMoved),
  };
  if (CommandCall call = table.Find(this, id, code)) return call;
  return TDialogKor::Find(id, code);
}

// The order matters: controls are created and bound to their ids first, since Control finds them
// by id afterwards; then they are shown or hidden and filled; Ready is set last.
void TSavePictureOptions::SetupWindow() {
  Ready = 0;
  QWidget* w = Widget();
  w->setWindowTitle("Picture quality options");
  auto* layout = new QVBoxLayout(w);
  auto* group = new QGroupBox("JPEG quality level");
  Bind(group, kIdTitle);
  layout->addWidget(group);
  auto* grid = new QGridLayout(group);

  // Two radio groups, so that one depth and one dither choice are checked together.
  auto* depthColumn = new QWidget;
  auto* depthLayout = new QVBoxLayout(depthColumn);
  depthLayout->setContentsMargins(0, 0, 0, 0);
  auto* ditherColumn = new QWidget;
  auto* ditherLayout = new QVBoxLayout(ditherColumn);
  ditherLayout->setContentsMargins(0, 0, 0, 0);
  for (auto [id, text] : {std::pair{kId256Colours, "256 colors"}, std::pair{kId65KColours, "65 K colors"},
                          std::pair{kId16MColours, "16 M colors"}}) {
    auto* radio = new QRadioButton(text);
    depthLayout->addWidget(radio);
    Bind(radio, id);
  }
  for (auto [id, text] : {std::pair{kIdUniform, "Uniform colors"}, std::pair{kIdDithered, "Dithered colors"}}) {
    auto* radio = new QRadioButton(text);
    ditherLayout->addWidget(radio);
    Bind(radio, id);
  }
  ditherLayout->addStretch();
  grid->addWidget(depthColumn, 0, 0);
  grid->addWidget(ditherColumn, 0, 1);

  auto* slider = new THSlider;
  slider->setRange(1, 100);
  slider->setSingleStep(1);
  slider->setPageStep(10);
  slider->setTickPosition(QSlider::NoTicks);
  Bind(slider, kIdSlider);
  auto* edit = new QLineEdit;
  edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * 8);
  Bind(edit, kIdQuality);
  auto* poor = new QLabel("Poor");
  Bind(poor, kIdPoor);
  auto* high = new QLabel("High");
  high->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Bind(high, kIdHigh);
  grid->addWidget(slider, 1, 0, 1, 2);
  grid->addWidget(edit, 1, 2);
  grid->addWidget(poor, 2, 0);
  grid->addWidget(high, 2, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (auto [id, text] : {std::pair{1, "OK"}, std::pair{2, "Cancel"}, std::pair{kIdHelp, "Help"}}) {
    auto* button = new QPushButton(text);
    // Return presses OK, the button with command 1.
    button->setDefault(id == 1);
    buttons->addWidget(button);
    Bind(button, id);
  }
  layout->addLayout(buttons);

  // The name alone decides the format shown here, not the format handed in. A name of no known
  // kind leaves both control lists hidden.
  const int kind = PictureFormatOfName(fileName_);
  const bool colours = kind == kFormatBmp || kind == kFormatGif || kind == kFormatTarga;
  for (int id : kColourIds) Control(id)->setVisible(colours);
  for (int id : kQualityIds) Control(id)->setVisible(kind == kFormatJpeg);
  for (int id : kColourIds) Control(id)->setEnabled(true);
  edit->setEnabled(true);
  // Ready is still 0, so filling the edit and the slider does not feed back into quality_.
  edit->setText(PercentText(quality_));
  slider->setValue(quality_);

  auto check = [this](int id, bool on) {
    if (auto* radio = qobject_cast<QRadioButton*>(Control(id))) radio->setChecked(on);
  };
  const char* title = "Unknown format";
  switch (kind) {
    case kFormatBmp:
      title = "BMP options";
      Control(kId65KColours)->setEnabled(false);
      // BMP offers two depths here, so any depth but 24 shows as 256 colours: 16 handed in becomes
      // 8 on OK.
      check(kId256Colours, depth_ != 24);
      check(kId16MColours, depth_ == 24);
      break;
    case kFormatGif:
      title = "Gif options";
      // GIF has palettes of at most 256 colours, so that choice is checked whatever depth came in
      // and the other two are disabled.
      check(kId256Colours, true);
      Control(kId65KColours)->setEnabled(false);
      Control(kId16MColours)->setEnabled(false);
      break;
    case kFormatJpeg: title = "JPEG options - quality level"; break;
    case kFormatTarga:
      title = "Targa options";
      // A depth other than 8, 16 or 24 checks none of the three, and CmOk then keeps it unchanged.
      check(kId256Colours, depth_ == 8);
      check(kId65KColours, depth_ == 16);
      check(kId16MColours, depth_ == 24);
      break;
    default: break;  // the format stays as it was
  }
  // A negative kind means an unknown name; the format handed in then goes back on OK.
  if (kind >= 0) format_ = kind;
  group->setTitle(title);
  // Has to follow the checks above, because it reads which depth is checked.
  EnableDither();
  check(dither_ ? kIdDithered : kIdUniform, true);
  Ready = 1;
}

// Visibility does not matter: a hidden button that is checked still counts. False also when the id
// belongs to no radio button.
bool TSavePictureOptions::Checked(int id) const {
  auto* radio = qobject_cast<QRadioButton*>(Control(id));
  return radio && radio->isChecked();
}

// Dithering can be chosen only with 256 colours; at the other depths both buttons are greyed but
// keep their check.
void TSavePictureOptions::EnableDither() {
  const bool palette = Checked(kId256Colours);
  Control(kIdUniform)->setEnabled(palette);
  Control(kIdDithered)->setEnabled(palette);
}

void TSavePictureOptions::EvDepthClicked() {
  if (Ready) EnableDither();
}

void TSavePictureOptions::EvQualityEdited(int code) {
  if (!Ready || code != kEnChange) return;
  auto* edit = qobject_cast<QLineEdit*>(Control(kIdQuality));
  const std::string text = edit->text().toStdString().substr(0, kQualityTextLength);
  // The conversion gets 1 and 100 as its limits, and the cast drops any fraction.
  quality_ = static_cast<std::int32_t>(TextToFloat(text, 1, 100));
  if (auto* slider = dynamic_cast<THSlider*>(Control(kIdSlider))) slider->setValue(quality_);
}

void TSavePictureOptions::EvSliderMoved(int) {
  if (!Ready) return;
  auto* slider = dynamic_cast<THSlider*>(Control(kIdSlider));
  if (!slider) return;
  quality_ = slider->Position();
  // The edit's change must not come back as an edit of the quality.
  Ready = 0;
  // The text goes from number to percent form here, for example 35 to "35%"; Ready is back at 1
  // right after, so that typing counts again.
  qobject_cast<QLineEdit*>(Control(kIdQuality))->setText(PercentText(quality_));
  Ready = 1;
}

void TSavePictureOptions::CmOk() {
  // With no depth button checked, as for a JPEG, depth_ stays as it is at this point.
  if (Checked(kId256Colours)) depth_ = 8;
  else if (Checked(kId65KColours)) depth_ = 16;
  else if (Checked(kId16MColours)) depth_ = 24;
  dither_ = Checked(kIdDithered) ? 1 : 0;
  // Reads the edit again instead of relying on quality_: "150%" gives 100, and an empty text gives
  // 0 and so 1.
  const long typed = LeadingWholeNumber(qobject_cast<QLineEdit*>(Control(kIdQuality))->text().toStdString());
  quality_ = static_cast<std::int32_t>(std::clamp(typed, 1L, 100L));
  // Comes after the depth buttons so that it has the last word: a JPEG is written with 24 bits
  // even if the caller handed in 8.
  if (format_ == kFormatJpeg) depth_ = 24;
  // The only place where the caller's variables change; it precedes the base handler, so they are
  // set before that takes over.
  if (formatOut_) *formatOut_ = format_;
  if (depthOut_) *depthOut_ = depth_;
  if (qualityOut_) *qualityOut_ = quality_;
  if (ditherOut_) *ditherOut_ = dither_;
  TDialogKor::CmOk();
}
