#pragma once
// The scene window: the document window of the program. It holds the scene
// and its undo copy (SceneDocument) and the four views, places the views,
// saves the scene, asks before a modified scene closes, keeps the
// stored-camera menu and the status bar, and tells the menus and keys which
// of its commands may run. It reaches the application through the host.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/platform/window.h"
#include "app/scenewindow/scene_document.h"
#include "app/scenewindow/view_layout.h"
#include "app/views/scene_views.h"
#include "app/views/tool_owner.h"
#include "app/views/view_owner.h"

class PointerWarp;
class TDisplayDialog;
class TKorWireFrame;
class ViewTools;

class TKorChild : public TWindow, public SceneDocument, public ViewOwner, public ToolOwner {
 public:
  static constexpr int kIdleTimer = 999;
  static constexpr const char* kNewSceneName = "noname.kor";

  explicit TKorChild(TWindow* parent = nullptr);
  ~TKorChild() override;

  // By index: 0 main camera view, 1 top, 2 front, 3 side.
  std::array<std::unique_ptr<TKorWireFrame>, 4> Views;
  // Whether the window may close; a modified scene is offered for saving,
  // and a save that fails or is cancelled keeps it open.
  virtual bool CanClose();

  void LayoutViews();
  void InvalidateAll();
  void RedrawViews(bool skipMainView) override;
  int GetActiveViewIndex();
  void UpdateCameraAtTime(bool keepLights);
  void BuildCameraMenu();
  void UpdateStatusBar();
  // Shows the views and this window (the application does it once the
  // program first shows its windows).
  void ShowViews();
  // The main view exists and shows.
  bool MainViewShown() const;
  // Hides the four views (a cleared scene shows none).
  void HideViews();
  // Names the main view after the active stored camera.
  void UpdateMainViewCaption();
  // Replaces the scene's atmosphere and sun with the file's; false, after
  // message 50100, when the file does not read.
  bool LoadAtmosphere(const std::string& path);

  // Saves to path with the header's texts; the caption follows. False when
  // nothing was saved.
  bool SaveScene(const std::string& path, const std::string& description, const std::string& name);
  // Save and Save as; false when the scene was not saved.
  bool CmSave();
  bool CmSaveAs();

  // The render commands. "Last render" is made once, hidden, and kept by
  // the application; a still render runs in a modal render pilot over this
  // window's scene, into the main view or "Last render" as the settings say.
  void OpenRenderDisplay();
  void CmRender();
  // Render options (10088): the options dialog, then Render unless it
  // answered 2 (cancelled).
  void CmRenderOptions();
  // The options dialog's seam: the render options dialog, run modally.
  static std::function<int(TKorChild&)>& RenderOptionsDialog();
  // Before a resume: when the process's own state is not resumable, a
  // killed disk render of this scene at the output size, whose rows lie in
  // the work file, becomes the state to resume from. False when there is
  // nothing to resume.
  bool AdoptKilledRender();
  // The kept "Last render", null before the first render command (or
  // without an application to keep it).
  TDisplayDialog* RenderDisplayWindow() const;
  // The animation pilot: frames first..last into "Last render", to the output the caller set up
  // (both animation slots filled); the pilot's code. CurrentRenderPilot is its job while it runs.
  int RunAnimationPilot(std::int32_t first, std::int32_t last);
  // Resume render (2120): nothing unless the last render is resumable;
  // then PrepareResume and, unless it failed, the pilot, which resumes or
  // renders anew.
  void CmResumeRender();
  // Sets the render up to go on where the recorded one stopped, or clears
  // the record when that cannot work (see resume_plan.h): true, a render
  // follows. False after "Unable to resume render." (the picture written of
  // it cannot be loaded back): the command ends, the settings, the scene's
  // area and the record unchanged.
  bool PrepareResume();
  // Display last render (10483).
  void CmDisplayLastRender();
  // Save last render (33333): the picture dialog on the scene's output path
  // and options, then SaveLastRender.
  void CmSaveLastRender();
  // "Last render"'s render part to path with the scene's picture options;
  // false when there was nothing to write or the write failed.
  bool SaveLastRender(const std::string& path);
  // Set by a batch run: the pilot closes itself when its render ends.
  bool CloseRenderWhenDone = false;
  // The last render command's render was stopped before its end.
  bool RenderStopped = false;
  // Set when a render to disk has written its picture file; nothing else
  // clears it.
  bool PictureWritten = false;

  // Objects > Create and Add light (kor_child_create.cpp).
  void CmCreateSphere();
  void CmCreateCylinder();
  void CmCreateCube();
  void CmCreateCone();
  void CmCreatePyramid();
  void CmCreatePlane();
  void CmCreateWater();
  void CmCreateGroundPlane();
  void CmCreateCloudPlane();
  void CmAddDirectionalLight();
  void CmAddPointLight();
  void CmAddSpotLight();
  // The creation commands' handlers by id; empty for another id.
  CommandCall FindCreateCommand(int id);
  // Plants and object files (kor_child_objects.cpp): Vegetation, Load
  // vegetation, Load object, Import object, Save object.
  void CmCreateVegetation();
  void CmLoadVegetation();
  void CmLoadObject();
  void CmImportObject();
  void CmSaveObject();
  CommandCall FindObjectCommand(int id);
  // Edit object (10143, 13465) and Scatter objects (139), in
  // kor_child_edit_object.cpp: the editor of the first selected object, the
  // scatter dialog.
  void CmEditObject();
  void CmScatterObjects();
  CommandCall FindEditObjectCommand(int id);
  // Atmosphere files, stored cameras, key deletion, the wizard, terrains.
  void CmLoadAtmosphere();
  void CmSaveAtmosphere();
  void CmStoreCamera();
  void CmActivateCamera(int id);
  void CmDeleteKeyframe();
  void CmRunWizard();
  // The animation wizard; a stand-in box until the wizard is installed.
  static std::function<void(TKorChild&)>& RunTravoWizard();
  void CmCreateTerrain();
  void CmCreateTerrainInEditor();
  CommandCall FindWorldCommand(int id);
  // Deselect all: the selection empties and the views redraw.
  void CmDeselectAll() {
    DeselectAll();
    RedrawViews(false);
  }
  // The editing commands (kor_child_edit.cpp): Delete, the clipboard's
  // Cut, Copy and Paste, Duplicate, Select all, the object list's two layer
  // commands, Change object material and Undo.
  void CmDelete();
  void CmCut();
  void CopySelection();
  void CmPaste();
  void CmDuplicate();
  void CmSelectAll();
  void CmShowAllLayers();
  void CmHideAllButThisLayer();
  void CmChangeMaterial();
  void CmUndo();
  CommandCall FindEditCommand(int id);

  // The tool windows, bars and panels (kor_child_panels.cpp). An
  // atmosphere window or the time line is made once by its maker and kept
  // by the application; later commands bring it to the top, or make its
  // window again after a close. Opening an atmosphere window takes a
  // snapshot of the scene without objects, so that one Undo gives back the
  // atmosphere it was opened on.
  void CmSunAndLight();
  void CmSkyAndClouds();
  void CmFogAndHaze();
  void CmDisplayTimeline();
  void CmMaterialSummary();
  void CmToggleControlBar();
  void CmToggleObjectToolbar();
  void CmInfoPanels();
  // Only display main view: the state is read from the main view's width.
  void CmToggleMainViewOnly();
  // What makes the tool window of command id, on this scene window; the
  // windows' own code sets it.
  using ToolWindowMaker = std::function<TWindow*(TKorChild&)>;
  static ToolWindowMaker& ToolWindowMakerFor(int id);
  CommandCall FindPanelCommand(int id);
  // Display timeline, live once the application makes the time line.
  CommandCall FindTimelineCommand(int id);

  // Every command of this window runs with the drawing thread parked.
  CommandCall Find(int id, int code) override;
  void FindEnabler(TCommandEnabler& enabler) override;
  void EvTimer(int id) override;

  // The main view's drawing area at the last layout, program-wide.
  static RememberedViewSize& MainViewSize();

  // The views' mouse tools and their commands (kor_child_tools.cpp): frame
  // an area, the manual zoom from the pointer, select the render area, the
  // rotation centre and its in-use toggle.
  ViewTools* Tools() override;
  void CmFrameArea();
  void CmManualZoom();
  void CmSelectRenderArea();
  CommandCall FindToolCommand(int id);
  // Grouping and booleans, Walk and Select by, the zoom commands, Drop
  // objects and Frame all (kor_child_arrange.cpp).
  void CmZoomAtCursor(bool in);
  void CmFrameAll();
  CommandCall FindArrangeCommand(int id);
  // The keyboard's nudges, the alignments and the flips of the active view
  // (kor_child_nudge.cpp).
  CommandCall FindNudgeCommand(int id);
  // ToolOwner, for the tools: the document's own calls.
  TPaysage& ToolScene() override { return Scene; }
  ObjectsList& ToolSelection() override { return *SelectedObjects; }
  ObjectsList* ToolWalkList() override { return WalkList; }
  TBoundingBox& ToolSelectionBox() override { return SelectionBox; }
  float& ToolDragRotation() override { return DragRotation; }
  float& ToolDragScale1() override { return DragScale1; }
  float& ToolDragScale2() override { return DragScale2; }
  void DeselectAll() override { SceneDocument::DeselectAll(); }
  void SetObjectSelected(BasicObject* object, bool selected) override {
    SceneDocument::SetObjectSelected(object, selected);
  }
  void ComputeSelectionBox() override { SceneDocument::ComputeSelectionBox(); }
  void NotifyChange(int kind) override { SceneDocument::NotifyChange(kind); }
  void RefreshToolWindows() override { SceneDocument::RefreshToolWindows(); }
  void DetachMaterialButtons() override;
  void SaveUndo(ObjectsList* objects) override { SceneDocument::SaveUndo(objects); }
  void ShowToolMessage(const std::string& text) override;

 protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  void SetupWindow() override;
  bool RefreshToolWindow(std::uint32_t bit) override;
  void RequestMaterialPurge() override;
  void ClearObjectListSelection() override;
  void UpdateObjectList() override;

  // ViewOwner, for the views.
  TPaysage& ViewedScene() override { return Scene; }
  TKorWireFrame& ViewAt(int index) override { return *Views[static_cast<std::size_t>(index)]; }
  void RestoreViewLayout() override { LayoutViews(); }
  void RedrawAllViews() override { RedrawViews(false); }
  void ViewActivated() override { ComputeSelectionBox(); }
  ContextMenuState SelectionForMenu() override;
  void ViewDoubleClicked() override { EvLButtonDblClk(); }
  TWindow& CommandWindow() override { return *this; }

 private:
  friend class SceneWindowWidget;
  void EvSize();
  void EvLButtonDblClk();
  // Opens the tool window of command id: made, raised or made again.
  void OpenToolWindow(int id, bool snapshot);
  // The frame's menu item id checked or not.
  void CheckMenuItem(int id, bool checked);
  CommandCall FindRenderCommand(int id);
  // "Last render", made hidden and kept by the application the first time;
  // null without an application.
  TDisplayDialog* EnsureRenderDisplay();
  // Steps 2 to 5 of Render: the pilot over the display, then the focus back.
  void RunRenderPilot();
  // The pilot at the output size as set, not the current pilot: its result.
  int RunFixedSizeRender();

  // What the drawing thread reads: the scene and the four views' cores.
  SceneViews sceneViews_;
  // Made at the first use; they go before the views.
  std::unique_ptr<PointerWarp> pointerWarp_;
  std::unique_ptr<ViewTools> tools_;
};

// Opens the editor of the first selected object: the terrain editor, the
// mesh options or the time line (the camera), after the undo snapshot.
void EditObject(TKorChild& window);
