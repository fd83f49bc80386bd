#pragma once
// The camera (type 19): the viewpoint of a scene with its lens, the settings
// of the vehicle that carries it along an animated path, and one key list per
// animated property. The forward matrix maps camera axes (side, up, view) to
// world axes; the side axis points to the left of the picture. The current
// position, orientation and lens are a cache of the keys at one time:
// GetObjectAtTime rebuilds them, MoveTo, Rotate and Scale write changes back
// as keys at the scene's current time.
#include <cstdint>

#include "engine/foundation/frame.h"
#include "engine/foundation/position_list.h"
#include "engine/foundation/time_variable_param.h"
#include "engine/geometry/planar.h"

struct TPaysage;

class TCamera : public Planar {
 public:
  enum EOrientationMode : std::int32_t {
    FreeOrientation = 0,  // the keys hold the absolute matrix
    LookAhead = 1,        // the keys are relative to the path (vehicle simulation)
    LookAtTarget = 2,     // the keys are relative to the direction of target
  };
  enum ESelectedVehicle : std::int32_t {
    Airplane = 0,
    Helicopter = 1,
    Missile = 2,
    Automobile = 3,
    Motorbike = 4,
    Pedestrian = 5,
    Speedboat = 6,
    Direction = 7,
  };
  static constexpr int kVehicleCount = 8;
  static constexpr int kPropertyCount = 5;
  // Property indices.
  enum : int { PropertyPosition = 0, PropertyOrientation, PropertyFocal, PropertyBlur, PropertyFocus };
  static constexpr float kMinFocal = 8;
  static constexpr float kMaxFocal = 5000;

  bool keepLevel = true;        // "Always keep level"
  float focal = 17.5f;          // half the focal length in mm, film 36 x 27
  float blur = 0;               // lens size; 0 is a pinhole
  float focus = 100;            // focus distance
  float rollSensitivity = 0.1f;
  float accelerationSensitivity = 0;
  // Only the motorbike sets them, and files do not keep them; they start as
  // the motorbike's so that they are never read unset.
  float liftStartAngle = 15;
  float liftFullAngle = 20;
  float liftAngle = 0;          // 0 disables lifting
  bool alignToGround = false;
  bool alignToGroundEnabled = false;
  bool reservedFlag = false;
  bool keepHeight = false;
  float heightAboveGround = 0;
  EOrientationMode orientationMode = FreeOrientation;
  ESelectedVehicle vehicle = Airplane;
  BasicObject* target = nullptr;  // not owned
  TPositionList positionKeys;
  TTimeVariableParam<TMatrixFrame> orientationKeys;
  TTimeVariableParam<TFloatFrame> focalKeys;
  TTimeVariableParam<TFloatFrame> blurKeys;
  TTimeVariableParam<TLogFloatFrame> focusKeys;

  // Null builds the default camera; otherwise a copy of source (no default
  // keys; vehicle, lift thresholds and target keep the defaults).
  explicit TCamera(const TCamera* source = nullptr);
  TCamera(const TCamera& o) : TCamera(&o) {}
  ~TCamera() override;
  // Everything but vehicle, liftStartAngle, liftFullAngle and target.
  TCamera& operator=(const TCamera& o);
  // Direction, focal, keepLevel, blur and focus only.
  bool operator==(const TCamera& o) const;

  // Moves the directional lights that follow the camera and are not selected.
  void MoveDirectionalLights(TDrawInfo* info, float dx, float dy, float dz);

  BasicObject* FindNearestIntersection(Ray* ray, TDrawInfo* info, double& t, VECTEUR& point,
                                       VECTEUR& normal) override;
  SPANLIST* FindAllIntersections(Ray* ray, TDrawInfo* info) override;
  bool IsInside(const VECTEUR& point, TDrawInfo* info) override;
  void Rotate(float a, float b, float c, TDrawInfo* info, bool absolute) override;
  void MoveOf(float dx, float dy, float dz, TDrawInfo* info) override;
  void MoveTo(float x, float y, float z, TDrawInfo* info) override;
  // Changes the focal only.
  void Scale(float a, float b, float c, TDrawInfo* info, bool inWorldAxes) override;
  VECTEUR GetCenter() override;
  void DrawWireFrame(TDrawInfo* info, bool ghost) override;
  void IncludeObjectInBox(TBoundingBox& box, bool detailed, bool world) override;
  bool IsValidTexture() override;
  void GetNumberOfObjects(int& objects, int& lights) override;
  int GetNumberOfPolygons() override;

  int CountAnimProperties() override;
  void GetAnimPropertyName(int index, char* buffer, int size) override;
  bool IsAnimated() override;
  int GetAnimPropertyKeyFrames(int index, TArray<float>& times) override;
  void GetAnimPropertyAtTime(TDrawInfo* info, int index, float time) override;
  void SetAnimPropertyAtTime(TDrawInfo* info, int index, float time, bool force) override;
  void ChangePropertyKeyFrameTime(int index, float from, float to) override;
  void DeletePropertyKeyFrame(int index, float time) override;

  // The orientation derived from the path (or target) at time, left in the
  // forward matrix; also places the camera on the path, with the vehicle's
  // ground and height rules. False when no orientation could be derived.
  virtual bool GetUntouchedOrientation(TDrawInfo* info, float time);

  // 0 once, 1 loop, 2 back and forth, in all five lists.
  void SetRepeatMode(TDrawInfo* info, int mode);
  void SetVehicleType(TDrawInfo* info, ESelectedVehicle vehicle);
  void SelectOrientationMode(TDrawInfo* info, EOrientationMode mode);
  // Camera axes for a view direction. A vertical view takes its heading
  // from the nearest frames of the path that do not look vertically.
  void BuildCameraBase(TPaysage* scene, float time, VECTEUR direction, VECTEUR& side, VECTEUR& up,
                       VECTEUR& view);

  VECTEUR SideAxis() const { return Column(0); }
  VECTEUR UpAxis() const { return Column(1); }
  VECTEUR ViewAxis() const { return Column(2); }

 private:
  VECTEUR Column(int j) const { return {forward.m[0][j], forward.m[1][j], forward.m[2][j]}; }
  void SetColumns(const VECTEUR& side, const VECTEUR& up, const VECTEUR& view);
  // The inverse and the direction after the forward matrix changed.
  void OrientationChanged();
  VECTEUR PathAt(float time) const;
  // Time of the last position key; 0 without keys.
  float LastKeyTime() const;
  // The horizontal heading of the path near time, for a vertical view.
  bool HeadingNear(TPaysage* scene, float time, VECTEUR& heading) const;
};

// The two normal sensitivities of a vehicle; outputs unchanged for a value
// outside 0..7.
void GetNormalSensitivity(TCamera::ESelectedVehicle vehicle, float& roll, float& acceleration);

// The scene's current time, or 0 without a context or scene.
float CurrentSceneTime(const TDrawInfo* info);
// The scene's frame rate; 1 where it is not a positive number.
float SceneFrameRate(const TPaysage* scene);
