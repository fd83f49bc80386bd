#pragma once
// The owner of trial pictures (the editors' stored versions): a picture's
// "Restore this version" brings back the version it shows.
class TrialHost {
 public:
  virtual ~TrialHost();
  // trial 1..4.
  virtual void RestoreVersion(int trial) = 0;
};
