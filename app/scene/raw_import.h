#pragma once
// Import of raw triangle files: text, a sequence of objects, each perhaps
// opened by its name (a word that is not a number), then triangles of nine
// numbers. A vertex p q r of the file is (p, r, q) in the scene: the file's
// second number is the height.
//
// Tokens are separated by white space of any kind; a token that reads whole
// as a number (after an optional '+') is one, any other is a word whose
// first 23 characters name the object it opens. Triangles before the first
// name join the first named object.
#include <memory>
#include <string>

class BasicObject;

// result: one mesh named after the file when the file names no object,
// else a group of the named meshes, its box and centre on them (meshes
// without triangles are dropped).
// False, result untouched and nothing left behind, when the file cannot be
// read, holds no triangle, ends inside a triangle, holds a number that is
// not finite, or Escape is down after a triangle. Shows the progress box
// "Importing Raw object" over the file's length.
bool ImportRawObject(std::unique_ptr<BasicObject>& result, const std::string& path);
