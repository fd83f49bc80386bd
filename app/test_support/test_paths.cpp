/*
 * Finds the build tree from the running executable's path and the checkout from a text file in
 * that tree. Both are looked up on first use and kept for the life of the process. The source
 * lookup calls BuildRoot(), so that dependency must stay one-way.
 */
#include "app/test_support/test_paths.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>

namespace {

std::string Parent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

std::string FindBuildRoot() {
  char exe[PATH_MAX];
  // readlink adds no terminator, so one byte is kept back for it.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return ".";
  exe[n] = '\0';
  // For /b/bin/t the inner call gives /b/bin and the outer one /b.
  return Parent(Parent(exe));  // <build>/bin/<test>
}

// The build tree names its checkout in a file of its own (cmake/KorTargets.cmake).
std::string FindSourceRoot() {
  std::ifstream in(BuildRoot() + "/kor_source_root");
  std::string root;
  if (!std::getline(in, root) || root.empty()) {
    std::fprintf(stderr, "test paths: %s/kor_source_root names no checkout\n", BuildRoot().c_str());
    return ".";
  }
  return root;
}

}  // namespace

const std::string& BuildRoot() {
  static const std::string root = FindBuildRoot();
  return root;
}

const std::string& SourceRoot() {
  static const std::string root = FindSourceRoot();
  return root;
}
