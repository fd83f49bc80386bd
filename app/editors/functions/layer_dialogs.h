#pragma once
// The four small modeless dialogs of a layer's or a material's secondary
// settings, each on a record its caller owns: the fractal layer (a layer's
// octaves), the turbulence, the transformation (a rotation and twist
// matrix) and the cycling of a material. A slider and an edit per value;
// every change is written into the record at once and told to the parent
// as (0, 0), a drag once at its release. Escape (command 2) closes the
// parent window; the turbulence and transformation dialogs tell their
// parent of their own close with a posted (0, 0x300) and (1, 0x300).
#include <cstdint>
#include <string>

#include "app/platform/dialog_kor.h"

struct FNCT;
struct TurbParams;
struct Matrix;
class Texture;

class TLayerDialog : public TDialogKorAModal {
 public:
  TLayerDialog(TWindow* parent, const char* resourceName, int helpId, const char* caption);

  void EvCommand(int id, int code, QWidget* control) override;
  // Escape: the parent window closes (the dialogs have no Cancel of their own).
  void CmCancel() override;
  const std::string& Caption() const { return caption_; }

 protected:
  // The rule of control id, with Ready clear.
  virtual void Apply(int id) = 0;
  // After every handled change (the lists read back, the matrix rebuilt).
  virtual void AfterChange() {}
  // Escape's close; the parent's by default.
  virtual void CloseOnEscape();
  void SetCaption(const char* caption);
  void TellParent();
  // Controls by id.
  void SetText(int id, const std::string& text);
  std::string Text(int id) const;
  int SliderPos(int id) const;
  void SetSliderPos(int id, int position);
  int ListSel(int id) const;
  void SetListSel(int id, int index);
  void Enable(int id, bool on);

 private:
  std::string caption_;
};

class TFractalLayer : public TLayerDialog {
 public:
  enum : int { kIdComplexity = 102, kIdOctaves = 103, kIdMode = 115, kIdScaleSlider = 105, kIdScale = 10289,
               kIdAmplitudeSlider = 106, kIdAmplitude = 10244 };
  static constexpr int kHelpContext = 1103;
  // caption empty: SetData gives it.
  TFractalLayer(FNCT* layer, const char* caption, TWindow* parent);
  void SetData(FNCT* layer, const char* caption, bool enabled);
  FNCT* Record() const { return layer_; }

 protected:
  void SetupWindow() override;
  void Apply(int id) override;
  void AfterChange() override;
  // Escape closes this dialog only: its page stays.
  void CloseOnEscape() override { EvClose(); }

 private:
  void Load();
  FNCT* layer_;
};

class TTurbulence : public TLayerDialog {
 public:
  enum : int { kIdComplexity = 10368, kIdOctaves = 10287, kIdNoise = 10374, kIdMode = 115, kIdScaleSlider = 10366,
               kIdScale = 10289, kIdAmplitudeSlider = 10365, kIdAmplitude = 10046, kIdHarmonicsSlider = 10367,
               kIdHarmonics = 10244 };
  static constexpr int kHelpContext = 1192;
  TTurbulence(TurbParams* record, const char* caption, TWindow* parent);
  void SetData(TurbParams* record, const char* caption, bool enabled);
  TurbParams* Record() const { return record_; }
  void EvClose() override;

 protected:
  void SetupWindow() override;
  void Apply(int id) override;
  void AfterChange() override;

 private:
  void Load(bool enabled);
  TurbParams* record_;
};

class TTransformation : public TLayerDialog {
 public:
  // Sliders and edits of rotation X, Y, Z, then twists 3 (Y to X), 1 (Y to
  // Z) and 2 (X to Z).
  static constexpr int kSliders[6] = {10365, 10366, 10367, 10370, 10368, 10369};
  static constexpr int kEdits[6] = {10357, 10358, 10359, 106, 103, 104};
  static constexpr int kHelpContext = 1190;
  TTransformation(Matrix* record, const char* caption, TWindow* parent);
  void SetData(Matrix* record, const char* caption, bool enabled);
  Matrix* Record() const { return record_; }
  void EvClose() override;

 protected:
  void SetupWindow() override;
  void Apply(int id) override;
  void AfterChange() override;

 private:
  void Load();
  float& Angle(int k);
  Matrix* record_;
};

class TCyclage : public TLayerDialog {
 public:
  enum : int { kIdAmountSlider = 10365, kIdAmount = 10333, kIdScaleSlider = 10367, kIdScale = 10214 };
  static constexpr int kHelpContext = 1066;
  TCyclage(Texture* material, TWindow* parent);
  // The controls from the material.
  void Refresh();

 protected:
  void SetupWindow() override;
  void Apply(int id) override;

 private:
  Texture* material_;
};
