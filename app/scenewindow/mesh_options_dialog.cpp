/*
 * Shows a mesh's options and counts in controls, and on OK gathers the controls into an edit that
 * ApplyMeshOptions writes to the mesh. SetupWindow binds the controls to ids, and CmOk finds them
 * again by the same ids. The angle text written at set-up is kept until OK, so that an angle the
 * user left alone can be told from a typed one. The mesh is held by reference and must outlive the
 * dialog.
 */
#include "app/scenewindow/mesh_options_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "app/platform/control_values.h"
#include "app/scenewindow/mesh_options.h"
#include "engine/geometry/mesh.h"

namespace {

QString CountText(std::uint32_t count) { return QString::number(count); }

// A null control or one that is not a line edit gives an empty string, since qobject_cast then
// returns null.
std::string Latin1Text(const QWidget* control) {
  const auto* edit = qobject_cast<const QLineEdit*>(control);
  return edit ? edit->text().toLatin1().toStdString() : std::string();
}

}  // namespace

TMeshOptions::TMeshOptions(TWindow* owner, TMesh& mesh)
    : TDialogKorChild(owner, "MeshOptions", 1001), mesh_(mesh) {}

CommandCall TMeshOptions::Find(int id, int code) {
  if (id == 1) return [this] { CmOk(); };
  return TDialogKor::Find(id, code);
}

void TMeshOptions::SetupWindow() {
  QWidget* w = Widget();
  w->setWindowTitle("3D mesh options");
  auto* layout = new QVBoxLayout(w);

  // Made in the resource's order, which is the focus order.
  auto* ok = new QPushButton("OK");
  ok->setDefault(true);
  Bind(ok, 1);
  auto* help = new QPushButton("Help");
  Bind(help, kIdHelp);

  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel("Mesh name : "));
  // strnlen stops at the end of the array, so a name that fills it without a terminating zero is
  // not read past.
  auto* name = new QLabel(QString::fromLatin1(mesh_.name, static_cast<int>(strnlen(mesh_.name, sizeof mesh_.name))));
  Bind(name, kIdName);
  nameRow->addWidget(name, 1);
  layout->addLayout(nameRow);

  auto* options = new QGroupBox("3D mesh options");
  auto* optionsLayout = new QVBoxLayout(options);
  auto* doubleSided = new QCheckBox("Double-sided");
  Bind(doubleSided, kIdDoubleSided);
  optionsLayout->addWidget(doubleSided, 0, Qt::AlignLeft);
  auto* smoothRow = new QHBoxLayout;
  auto* smooth = new QCheckBox("Smooth mesh :  Max smoothing angle");
  Bind(smooth, kIdSmooth);
  smoothRow->addWidget(smooth);
  auto* angle = new QLineEdit;
  angle->setFixedWidth(48);
  Bind(angle, kIdAngle);
  smoothRow->addWidget(angle);
  smoothRow->addStretch();
  optionsLayout->addLayout(smoothRow);
  layout->addWidget(options);

  // The etched frame carries no text of its own.
  auto* frame = new QFrame;
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  auto* counts = new QGridLayout(frame);
  // Hands both labels back so that the caller can hide a whole row.
  const auto countRow = [&](int row, const char* text, int id, std::uint32_t count) {
    auto* label = new QLabel(text);
    auto* value = new QLabel(CountText(count));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Bind(value, id);
    counts->addWidget(label, row, 0);
    counts->addWidget(value, row, 1);
    return std::pair{label, value};
  };
  countRow(0, "Number of vertices : ", kIdVertices, mesh_.vertexCount);
  countRow(1, "Number of 3 sided polygons : ", kIdFaces3, mesh_.face3Count);
  // Below the dialog's edge in the resource: never seen.
  auto [label4, value4] = countRow(2, "Number of 4 sided polygons : ", kIdFaces4, mesh_.face4Count);
  // Hidden explicitly, so Qt keeps them hidden when the dialog is shown; the value stays bound to
  // its id.
  label4->hide();
  value4->hide();
  layout->addWidget(frame);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(help);
  buttons->addStretch();
  layout->addLayout(buttons);

  CheckControl(smooth, mesh_.smooth != 0);
  CheckControl(doubleSided, mesh_.doubleSided != 0);
  shownAngle_ = SmoothingAngleText(mesh_.smoothingCosine);
  // The degree sign is the single byte B0, which is Latin-1 and would not decode as UTF-8.
  angle->setText(QString::fromLatin1(shownAngle_.c_str()));
}

// The edit is applied before the base class's CmOk, and that follows even when smoothing was
// refused.
void TMeshOptions::CmOk() {
  MeshOptionsEdit edit;
  edit.smooth = ControlChecked(Control(kIdSmooth));
  edit.doubleSided = ControlChecked(Control(kIdDoubleSided));
  edit.angleText = Latin1Text(Control(kIdAngle));
  edit.shownAngleText = shownAngle_;
  ApplyMeshOptions(mesh_, edit);
  TDialogKor::CmOk();
}
