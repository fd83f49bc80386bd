// Grouping, walking, Select by, the zoom, Frame all and Drop on a document
// without a window.
#include "app/scenewindow/arrange_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/platform/message_box.h"
#include "app/scenewindow/edit_commands.h"
#include "app/scenewindow/object_creation.h"
#include "app/scenewindow/scene_document.h"
#include "app/test_support/scripted_answerer.h"
#include "app/views/view_picking.h"
#include "engine/foundation/draw_info.h"
#include "engine/foundation/engine_link.h"
#include "engine/foundation/environment.h"
#include "engine/foundation/objects_list.h"
#include "engine/geometry/aggregate.h"
#include "engine/geometry/camera.h"
#include "engine/geometry/csg.h"
#include "engine/geometry/cube.h"
#include "engine/geometry/group.h"
#include "engine/geometry/infinite_plane.h"
#include "engine/geometry/light_point.h"
#include "engine/geometry/plant.h"
#include "engine/geometry/sphere.h"
#include "engine/test_support/terrain_test_support.h"

namespace {

// Counts the window's hooks the commands call.
struct CountingDocument : SceneDocument {
  // Two counters, because the argument matters: zooming must raise only the one that skips the
  // main view, while ungrouping, walking and framing raise the other.
  int redraws = 0, redrawsSkippingMain = 0;
  void RedrawViews(bool skipMainView) override { ++(skipMainView ? redrawsSkippingMain : redraws); }
};

// The position passes through single precision, so tests that compare centres read them back from
// the object and do not reuse the numbers given here.
Sph* SphereAt(double x, double y, double z) {
  auto* sphere = new Sph(0);
  sphere->MoveTo(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), nullptr);
  return sphere;
}

// Copies the pointers into a vector, so that a comparison checks both the members and their order.
std::vector<BasicObject*> Items(const ObjectsList& list) { return {list.begin(), list.end()}; }

ObjectsList ListOf(const std::vector<BasicObject*>& objects) {
  ObjectsList list;
  for (BasicObject* o : objects) list.Add(o);
  return list;
}

// The order is part of the input: the last object selected gives a new aggregate its place and
// layer, and the first one is the reference for Select by.
void SelectInOrder(SceneDocument& document, const std::vector<BasicObject*>& objects) {
  for (BasicObject* o : objects) document.SetObjectSelected(o, true);
}

// ---- Group and the booleans ----

// Objects by letter; top-level ones in the order given, each in its layer.
struct Letters {
  std::map<char, BasicObject*> at;
  // Looks up with at, so a letter that a case uses but never made throws instead of adding a null
  // object to the map.
  BasicObject* operator[](char c) { return at.at(c); }
  // Spells a list as letters by comparing pointers alone. An object that is not in the map shows
  // as '?', so an unexpected one makes the string differ instead of going unnoticed.
  std::string Order(const ObjectsList& list) const {
    std::string out;
    for (BasicObject* o : list) {
      char letter = '?';
      for (const auto& [c, object] : at)
        if (object == o) letter = c;
      out += letter;
    }
    return out;
  }
};

// Runs one table through the whole command: the refusals, the place of the aggregate, its child
// order and its layer. The first two cases select the same objects in opposite order, which moves
// the aggregate from behind Y to before it and turns the children round.
TEST(GroupSelected, TheCasesOfOneParent) {
  struct Case {
    const char* name;
    std::string top;         // top-level letters; 'A' is a group of the next two letters given in inner
    std::string inner;       // members of A
    std::vector<int> layers;  // per top-level letter
    std::string selected;
    AggregateKind kind;
    int refusal;
    std::string topAfter;   // 'G' for the new aggregate
    std::string innerAfter;  // A's children afterwards
    std::string members;    // the new aggregate's children
    int layer;              // of the aggregate and every member
  };
  const Case cases[] = {
      {"X then Z", "WXYZ", "", {0, 0, 0, 0}, "XZ", AggregateKind::Group, 0, "WYG", "", "XZ", 0},
      {"Z then X", "WXYZ", "", {0, 0, 0, 0}, "ZX", AggregateKind::Group, 0, "WGY", "", "ZX", 0},
      {"layers 1 and 3", "WXY", "", {1, 1, 3}, "XY", AggregateKind::Group, 0, "WG", "", "XY", 3},
      {"last in layer 1", "WXY", "", {1, 1, 3}, "YX", AggregateKind::Union, 0, "WG", "", "YX", 1},
      {"inside a group", "WA", "PQR", {0, 0}, "RP", AggregateKind::Group, 0, "WA", "GQ", "RP", 0},
      {"different parents", "WA", "PQ", {0, 0}, "WP", AggregateKind::Group, 50020, "WA", "PQ", "", 0},
      {"the camera grouped", "WC", "", {0, 0}, "WC", AggregateKind::Group, 50017, "WC", "", "", 0},
      {"a camera inside", "WA", "CQ", {0, 0}, "WA", AggregateKind::Group, 50017, "WA", "CQ", "", 0},
      {"a light grouped", "WL", "", {0, 0}, "WL", AggregateKind::Group, 0, "G", "", "WL", 0},
      {"a light in a boolean", "WL", "", {0, 0}, "WL", AggregateKind::Intersection, 50016, "WL", "", "", 0},
      {"the camera in a boolean", "CW", "", {0, 0}, "WC", AggregateKind::Difference, 50016, "CW", "", "", 0},
      {"one selected", "WX", "", {0, 0}, "X", AggregateKind::Group, 0, "WX", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingDocument document;
    Letters letters;
    auto make = [](char letter) -> BasicObject* {
      if (letter == 'C') return new TCamera();
      if (letter == 'L') return new TPointLight();
      // The letter's code sets x, so neighbouring letters stand 3 apart and a member that was
      // moved by the grouping shows in its centre.
      return SphereAt(letter * 3.0, letter % 5, 1);
    };
    // The inner objects are made first, because the group A is built from them when its letter
    // comes up in the top level.
    for (char m : c.inner) letters.at[m] = make(m);
    for (std::size_t i = 0; i < c.top.size(); ++i) {
      const char t = c.top[i];
      if (t == 'A') {
        ObjectsList members;
        for (char m : c.inner) members.Add(letters[m]);
        letters.at['A'] = new Group(&members);
      } else {
        letters.at[t] = make(t);
      }
      // The layers in each case never decrease from left to right, so the scene's array keeps the
      // order of the letters.
      ASSERT_TRUE(document.AddObject(letters[t], -1, c.layers[i]));
    }
    std::vector<BasicObject*> chosen;
    for (char s : c.selected) chosen.push_back(letters[s]);
    SelectInOrder(document, chosen);
    std::vector<VECTEUR> centres;
    // Recorded before the command, to be compared with the centres once the objects are members.
    for (BasicObject* o : chosen) centres.push_back(o->GetCenter());

    ScriptedAnswerer answers;
    // A box is scripted only for the refusals, so each refusing case has one answer waiting and
    // the others have none.
    if (c.refusal) answers.ExpectBox(kIdOk);
    EXPECT_EQ(GroupSelected(document, c.kind), c.refusal);
    if (c.refusal) {
      ASSERT_EQ(answers.Boxes().size(), 1u);
      EXPECT_EQ(answers.Boxes()[0].text, MessageText(c.refusal));
      EXPECT_EQ(answers.Boxes()[0].flags & kMbIconMask, unsigned{kMbIconWarning});
    }
    EXPECT_EQ(document.UndoAvailable, c.selected.size() >= 2) << "the snapshot comes before the checks";
    // A refusal and a selection of one both leave the scene, the inner group and the selection as
    // they were. They differ in the undo checked above: one selected object returns before the
    // snapshot is taken.
    if (c.refusal || c.selected.size() < 2) {
      EXPECT_EQ(letters.Order(*document.Scene.objects), c.top);
      if (letters.at.count('A')) {
        EXPECT_EQ(letters.Order(*static_cast<TAggregate*>(letters['A'])->GetPointerToList()), c.innerAfter);
      }
      EXPECT_EQ(Items(*document.SelectedObjects), chosen);
      continue;
    }
    ASSERT_EQ(document.SelectedObjects->GetItemsInContainer(), 1);
    auto* made = dynamic_cast<TAggregate*>(document.SelectedObjects->At(0));
    ASSERT_TRUE(made);
    // The new aggregate gets its letter only now, since it did not exist when the map was filled.
    // Without it the order strings below would show '?' in its place.
    letters.at['G'] = made;
    // Indexed by the value of AggregateKind, so the entries have to follow the order of that enum:
    // Group, Union, Intersection, Difference.
    const int types[] = {BasicObject::TypeGroup, BasicObject::TypeUnion, BasicObject::TypeIntersection,
                         BasicObject::TypeDifference};
    EXPECT_EQ(made->type, types[static_cast<int>(c.kind)]);
    EXPECT_EQ(letters.Order(*made->GetPointerToList()), c.members);
    EXPECT_EQ(letters.Order(*document.Scene.objects), c.topAfter);
    // A non-empty innerAfter marks the case whose members came out of A. There the aggregate must
    // hang under A and take the place of P, the last one selected: P Q R with R then P selected
    // becomes G Q.
    if (!c.innerAfter.empty()) {
      EXPECT_EQ(letters.Order(*static_cast<TAggregate*>(letters['A'])->GetPointerToList()), c.innerAfter);
      EXPECT_EQ(made->parent, letters['A']);
    } else {
      EXPECT_EQ(made->parent, nullptr);
      EXPECT_EQ(made->GetLayer(), static_cast<unsigned>(c.layer));
    }
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      EXPECT_EQ(chosen[i]->parent, made);
      EXPECT_TRUE(chosen[i]->IsSelected()) << "marked through the aggregate";
      EXPECT_EQ(chosen[i]->GetCenter().x, centres[i].x) << "members stay where they were";
      // Layers are compared for top-level results only. In the case with layers 1 and 3, X moves
      // from layer 1 to 3 because Y was selected last.
      if (c.innerAfter.empty()) {
        EXPECT_EQ(chosen[i]->GetLayer(), static_cast<unsigned>(c.layer));
      }
    }
    // The layers' ranges still hold every object.
    for (int layer = 0; layer < TPaysage::kLayers; ++layer)
      for (int i = document.Scene.layerStart[layer]; i < document.Scene.layerStart[layer + 1]; ++i)
        EXPECT_EQ(document.Scene.objects->At(i)->GetLayer(), static_cast<unsigned>(layer));

    // Undo takes the members back out.
    document.RestoreUndo();
    // After the undo only the absence of the aggregate and the number of top-level objects are
    // compared, not the letters of the restored objects.
    EXPECT_EQ(letters.Order(*document.Scene.objects).find('G'), std::string::npos);
    EXPECT_EQ(document.Scene.objects->GetItemsInContainer(), static_cast<int>(c.top.size()));
  }
}

TEST(GroupSelected, TheNewAggregateIsNumbered) {
  // The setting belongs to an environment shared by the tests, so the old value is kept here and
  // put back at the end.
  const std::uint8_t numbering = EngineEnvironment().AutoNumberPrimitives;
  EngineEnvironment().AutoNumberPrimitives = 1;
  CountingDocument document;
  std::vector<BasicObject*> spheres;
  for (int i = 0; i < 4; ++i) {
    spheres.push_back(SphereAt(i, 0, 0));
    document.AddObject(spheres.back(), -1, 0);
  }
  std::vector<std::string> names;
  for (int g = 0; g < 2; ++g) {
    document.DeselectAll();
    // The first pass groups spheres 0 and 1, the second 2 and 3, so the second group is numbered
    // while the first is still in the scene.
    SelectInOrder(document, {spheres[2 * g], spheres[2 * g + 1]});
    GroupSelected(document, AggregateKind::Group);
    names.push_back(document.SelectedObjects->At(0)->name);
  }
  // The first name carries no number; counting shows from the second group on.
  EXPECT_EQ(names, (std::vector<std::string>{"Group", "Group 2"}));
  EngineEnvironment().AutoNumberPrimitives = numbering;
}

// Selection order decides which solid is cut, so both orders are run and compared with a formula
// for the two solids at random points.
TEST(GroupSelected, TheDifferenceDigsTheSecondOutOfTheFirst) {
  // Sphere of radius 1 at the origin, cube [0, 2] x [-1, 1]^2.
  for (bool sphereFirst : {true, false}) {
    SCOPED_TRACE(sphereFirst ? "sphere first" : "cube first");
    CountingDocument document;
    BasicObject* sphere = SphereAt(0, 0, 0);
    auto* cube = new TCube(0);
    cube->MoveTo(1, 0, 0, nullptr);
    document.AddObject(sphere, -1, 0);
    document.AddObject(cube, -1, 0);
    SelectInOrder(document, sphereFirst ? std::vector<BasicObject*>{sphere, cube} : std::vector<BasicObject*>{cube, sphere});
    ASSERT_EQ(GroupSelected(document, AggregateKind::Difference), 0);
    auto* difference = dynamic_cast<TCSGDifference*>(document.SelectedObjects->At(0));
    ASSERT_TRUE(difference);
    CreationContext context(document.Scene);
    // A fixed seed repeats the same points on every run, so a failure can be reproduced.
    std::mt19937 rng(57);
    // Together the solids span -1 to 2 in x and -1 to 1 in y and z. Half a unit more on each side
    // adds points outside both.
    std::uniform_real_distribution<double> ux(-1.5, 2.5), uyz(-1.5, 1.5);
    int checked = 0, inside = 0;
    // Counts compared points only, so those skipped near a surface do not shrink the sample of
    // 400.
    while (checked < 400) {
      const VECTEUR p{ux(rng), uyz(rng), uyz(rng)};
      const double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
      // Distance to the nearest plane of a cube face, not to the face itself. Points far from the
      // cube but close to such a plane are skipped too, which costs just another draw.
      const double toCube = std::min({std::fabs(p.x), std::fabs(p.x - 2), std::fabs(std::fabs(p.y) - 1),
                                      std::fabs(std::fabs(p.z) - 1)});
      if (std::fabs(r - 1) < 1e-3 || toCube < 1e-3) continue;  // the surfaces themselves are the engine's
      const bool inSphere = r < 1;
      const bool inCube = p.x > 0 && p.x < 2 && std::fabs(p.y) < 1 && std::fabs(p.z) < 1;
      // The point (-0.5, 0, 0) is in the sphere alone, so it counts as inside only with the sphere
      // first. The point (0.5, 0, 0) is in both solids and therefore in neither difference.
      const bool expected = sphereFirst ? inSphere && !inCube : inCube && !inSphere;
      EXPECT_EQ(difference->IsInside(p, &context.info), expected) << p.x << " " << p.y << " " << p.z;
      inside += expected;
      ++checked;
    }
    // Without enough points inside, a difference that answers false everywhere could pass the loop
    // above.
    EXPECT_GT(inside, 20);
  }
}

// ---- Ungroup ----

TEST(UngroupSelected, TheCases) {
  // Each case builds a scene, selects in a given order and states the top level, the children of a
  // surviving A and the selection afterwards.
  struct Case {
    const char* name;
    std::function<void(CountingDocument&, Letters&)> build;  // builds and selects
    std::string top, inner;  // after: top level, and the children of 'A' when it survives
    std::string selected;    // after, in order
  };
  // Makes a sphere only for letters not known yet, so a case can put objects it has already made
  // into a group.
  auto group = [](Letters& l, char name, std::string members) {
    ObjectsList list;
    for (char m : members) {
      if (!l.at.count(m)) l.at[m] = SphereAt(m, 0, 0);
      list.Add(l[m]);
    }
    l.at[name] = new Group(&list);
  };
  auto sphere = [](Letters& l, char name) { l.at[name] = SphereAt(name, 1, 0); };
  // D holds B (of P and Q) and R; selected by letters.
  auto nestedInD = [&](CountingDocument& d, Letters& l, const std::string& selected) {
    group(l, 'B', "PQ");
    sphere(l, 'R');
    // B comes before R in D. Selecting D first lifts B and R to the top level, then B gives way to
    // P and Q, so the selection reads R P Q. Selecting B first puts P and Q into D before D is
    // taken apart, which gives P Q R.
    ObjectsList outer = ListOf({l['B'], l['R']});
    l.at['D'] = new Group(&outer);
    d.AddObject(l['D'], -1, 0);
    for (char s : selected) d.SetObjectSelected(l[s], true);
  };
  const Case cases[] = {
      {"two groups",
       [&](CountingDocument& d, Letters& l) {
         sphere(l, 'W');
         group(l, 'B', "PQ");
         group(l, 'C', "RS");
         for (char t : std::string("WBC")) d.AddObject(l[t], -1, 0);
         // C goes first: W B C becomes W B R S, then B gives way to P and Q. W never leaves the
         // selection, so it leads, followed by R S from C and P Q from B.
         SelectInOrder(d, {l['C'], l['W'], l['B']});
       },
       "WPQRS", "", "WRSPQ"},
      {"nested group into its outer one",
       [&](CountingDocument& d, Letters& l) {
         group(l, 'B', "PQ");
         sphere(l, 'R');
         ObjectsList outer;
         outer.Add(l['R']);
         outer.Add(l['B']);
         l.at['A'] = new Group(&outer);
         d.AddObject(l['A'], -1, 0);
         // B sits at index 1 of A behind R, so its members take places 1 and 2 of A, and A itself
         // stays whole.
         SelectInOrder(d, {l['B']});
       },
       "A", "RPQ", "PQ"},
      {"no aggregate",
       [&](CountingDocument& d, Letters& l) {
         sphere(l, 'W');
         sphere(l, 'X');
         d.AddObject(l['W'], -1, 0);
         d.AddObject(l['X'], -1, 0);
         // Nothing is taken apart here, yet the snapshot and the single redraw checked below still
         // happen.
         SelectInOrder(d, {l['X']});
       },
       "WX", "", "X"},
      {"an inner aggregate selected after its outer one",
       [&](CountingDocument& d, Letters& l) { nestedInD(d, l, "DB"); }, "PQR", "", "RPQ"},
      {"an inner aggregate selected before its outer one",
       [&](CountingDocument& d, Letters& l) { nestedInD(d, l, "BD"); }, "PQR", "", "PQR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingDocument document;
    Letters letters;
    c.build(document, letters);
    // A second map that loses the deleted aggregates, so that none of their letters can turn up in
    // the strings compared below.
    Letters remaining = letters;
    std::set<char> aggregates;
    // The aggregates are noted before the command runs, because a deleted object can no longer be
    // cast.
    for (const auto& [letter, object] : letters.at)
      if (dynamic_cast<TAggregate*>(object)) aggregates.insert(letter);
    UngroupSelected(document);
    EXPECT_TRUE(document.UndoAvailable);
    EXPECT_EQ(document.redraws, 1);
    // The deleted aggregates are gone from the names.
    std::erase_if(remaining.at, [&](const auto& entry) {
      // Drops an aggregate when its letter is in neither expected string. If one were left in a
      // list by mistake, it would read '?' and the comparison would fail.
      return c.top.find(entry.first) == std::string::npos && c.inner.find(entry.first) == std::string::npos &&
             aggregates.count(entry.first);
    });
    EXPECT_EQ(remaining.Order(*document.Scene.objects), c.top);
    EXPECT_EQ(remaining.Order(*document.SelectedObjects), c.selected);
    // The walk list must match the new selection, so a later walk starts from the members and not
    // from the aggregates.
    EXPECT_EQ(remaining.Order(*document.WalkList), c.selected);
    for (BasicObject* o : *document.SelectedObjects) EXPECT_TRUE(o->IsSelected());
    if (!c.inner.empty()) {
      auto* outer = static_cast<TAggregate*>(remaining['A']);
      EXPECT_EQ(remaining.Order(*outer->GetPointerToList()), c.inner);
      // Its box and centre follow from its members.
      TBoundingBox box;
      VECTEUR sum;
      for (BasicObject* m : *outer->GetPointerToList()) {
        EXPECT_EQ(m->parent, outer);
        m->IncludeObjectInBox(box, false, true);
        sum = sum + m->GetCenter();
      }
      // A group's centre is the mean of its members' centres. Here R, P and Q stand at x 82, 80
      // and 81, which gives 81.
      const VECTEUR mean = sum * (1.0 / outer->GetPointerToList()->GetItemsInContainer());
      EXPECT_NEAR(outer->GetCenter().x, mean.x, 1e-4);
      TBoundingBox outerBox;
      outer->IncludeObjectInBox(outerBox, false, true);
      EXPECT_NEAR(outerBox.GetMin().x, box.GetMin().x, 1e-4);
      EXPECT_NEAR(outerBox.GetMax().x, box.GetMax().x, 1e-4);
    } else {
      // With no A left every object is at the top level, and a leftover parent pointer would lead
      // to a deleted aggregate.
      for (BasicObject* o : *document.Scene.objects) EXPECT_EQ(o->parent, nullptr);
    }
  }
}

// ---- Walk selection ----

std::vector<BasicObject*> ThreeSelectedSpheres(SceneDocument& document) {
  // Spheres at x 0, 10 and 20, returned in the order of selection, which is the order a walk must
  // visit them in.
  std::vector<BasicObject*> s;
  for (int i = 0; i < 3; ++i) {
    s.push_back(SphereAt(10 * i, 0, 0));
    document.AddObject(s.back(), -1, 0);
  }
  SelectInOrder(document, s);
  return s;
}

TEST(WalkSelection, StepsThroughTheSelectionAndWraps) {
  CountingDocument document;
  const std::vector<BasicObject*> s = ThreeSelectedSpheres(document);
  std::vector<BasicObject*> walked;
  // Four steps for three objects: the first copies the selection into the walk list and takes its
  // first object, the next two advance, and the fourth wraps to the start.
  for (int i = 0; i < 4; ++i) {
    WalkSelection(document);
    ASSERT_EQ(document.SelectedObjects->GetItemsInContainer(), 1);
    walked.push_back(document.SelectedObjects->At(0));
    for (BasicObject* o : s) EXPECT_EQ(o->IsSelected(), o == walked.back());
    // The walk list stays whole while the selection shrinks to one object; the next step finds its
    // place from it.
    EXPECT_EQ(Items(*document.WalkList), s);
  }
  EXPECT_EQ(walked, (std::vector<BasicObject*>{s[0], s[1], s[2], s[0]}));
  // The current one deselected: two walked, none selected; the next takes the first.
  document.SetObjectSelected(s[0], false);
  EXPECT_TRUE(document.SelectedObjects->IsEmpty());
  // Deselecting through the document also takes the object off the walk list, so the next step
  // finds an empty selection and starts at index 0 of the two left.
  EXPECT_EQ(Items(*document.WalkList), (std::vector<BasicObject*>{s[1], s[2]}));
  WalkSelection(document);
  EXPECT_EQ(Items(*document.SelectedObjects), (std::vector<BasicObject*>{s[1]}));
  WalkSelection(document);
  EXPECT_EQ(Items(*document.SelectedObjects), (std::vector<BasicObject*>{s[2]}));

  // One selected alone: the walk selects it again.
  document.SelectOnly(s[0]);
  // With a single walked object the index after it would be 1, which is past the end, so the step
  // falls back to the same object.
  WalkSelection(document);
  EXPECT_EQ(Items(*document.SelectedObjects), (std::vector<BasicObject*>{s[0]}));
  EXPECT_TRUE(s[0]->IsSelected());
  // Nothing selected and nothing walked: nothing happens.
  document.DeselectAll();
  // The counter has grown with the steps above, so the comparison is against its value just before
  // the call.
  const int redraws = document.redraws;
  WalkSelection(document);
  EXPECT_EQ(document.redraws, redraws);
  EXPECT_TRUE(document.SelectedObjects->IsEmpty());
}

TEST(WalkSelection, NeverReachesAnUngroupedAggregate) {
  CountingDocument document;
  ObjectsList members;
  // Members of the group, which the ungrouping puts back at the top level and selects behind the
  // other sphere.
  std::vector<BasicObject*> s{SphereAt(0, 0, 0), SphereAt(5, 0, 0)};
  for (BasicObject* o : s) members.Add(o);
  auto* group = new Group(&members);
  BasicObject* other = SphereAt(9, 0, 0);
  document.AddObject(group, -1, 0);
  document.AddObject(other, -1, 0);
  SelectInOrder(document, {group, other});
  UngroupSelected(document);
  // Leaves the other sphere and s[1] selected, so the next walk copies exactly these two.
  document.SetObjectSelected(s[0], false);
  std::set<BasicObject*> seen;
  // Six steps over two objects go round three times, enough for a leftover entry in the walk list
  // to be reached.
  for (int i = 0; i < 6; ++i) {
    WalkSelection(document);
    ASSERT_EQ(document.SelectedObjects->GetItemsInContainer(), 1);
    seen.insert(document.SelectedObjects->At(0));
  }
  EXPECT_EQ(seen, (std::set<BasicObject*>{other, s[1]}));
}

TEST(WalkSelection, AWalkAfterADeleteReachesOnlyWhatIsLeft) {
  CountingDocument document;
  const std::vector<BasicObject*> s = ThreeSelectedSpheres(document);
  WalkSelection(document);  // s[0] selected, all three walked
  // Deletes the one object that the walk has selected; the other two stay in the scene and are
  // selected again below.
  ASSERT_TRUE(DeleteSelection(document));
  EXPECT_TRUE(document.WalkList->IsEmpty()) << "the walk ends with the delete";
  SelectInOrder(document, {s[1], s[2]});
  // Two selected objects start a new walk, and the third step wraps back to the first of them.
  for (BasicObject* expected : {s[1], s[2], s[1]}) {
    WalkSelection(document);
    ASSERT_EQ(document.SelectedObjects->GetItemsInContainer(), 1);
    EXPECT_EQ(document.SelectedObjects->At(0), expected);
  }
}

// ---- Select by ----

// Every object of the tree, written here: the top level, then each
// aggregate's children at any depth.
void CollectAll(ObjectsList* list, std::vector<BasicObject*>& out) {
  // Written apart from the expansion the command uses, so that an object left out there is not
  // left out of the expected set as well.
  for (BasicObject* o : *list) {
    out.push_back(o);
    if (auto* a = dynamic_cast<TAggregate*>(o)) CollectAll(a->GetPointerToList(), out);
  }
}

TEST(SelectByAttribute, SelectsWhatARecursiveWalkFinds) {
  CountingDocument document;
  // Spheres and cubes of colours 1..3 and materials 0..2 at every depth:
  // a group holding a union holding a difference.
  std::vector<BasicObject*> leaves;
  auto leaf = [&](int i) -> BasicObject* {
    // Even numbers give spheres and odd ones cubes. Colour is 1 + i % 3 and material i % 3, so
    // leaf 4 is a sphere of colour 2 and material 1 until the group recolours it.
    BasicObject* o = i % 2 ? static_cast<BasicObject*>(new TCube(0)) : SphereAt(i, 0, 0);
    o->SetWireFrameColor(static_cast<unsigned char>(1 + i % 3));
    static_cast<TObject3D*>(o)->SetTexture(static_cast<unsigned>(i % 3));
    // Braced lists are evaluated from left to right, so the leaves are recorded in call order and
    // leaves[i] is the one made by leaf(i).
    leaves.push_back(o);
    return o;
  };
  ObjectsList inDifference = ListOf({leaf(0), leaf(1)});
  auto* difference = new TCSGDifference(&inDifference);
  ObjectsList inUnion = ListOf({difference, leaf(2), leaf(3)});
  auto* csgUnion = new TCSGUnion(&inUnion);
  ObjectsList inGroup = ListOf({csgUnion, leaf(4)});
  auto* group = new Group(&inGroup);
  group->SetWireFrameColor(3);  // goes to the members; the group keeps its own bits
  auto* light = new TPointLight();
  // The light and the camera get the same material index as leaves 1 and 4, so leaving out the
  // exclusion by material would put them into the result.
  static_cast<TObject3D*>(light)->SetTexture(1);
  auto* camera = new TCamera();
  static_cast<TObject3D*>(camera)->SetTexture(1);
  for (BasicObject* o : std::vector<BasicObject*>{leaf(5), group, leaf(6), light, camera})
    document.AddObject(o, -1, 0);

  // Collected once for all the cases, since selecting changes neither the objects nor their
  // nesting.
  std::vector<BasicObject*> all;
  CollectAll(document.Scene.objects, all);
  struct Case {
    const char* name;
    BasicObject* reference;
    SelectAttribute attribute;
    std::function<bool(BasicObject*)> wanted;
  };
  // Reads the colour bits straight from the flags, which gives an aggregate's own bits.
  auto colour = [](BasicObject* o) { return o->flags & BasicObject::kColourMask; };
  // The qualified call reads the object's own index, as the command does, even for an aggregate.
  auto material = [](BasicObject* o) { return static_cast<TObject3D*>(o)->TObject3D::GetTexture(); };
  auto isLightOrCamera = [](BasicObject* o) {
    return o->type == BasicObject::TypeCamera || o->type == BasicObject::TypePointLight;
  };
  const Case cases[] = {
      {"the camera's type", camera, SelectAttribute::ObjectType, [](BasicObject* o) { return o->type == BasicObject::TypeCamera; }},
      {"spheres at every depth", leaves[0], SelectAttribute::ObjectType,
       [](BasicObject* o) { return o->type == BasicObject::TypeSphere; }},
      {"the light's material", light, SelectAttribute::Material,
       [&](BasicObject* o) { return !isLightOrCamera(o) && material(o) == 1; }},
      {"a cube's material", leaves[3], SelectAttribute::Material,
       [&](BasicObject* o) { return !isLightOrCamera(o) && material(o) == material(leaves[3]); }},
      {"the group's own colour", group, SelectAttribute::WireframeColour,
       [&](BasicObject* o) { return colour(o) == colour(group); }},
      {"a leaf's colour", leaves[5], SelectAttribute::WireframeColour,
       [&](BasicObject* o) { return colour(o) == colour(leaves[5]); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with nothing selected, so the reference really becomes the first object of
    // the selection.
    document.DeselectAll();
    document.SetObjectSelected(c.reference, true);
    document.SetObjectSelected(leaves[6] == c.reference ? leaves[5] : leaves[6], true);  // only the first counts
    SelectByAttribute(document, c.attribute);
    std::set<BasicObject*> expected;
    for (BasicObject* o : all)
      if (c.wanted(o)) expected.insert(o);
    // A set ignores the order in which the objects were found; the count compared next shows
    // whether one was selected twice.
    const std::set<BasicObject*> got(document.SelectedObjects->begin(), document.SelectedObjects->end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(document.SelectedObjects->GetItemsInContainer(), static_cast<int>(got.size())) << "each once";
    EXPECT_EQ(document.WalkList->GetItemsInContainer(), static_cast<int>(got.size()));
    // Guards against a case whose expected set is itself empty and would match a command that
    // selects nothing.
    EXPECT_FALSE(got.empty());
  }
  EXPECT_NE(colour(group), colour(leaves[4])) << "the fixture keeps the group's bits apart";
  // Nothing selected: nothing is selected.
  document.DeselectAll();
  SelectByAttribute(document, SelectAttribute::ObjectType);
  EXPECT_TRUE(document.SelectedObjects->IsEmpty());
}

// ---- Zoom ----

TEST(ZoomViews, InOutAndTheBound) {
  // The table covers both directions, zooms that cannot be used and both ends of the bound. An
  // unusable start counts as 1, so 0 zoomed in gives 1.5 and -4 zoomed out gives 2/3.
  struct Case {
    float start;
    bool in;
    float expected;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {2.0f, true, 3.0f},
      {3.0f, false, 3.0f * (2.0f / 3.0f)},
      {0, true, 1.5f},
      {-4, false, 2.0f / 3.0f},
      {nan, true, 1.5f},
      {INFINITY, false, 2.0f / 3.0f},
      {kMaxViewScale, true, kMaxViewScale},
      {kMinViewScale, false, kMinViewScale},
      {9000.0f, true, kMaxViewScale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    CountingDocument document;
    document.Scene.viewScale = c.start;
    ZoomViews(document, c.in);
    // Compares within a few float steps, because 3 times 2/3 need not come out as exactly 2.
    EXPECT_FLOAT_EQ(document.Scene.viewScale, c.expected);
    EXPECT_EQ(document.redrawsSkippingMain, 1);
    EXPECT_EQ(document.redraws, 0);
    // Zooming takes no undo snapshot, unlike the commands that change objects.
    EXPECT_FALSE(document.UndoAvailable);
  }
  // In then out gives the zoom back within float rounding.
  std::mt19937 rng(3);
  // The starting zooms have to keep clear of the bound, since a clamped step could not be taken
  // back.
  std::uniform_real_distribution<float> scales(0.01f, 100.0f);
  for (int i = 0; i < 100; ++i) {
    const float s = scales(rng);
    const float back = ZoomedViewScale(ZoomedViewScale(s, true), false);
    // The allowance grows with the zoom: at 2 it is 8 times the float epsilon, just under one
    // millionth.
    EXPECT_NEAR(back, s, s * 4 * std::numeric_limits<float>::epsilon());
  }
}

TEST(ViewHoldingPointer, FirstViewWhoseRectangleHoldsThePoint) {
  // The rectangles start at (3, 19) and not at the origin, so a point such as (0, 0) is in no
  // view. In the first case the points of views 0 and 1 both lie inside, and the lower index wins.
  const std::array<TRect, 4> rects = {TRect{3, 19, 403, 319}, TRect{3, 19, 203, 169}, TRect{3, 19, 203, 169},
                                      TRect{3, 19, 203, 169}};
  struct Case {
    std::array<ViewPoint, 4> pointer;
    int view;
  };
  const Case cases[] = {
      {{{{3, 19}, {3, 19}, {0, 0}, {0, 0}}}, 0},      // left and top are in
      {{{{403, 100}, {50, 50}, {0, 0}, {0, 0}}}, 1},  // right is out
      {{{{100, 319}, {-1, 0}, {50, 168}, {0, 0}}}, 2},  // bottom is out
      {{{{-5, -5}, {-5, 0}, {203, 10}, {202, 168}}}, 3},
      {{{{-5, -5}, {-5, 0}, {203, 10}, {202, 169}}}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ViewHoldingPointer(rects, c.pointer), c.view);
}

// ---- Frame all ----

// An object that is nothing but its box.
class BoxObject final : public Sph {
 public:
  // Fixes the box by its two corners, so a case can state the exact extents without a shape or a
  // transformation behind them.
  BoxObject(VECTEUR lo, VECTEUR hi) : box_(lo, hi) {}
  // Both flags are ignored, which makes the box the same for framing a selection and for framing
  // the whole scene. Equal corners include one point twice and give extents of 0.
  void IncludeObjectInBox(TBoundingBox& b, bool, bool) override {
    b.Include(box_.GetMin());
    b.Include(box_.GetMax());
  }

 private:
  TBoundingBox box_;
};

TEST(FrameViews, FitsTheBoxIntoTheThreeViews) {
  struct Case {
    const char* name;
    std::vector<std::pair<VECTEUR, VECTEUR>> boxes;
    std::vector<int> selected;  // indices into boxes; empty frames them all
    std::array<TRect, 3> rects;
  };
  // Only right and bottom enter the zoom, here 303 and 219. The combined box of the first case is
  // 200 by 10 by 3, so 303 / 200 = 1.515 is the smallest ratio.
  const std::array<TRect, 3> even = {TRect{3, 19, 303, 219}, TRect{3, 19, 303, 219}, TRect{3, 19, 303, 219}};
  // A different rectangle for each view shows which axis met which side. The small selected box is
  // 2 by 1 by 2.5, and the side view's 119 / 2.5 = 47.6 decides.
  const std::array<TRect, 3> uneven = {TRect{3, 19, 403, 219}, TRect{3, 19, 253, 419}, TRect{3, 19, 153, 119}};
  const Case cases[] = {
      {"all, long in x and flat in z", {{{-100, -5, 0}, {100, 5, 2}}, {{40, 0, -1}, {60, 3, 1}}}, {}, even},
      {"one small selected", {{{-100, -5, 0}, {100, 5, 2}}, {{40, 1, -1}, {42, 2, 1.5}}}, {1}, uneven},
      {"tall", {{{0, 0, 0}, {1, 2, 300}}}, {}, uneven},
      {"flat in z", {{{-10, -20, 5}, {10, 20, 5}}}, {}, uneven},
      {"a point", {{{7, 8, 9}, {7, 8, 9}}}, {}, even},
      {"nothing", {}, {}, even},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingDocument document;
    // Start values unlike any result in the table, so a zoom or centre that should stay can be
    // told from one that was computed.
    document.Scene.viewScale = 2.5f;
    document.Scene.viewOffset = {1, 2, 3};
    std::vector<BasicObject*> objects;
    for (const auto& [lo, hi] : c.boxes) {
      objects.push_back(new BoxObject(lo, hi));
      document.AddObject(objects.back(), -1, 0);
    }
    for (int i : c.selected) document.SetObjectSelected(objects[static_cast<std::size_t>(i)], true);
    // Cleared after the scene is built, so that the flag found below comes from framing and not
    // from adding the objects.
    document.Scene.modified = 0;
    FrameViews(document, c.rects);
    EXPECT_EQ(document.redraws, 1);
    EXPECT_EQ(document.Scene.modified, 1);

    // The expected box is gathered again from the selected objects or from all of them, by the
    // same choice the command makes.
    TBoundingBox box;
    if (c.selected.empty())
      for (BasicObject* o : objects) o->IncludeObjectInBox(box, true, true);
    else
      for (int i : c.selected) objects[static_cast<std::size_t>(i)]->IncludeObjectInBox(box, true, true);
    // With no objects the box is empty, so both zoom and centre keep their start values, though
    // the redraw and the modified flag still happen.
    if (objects.empty()) {
      EXPECT_EQ(document.Scene.viewScale, 2.5f);
      EXPECT_EQ(document.Scene.viewOffset, (VECTEUR{1, 2, 3}));
      continue;
    }
    const VECTEUR lo = box.GetMin(), hi = box.GetMax();
    // For the small selected box, 40 to 42, 1 to 2 and -1 to 1.5, the centre comes out as (-41,
    // 1.5, 0.25).
    EXPECT_EQ(document.Scene.viewOffset, (VECTEUR{-(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2}));
    // Each view shows the box within its right and bottom, and one ratio is met exactly.
    const double e[3] = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    const int axes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    const double s = document.Scene.viewScale;
    bool filled = false, anyExtent = false;
    for (int v = 0; v < 3; ++v) {
      const double size[2] = {static_cast<double>(c.rects[v].right), static_cast<double>(c.rects[v].bottom)};
      for (int k = 0; k < 2; ++k) {
        const double extent = e[axes[v][k]];
        // A flat axis sets no limit. The box flat in z has extents 20, 40 and 0, and the side
        // view's 153 / 40 = 3.825 decides its zoom.
        if (extent <= 0) continue;
        anyExtent = true;
        // The zoom is stored as a float and may be rounded up a little, hence the margin of one
        // millionth.
        EXPECT_LE(extent * s, size[k] * (1 + 1e-6));
        // At least one axis must fill its rectangle; a zoom that is merely small enough would pass
        // the line above.
        filled = filled || std::fabs(extent * s - size[k]) <= size[k] * 1e-6;
      }
    }
    if (anyExtent) {
      // A box with some extent must meet one ratio exactly. The single point has none, so it takes
      // the other branch and keeps 2.5.
      EXPECT_TRUE(filled) << s;
    } else {
      EXPECT_EQ(document.Scene.viewScale, 2.5f) << "no extent: the zoom stays";
    }
    EXPECT_TRUE(std::isfinite(document.Scene.viewScale));
    EXPECT_GT(document.Scene.viewScale, 0);
  }
}

// ---- Drop ----

// The terrain's plane: altitude 500 + 3 i + 2 j at grid point (i, j) of a
// 64 x 64 terrain left where it was made, grid point i at x = i - 32.
constexpr int kTerrainSize = 64;
double TerrainPlaneZ(double x, double y) {
  // At the origin i and j are both 32, so the altitude is 500 + 96 + 64 = 660 before scaling. The
  // heights form a plane, so the formula also holds between grid points.
  return Terrain::kAltitudeScale * (500 + 3 * (x + kTerrainSize / 2) + 2 * (y + kTerrainSize / 2));
}

BasicObject* TiltedTerrain() {
  // The raw pointer is released because the document's AddObject takes one.
  return MakeTerrain(kTerrainSize, kTerrainSize, [](int i, int j) { return 500 + 3 * i + 2 * j; }).release();
}

double BoxBottom(BasicObject* o) {
  // Uses the same box flags as the command, so this is the height from which the search for a
  // surface starts.
  TBoundingBox box;
  o->IncludeObjectInBox(box, false, true);
  return box.GetMin().z;
}

TEST(DropSelected, RestsOnTheSurfaceBelowTheCentre) {
  // Each case puts one ground into layer 1 and the movers into layer 0, so the status given for
  // the ground's layer does not touch the movers.
  struct Mover {
    const char* kind;  // "cube", "plant", "sphere"
    VECTEUR at;
    double expectedZ;  // of the box bottom (of the centre for a plant); NaN: stays
  };
  struct Case {
    const char* name;
    const char* ground;  // "terrain", "plane", "beside", "light", "camera"
    int groundLayerStatus;
    std::vector<Mover> movers;
    int missed;
  };
  // NaN marks a mover that must not move. It never equals itself, so the check below asks for it
  // with isnan.
  const double stays = std::nan("");
  const Case cases[] = {
      {"a cube over the terrain", "terrain", 2, {{"cube", {3.3, -4.1, 100}, TerrainPlaneZ(3.3, -4.1) - 0.005}}, 0},
      {"over an infinite plane", "plane", 2, {{"cube", {12, 40, 30}, -0.005}}, 0},
      {"a plant from its centre", "terrain", 2, {{"plant", {-7.5, 2.25, 90}, TerrainPlaneZ(-7.5, 2.25) - 0.005}}, 0},
      {"two stacked pass through each other", "terrain", 2,
       {{"cube", {1, 1, 80}, TerrainPlaneZ(1, 1) - 0.005}, {"cube", {1.5, 1, 120}, TerrainPlaneZ(1.5, 1) - 0.005}}, 0},
      {"a hidden layer is no surface", "terrain", 0, {{"cube", {0, 0, 100}, stays}}, 1},
      {"a locked layer is", "terrain", 1, {{"cube", {0, 0, 100}, TerrainPlaneZ(0, 0) - 0.005}}, 0},
      {"a surface beside the vertical", "beside", 2, {{"sphere", {0, 0, 50}, stays}}, 1},
      {"a light below is no surface", "light", 2, {{"cube", {0, 0, 50}, stays}}, 1},
      {"nor is the camera", "camera", 2, {{"cube", {0, 0, 50}, stays}}, 1},
      {"one of three over nothing", "terrain", 2,
       {{"cube", {-10, -10, 100}, TerrainPlaneZ(-10, -10) - 0.005},
        {"cube", {500, 500, 100}, stays},
        {"sphere", {20, 10, 100}, TerrainPlaneZ(20, 10) - 0.005}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingDocument document;
    const std::string ground = c.ground;
    if (ground == "terrain") {
      document.AddObject(TiltedTerrain(), -1, 1);
    } else if (ground == "plane") {
      // The unmoved plane lies at z = 0. A cube centred at 30 has its bottom at 29, falls 29.005
      // and ends at -0.005.
      document.AddObject(new InfinitePlane(0), -1, 1);
    } else if (ground == "light" || ground == "camera") {
      BasicObject* below = ground == "light" ? static_cast<BasicObject*>(new TPointLight()) : new TCamera();
      // Enlarged and placed right below the mover, so that the search passes through it and a miss
      // comes from its kind, not from its position.
      below->Scale(20, 20, 20, nullptr, false);
      below->MoveTo(0, 0, 10, nullptr);
      document.AddObject(below, -1, 1);
    } else if (ground == "beside") {
      // A wide flat cube under the sphere's box but not under its centre.
      auto* slab = new TCube(0);
      slab->Scale(10, 10, 0.5f, nullptr, false);
      // Scaled by 10 and centred at 10.5, the slab reaches from 0.5 to 20.5 in x. The sphere's box
      // ends at 1 and overlaps it, but the search line at x = 0 passes by.
      slab->MoveTo(10.5f, 0, 0, nullptr);
      document.AddObject(slab, -1, 1);
    }
    // Set after the ground is in place: 0 hides the layer, 1 locks it and 2 is the ordinary case.
    // Only 0 keeps the ground from being found.
    document.Scene.SetLayerStatus(1, c.groundLayerStatus);
    std::vector<BasicObject*> movers;
    for (const Mover& m : c.movers) {
      const std::string kind = m.kind;
      BasicObject* o = kind == "cube" ? static_cast<BasicObject*>(new TCube(0))
                                      : kind == "plant" ? static_cast<BasicObject*>(new TPlant()) : new Sph(0);
      o->MoveTo(static_cast<float>(m.at.x), static_cast<float>(m.at.y), static_cast<float>(m.at.z), nullptr);
      document.AddObject(o, -1, 0);
      movers.push_back(o);
    }
    SelectInOrder(document, movers);
    std::vector<double> before, xBefore;
    for (BasicObject* o : movers) {
      // The size of the vector being filled is the index of the current mover. A plant is measured
      // at its centre and the others at the bottom of their box, as in the command.
      before.push_back(std::string(c.movers[before.size()].kind) == "plant" ? o->GetCenter().z : BoxBottom(o));
      xBefore.push_back(o->GetCenter().x);
    }
    ScriptedAnswerer answers;
    // However many movers find nothing, a single answer is scripted, because the command reports
    // them together.
    if (c.missed) answers.ExpectBox(kIdOk);
    EXPECT_EQ(DropSelected(document), c.missed);
    ASSERT_EQ(answers.Boxes().size(), c.missed ? 1u : 0u) << "one message at most";
    if (c.missed) {
      EXPECT_EQ(answers.Boxes()[0].text, "Nothing to drop object(s) onto!");
      EXPECT_EQ(answers.Boxes()[0].flags & kMbIconMask, unsigned{kMbIconWarning});
    }
    // The snapshot is taken before the search, so it exists even where nothing could be dropped.
    EXPECT_TRUE(document.UndoAvailable);
    for (std::size_t i = 0; i < movers.size(); ++i) {
      SCOPED_TRACE(i);
      const bool plant = std::string(c.movers[i].kind) == "plant";
      const double z = plant ? movers[i]->GetCenter().z : BoxBottom(movers[i]);
      if (std::isnan(c.movers[i].expectedZ)) {
        // Exact equality, since a mover that finds no surface is skipped and not moved by zero or
        // by the resting offset.
        EXPECT_EQ(z, before[i]);
      } else {
        // The tolerance is below the resting offset of 0.005, so a drop that stopped right on the
        // surface would fail.
        EXPECT_NEAR(z, c.movers[i].expectedZ, 2e-3);
        EXPECT_EQ(movers[i]->GetCenter().x, xBefore[i]) << "straight down";
      }
    }
  }
}

// With a group and one of its members both selected, the member must move once along with the
// group and not a second time by itself.
TEST(DropSelected, AMemberOfASelectedAggregateDropsWithIt) {
  CountingDocument document;
  document.AddObject(TiltedTerrain(), -1, 1);
  BasicObject* inner = SphereAt(0, 0, 100);
  // Set off from the first sphere in x and z, so the group's centre and bottom differ from a
  // member's: the centre is at (2, 0, 101.5) and the bottom at 99.
  BasicObject* other = SphereAt(4, 0, 103);
  ObjectsList members = ListOf({inner, other});
  auto* group = new Group(&members);
  document.AddObject(group, -1, 0);
  // Select by can leave both selected.
  SelectInOrder(document, {group, inner});
  // The group drops from its box's bottom below its own centre.
  const VECTEUR centre = group->GetCenter();
  // Taken before the drop, together with the heights below, because the expected distance is
  // measured from the old position.
  const double bottom = BoxBottom(group);
  const double innerZ = inner->GetCenter().z, otherZ = other->GetCenter().z;
  EXPECT_EQ(DropSelected(document), 0);
  // The whole group moves by the distance from its old bottom to the plane below its centre, plus
  // the resting offset. Both members must show this same distance, although they stand above
  // different heights of the terrain.
  const double moved = bottom - (TerrainPlaneZ(centre.x, centre.y) - 0.005);
  EXPECT_NEAR(innerZ - inner->GetCenter().z, moved, 2e-3) << "once, with its group";
  EXPECT_NEAR(otherZ - other->GetCenter().z, moved, 2e-3);
}

}  // namespace
