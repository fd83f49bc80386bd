#pragma once
// A private X server (Xvfb) on a free display, for the length of a test or
// a test program: started at construction, stopped at destruction.
#include <string>
#include <sys/types.h>

class PrivateXServer {
 public:
  PrivateXServer();
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;
  // ":n" once the server accepts clients; empty when it did not start.
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};
