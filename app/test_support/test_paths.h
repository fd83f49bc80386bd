#pragma once
// Where the tests find the checkout and the build tree. They are read when
// the tests run, not compiled in, so that test code compiles the same in
// every clone and the compiler cache of one clone serves another.
#include <string>

// The checkout the build tree was configured from.
const std::string& SourceRoot();
// The build tree: the folder above the running test binary's bin/.
const std::string& BuildRoot();

// A path under either, given from its root ("fuzz/corpus", "bin/kor2").
inline std::string SourcePath(const std::string& relative) { return SourceRoot() + "/" + relative; }
inline std::string BuildPath(const std::string& relative) { return BuildRoot() + "/" + relative; }
