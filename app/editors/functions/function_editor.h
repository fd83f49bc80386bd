#pragma once
// "Function editor": the modeless editor of one procedural function, in
// place. Beside the large preview and four stored trials (MultiplesEssais)
// it shows a summary line per layer, three profiles of the function along
// X, Y and Z, and below them the page of the current layer: the procedural
// page or the mapped-picture page, in the page form of its dialog. Every
// change goes to the parent window as (0, 0). Cancel restores the function
// as it was set up.
//
// The optional dialogs hold pointers into the layers: whenever the layers
// may have moved (Add, Delete, New, Load, Cancel, a restore, SetFonction)
// RefreshPages rebinds what follows the current layer (the turbulence and
// transformation dialogs, the layer filter button and its editor, the
// fractal-layer dialog) or closes it, and SetFonction deletes the preview
// options and the zoomed view, which hold the old function.
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "app/editors/functions/function_picture.h"
#include "app/editors/functions/trials.h"
#include "engine/foundation/dib24.h"
#include "engine/materials/fonction3d.h"

class QLineEdit;
class TAffichageImage;
class TAgrandiFonction;
class TBoutonFiltreNumerique;
class TBoutonFonction3D;
class TFonction;
class TFractalLayer;
class TKorUpDown;
class TOptionsAffichage;
class TTransformation;
class TTurbulence;

// What both layer pages share: the current layer of the editor's function,
// Enter as the editor's OK, Cancel as its Cancel, the turbulence and
// rotation switches and "Edit" buttons handled by the editor.
class TFonctionPage : public TDialogKor {
 public:
  enum : int { kIdDetails = 10284, kIdAmplitude = 10056, kIdAmplitudeSpin = 10363, kIdOffset = 10489,
               kIdOffsetSpin = 10364, kIdTurbulence = 10173, kIdTurbulenceEdit = 10152, kIdRotation = 10172,
               kIdRotationEdit = 10151 };
  TFonctionPage(TFonction* editor, const char* resourceName, Fonction3D* function, const int* current);
  void SetFunction(Fonction3D* function) { function_ = function; }
  Fonction3D* Function() const { return function_; }
  // The controls from the current layer, Ready clear meanwhile.
  virtual void RefreshControls() = 0;
  void CmOk() override;
  void EvCommand(int id, int code, QWidget* control) override;
  // The page's client height (its resource's).
  int PageHeight() const;

 protected:
  FNCT* Layer() const;
  // After the first three cases and the editor's commands.
  virtual void PageCommand(int id, int code, QWidget* control) = 0;
  // The editor hears of a change the page made.
  void Changed();
  void SetText(int id, const std::string& text);
  std::string Text(int id) const;
  void Enable(int id, bool on);
  void Check(int id, bool on);
  bool Checked(int id) const;
  // Amplitude and offset fields and spins, the switches and their "Edit"s.
  void RefreshCommon(const FNCT& layer);
  TFonction* editor_;
  Fonction3D* function_;
  const int* current_;
  TKorUpDown* amplitudeSpin_ = nullptr;
  TKorUpDown* offsetSpin_ = nullptr;
};

class TFonctionComputed : public TFonctionPage {
 public:
  enum : int { kIdNoise = 10374, kIdFractal = 102, kIdFractalEdit = 103, kIdFilter = 105 };
  static constexpr int kScaleIds[3] = {10251, 10252, 10253};
  static constexpr int kOriginIds[3] = {10292, 10293, 10294};
  TFonctionComputed(TFonction* editor, Fonction3D* function, const int* current);
  ~TFonctionComputed() override;
  void RefreshControls() override;
  TFractalLayer* FractalDialog() const { return fractal_.get(); }
  TBoutonFiltreNumerique* FilterButton() const { return filter_; }
  // The fractal-layer dialog and the filter editor leave the layers alone
  // (the current layer is not procedural, or the layers moved away).
  void CloseLayerDialogs();
  bool BelongsToEditor(const QWidget* widget) const;

 protected:
  void SetupWindow() override;
  void PageCommand(int id, int code, QWidget* control) override;

 private:
  void CmFractal();
  void CmFractalEdit();
  void RebindFractal();
  bool FilterButtonAlive() const;
  std::unique_ptr<TFractalLayer> fractal_;
  // Made with each window of the page, and gone with it.
  TBoutonFiltreNumerique* filter_ = nullptr;
  QPointer<QWidget> filterAlive_;
};

class TFonctionBitmapped : public TFonctionPage {
 public:
  enum : int { kIdPicture = 10229, kIdFileName = 10374, kIdThumbnail = 10202, kIdMirrorX = 10259, kIdMirrorY = 10260 };
  static constexpr int kScaleIds[2] = {10251, 10252};
  static constexpr int kOffsetIds[2] = {10292, 10293};
  // Over-sampling 0..3, then the mapping radios.
  static constexpr int kSamplingIds[4] = {10266, 10075, 10277, 10074};
  static constexpr int kMappingIds[6] = {121, 10313, 10425, 10111, 10379, 10420};
  static constexpr int kMappingModes[6] = {6, 0, 1, 2, 3, 4};
  TFonctionBitmapped(TFonction* editor, Fonction3D* function, const int* current);
  void RefreshControls() override;
  // The picture dialog on the layer's picture; false when cancelled.
  bool CmPicture();
  TAffichageImage* Thumbnail() const { return thumbnail_; }

 protected:
  void SetupWindow() override;
  void PageCommand(int id, int code, QWidget* control) override;

 private:
  TAffichageImage* thumbnail_ = nullptr;
  QPointer<QWidget> thumbnailAlive_;
};

class TFonction : public MultiplesEssais<TImageFonction3D, Fonction3D> {
 public:
  enum : int {
    kIdOptions = 10290, kIdZoom = 10454, kIdLayers = 10247, kIdAdd = 10033, kIdDelete = 10381, kIdNew = 10281,
    kIdLoad = 10092, kIdSave = 10160, kIdCombination = 115, kIdExtension = 10135, kIdExtensionSpin = 10363,
    kIdMapped = 10076, kIdProcedural = 10097, kIdProfileX = 10068, kIdProfileY = 10069, kIdProfileZ = 10070,
  };
  static constexpr int kHelpContext = 1102;

  // function belongs to the caller, picture (100 x 100) opens the main
  // preview; button (may be null) hears of the editor's end.
  TFonction(TWindow* parent, Fonction3D* function, const char* title, const TDib24& picture,
            TBoutonFonction3D* button = nullptr);
  ~TFonction() override;

  int CurrentLayer() const { return current_; }
  TFonctionComputed& Computed() { return *computed_; }
  TFonctionBitmapped& Bitmapped() { return *bitmapped_; }
  TTurbulence* TurbulenceDialog() const { return turbulence_.get(); }
  TTransformation* TransformationDialog() const { return transformation_.get(); }
  TOptionsAffichage* OptionsDialog() const { return options_.get(); }
  TAgrandiFonction* ZoomDialog() const { return zoom_.get(); }
  const Fonction3D& Backup() const { return backup_; }
  // The button is going: nothing more is told to it.
  void ForgetButton() { button_ = nullptr; }

  void RefreshAll() override;
  // The holder's previews follow the restored function.
  void Restored() override { TellParent(); }
  void RefreshLayerList();
  void RefreshPages();
  void DrawProfiles();
  void ApplyKindAndExtension();
  // Another function (the button's new one); the trials are forgotten.
  void SetFonction(Fonction3D* function);
  // The four switches and "Edit"s of both pages.
  void PageCommand(int id, TFonctionPage& page);
  // A page's change: the layer list, the profiles, the highlights, the parent.
  void PageChanged();
  bool BelongsToEditor(const QWidget* widget) const;
  // The turbulence and transformation windows close (another noise type).
  void CloseLayerDialogWindows();
  // (0, 0) to the holder: the button, else the parent window.
  void TellParent();

  void EvCommand(int id, int code, QWidget* control) override;
  void CmCancel() override;
  void EvClose() override;
  void CmAdd();
  void CmDelete();
  void CmNew();
  void CmLoad();
  // The browser's chosen function file; 50100 (nothing changed) when it does not read.
  bool LoadFile(const std::string& path);
  void CmSave();
  void CmZoom();
  void CmOptions();

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;

 private:
  void MakeControls();
  FNCT* Layer() const;
  std::string LayerCaption(const char* format) const;
  // The turbulence and transformation dialogs on the current layer; a
  // dialog whose window is gone is deleted.
  void RebindLayerDialogs();
  void OpenTurbulence();
  void OpenTransformation();

  int current_ = 0;
  Fonction3D backup_;
  TDib24 callerPicture_;
  TBoutonFonction3D* button_;
  std::string title_;
  std::unique_ptr<TFonctionComputed> computed_;
  std::unique_ptr<TFonctionBitmapped> bitmapped_;
  std::unique_ptr<TTurbulence> turbulence_;
  std::unique_ptr<TTransformation> transformation_;
  std::unique_ptr<TOptionsAffichage> options_;
  std::unique_ptr<TAgrandiFonction> zoom_;
  std::array<TAffichageImage*, 3> profiles_{};
  TKorUpDown* extensionSpin_ = nullptr;
  QSize recorded_;
};
