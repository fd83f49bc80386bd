#pragma once
// The editors' stored versions: beside the edited thing (a function, a
// material) and its main preview, up to four trials shown as thumbnails.
// Store keeps a copy of the thing (the oldest goes when four are kept); a
// double click on a thumbnail, or its "Restore this version", brings that
// copy back. One picture at a time is outlined: the version last stored or
// restored, the main preview at first.
//
// Picture is the thing's preview control: made on a dialog control as
// Picture(Thing*, id, title, parent, trial value), with SetFonction-like
// SetThing, CopyFrom, PictureDib, PaintPreview, StartPreview and
// SetHighlight. The subclass lays out the placeholders of the five ids and
// the Store button (10349) before this base's SetupWindow.
#include <array>
#include <memory>

#include "app/editors/functions/trial_host.h"
#include "app/platform/dialog_kor.h"
#include "app/platform/window.h"

template <class Picture, class Thing>
class MultiplesEssais : public TDialogKorAModal, public TrialHost {
 public:
  static constexpr int kTrials = 4;
  static constexpr int kIdStore = 10349;
  static constexpr int kMainTrialValue = 2, kThumbnailTrialValue = 1;

  MultiplesEssais(TWindow* parent, Thing* edited, int mainId, std::array<int, kTrials> thumbnailIds,
                  const char* resourceName, int helpContext)
      : TDialogKorAModal(parent, resourceName, helpContext), edited_(edited), mainId_(mainId),
        thumbnailIds_(thumbnailIds) {}

  Thing* Edited() const { return edited_; }
  int TrialCount() const { return count_; }
  const Thing& Trial(int k) const { return trials_[k - 1]; }
  Thing& Trial(int k) { return trials_[k - 1]; }
  Picture* MainPicture() const { return main_; }
  Picture* Thumbnail(int k) const { return thumbnails_[k - 1]; }
  bool StoreEnabled() const { return storeEnabled_; }

  // After a restore: every control of the editor shows the restored state.
  virtual void RefreshAll() {}
  // At the end of a restore (the editor tells its holder).
  virtual void Restored() {}

  void Store() {
    if (!storeEnabled_) return;
    if (edited_->previewRows == -1) edited_->previewRows = 0;
    if (count_ == kTrials) {
      for (int k = 1; k < kTrials; ++k) {
        trials_[k - 1] = trials_[k];
        thumbnails_[k - 1]->CopyFrom(*thumbnails_[k]);
        thumbnails_[k - 1]->SetThing(&trials_[k - 1]);
        thumbnails_[k - 1]->PaintPreview();
        thumbnails_[k - 1]->StartPreview();
      }
    } else {
      ++count_;
    }
    Thing& stored = trials_[count_ - 1];
    stored = *edited_;
    Picture* thumbnail = thumbnails_[count_ - 1];
    thumbnail->SetThing(&stored);
    thumbnail->setEnabled(true);
    ClearHighlights();
    thumbnail->SetHighlight(true);
    TakeStoredPicture(*thumbnail);
    SetStoreEnabled(edited_->previewRows != 0);
  }

  void RestoreTrial(int k) {
    if (k < 1 || k > count_) return;
    *edited_ = trials_[k - 1];
    RefreshAll();
    ClearHighlights();
    thumbnails_[k - 1]->SetHighlight(true);
    TakeRestoredPicture(*thumbnails_[k - 1]);
    SetStoreEnabled(false);
    Restored();
  }
  void RestoreVersion(int trial) override { RestoreTrial(trial); }

  void ClearHighlights() {
    main_->SetHighlight(false);
    for (Picture* thumbnail : thumbnails_) thumbnail->SetHighlight(false);
    SetStoreEnabled(true);
  }

  void EvCommand(int id, int code, QWidget* control) override {
    if (id == kIdStore && code == kBnClicked) {
      Store();
      return;
    }
    for (int k = 1; k <= kTrials; ++k) {
      if (id == thumbnailIds_[k - 1] && code == kNotifyChanged && control == thumbnails_[k - 1]) {
        RestoreTrial(k);
        return;
      }
    }
    TDialogKorAModal::EvCommand(id, code, control);
  }

 protected:
  void SetupWindow() override {
    TDialogKorAModal::SetupWindow();
    main_ = new Picture(edited_, mainId_, nullptr, this, kMainTrialValue);
    for (int k = 1; k <= kTrials; ++k) {
      thumbnails_[k - 1] = new Picture(k <= count_ ? &trials_[k - 1] : nullptr, thumbnailIds_[k - 1], nullptr, this,
                                      kThumbnailTrialValue);
      if (k > count_) thumbnails_[k - 1]->ClearToGrey();
      thumbnails_[k - 1]->PaintPreview();
      thumbnails_[k - 1]->setEnabled(k <= count_);
    }
    main_->PaintPreview();
    main_->SetHighlight(true);
    SetStoreEnabled(false);
  }

  // A stored version's thumbnail: the main preview's picture when that one
  // is complete, else its own render.
  virtual void TakeStoredPicture(Picture& thumbnail) {
    if (edited_->previewRows == 0) {
      thumbnail.PictureDib() = main_->PictureDib();
      thumbnail.PaintPreview();
    }
    thumbnail.StartPreview();
  }
  // A restored version shows in the main preview as its thumbnail does.
  virtual void TakeRestoredPicture(Picture& thumbnail) {
    main_->PictureDib() = thumbnail.PictureDib();
    main_->PaintPreview();
  }

  // Another thing to edit (the holder's was replaced): the trials are
  // forgotten, their thumbnails grey.
  void SetEdited(Thing* edited) {
    edited_ = edited;
    count_ = 0;
    if (main_) main_->SetThing(edited);
    for (Picture* thumbnail : thumbnails_) {
      if (!thumbnail) continue;
      thumbnail->SetThing(nullptr);
      thumbnail->ClearToGrey();
      thumbnail->PaintPreview();
      thumbnail->setEnabled(false);
    }
  }

  // Another edited thing, the trials kept (a material editor re-pointed);
  // the main preview, when the window exists, shows it.
  void RepointEdited(Thing* thing) {
    edited_ = thing;
    if (main_ && HasWindow()) main_->SetThing(thing);
  }

  void SetStoreEnabled(bool enabled) {
    storeEnabled_ = enabled;
    if (QWidget* store = Control(kIdStore)) store->setEnabled(enabled);
  }

 private:
  Thing* edited_;
  int mainId_;
  std::array<int, kTrials> thumbnailIds_;
  std::array<Thing, kTrials> trials_;
  int count_ = 0;
  Picture* main_ = nullptr;
  std::array<Picture*, kTrials> thumbnails_{};
  bool storeEnabled_ = false;
};
