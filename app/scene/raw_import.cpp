#include "app/scene/raw_import.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/platform/key_state.h"
#include "app/platform/progress.h"
#include "app/scene/object_records.h"
#include "app/scene/raw_mesh_builder.h"
#include "engine/foundation/paths.h"
#include "engine/geometry/group.h"
#include "engine/geometry/mesh.h"

namespace {

constexpr std::size_t kNameLength = 23;
// Triangles between two progress steps.
constexpr int kProgressStep = 1024;

class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}

  enum class Kind { End, Number, Word, Bad };
  struct Token {
    Kind kind = Kind::End;
    float value = 0;
    std::string_view text;
  };

  std::size_t Position() const { return at_; }
  void Seek(std::size_t at) { at_ = at; }

  Token Next() {
    while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
    if (at_ >= text_.size()) return {};
    const std::size_t start = at_;
    while (at_ < text_.size() && !IsSpace(text_[at_])) ++at_;
    Token token{Kind::Word, 0, text_.substr(start, at_ - start)};
    std::string_view digits = token.text;
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
    float value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (end == digits.data() + digits.size()) {
      if (error == std::errc::result_out_of_range || (error == std::errc() && !std::isfinite(value)))
        token.kind = Kind::Bad;
      else if (error == std::errc()) {
        token.kind = Kind::Number;
        token.value = value;
      }
    }
    return token;
  }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
  std::string_view text_;
  std::size_t at_ = 0;
};

enum class Vertex { Read, NotANumber, Bad };

// Three numbers as one vertex of the scene.
Vertex ReadVertex(Tokens& tokens, VECFLOAT& v) {
  float p[3];
  for (float& n : p) {
    const Tokens::Token t = tokens.Next();
    if (t.kind == Tokens::Kind::Bad) return Vertex::Bad;
    if (t.kind != Tokens::Kind::Number) return Vertex::NotANumber;
    n = t.value;
  }
  v = {p[0], p[2], p[1]};
  return Vertex::Read;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
  std::string real = path;
  ResolvePathCase(real);
  std::ifstream in(real, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

bool ImportRawObject(std::unique_ptr<BasicObject>& result, const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  TProgres progress(static_cast<float>(text.size()), "Importing Raw object");

  struct Named {
    std::string name;
    RawMeshBuilder triangles;
  };
  std::vector<Named> meshes(1);
  int namedObjects = 0;
  Tokens tokens(text);
  int sinceProgress = 0;
  for (;;) {
    const std::size_t objectStart = tokens.Position();
    progress.SetProgress(static_cast<float>(objectStart));
    PumpEvents();
    VECFLOAT first;
    const Vertex opening = ReadVertex(tokens, first);
    if (opening == Vertex::Bad) return false;
    tokens.Seek(objectStart);
    if (opening == Vertex::NotANumber) {
      const Tokens::Token word = tokens.Next();
      if (word.kind == Tokens::Kind::End) break;
      if (namedObjects > 0) meshes.emplace_back();
      meshes.back().name = std::string(word.text.substr(0, kNameLength));
      ++namedObjects;
    }
    for (;;) {
      const std::size_t triangleStart = tokens.Position();
      VECFLOAT v[3];
      const Vertex a = ReadVertex(tokens, v[0]);
      if (a == Vertex::Bad) return false;
      if (a == Vertex::NotANumber) {
        tokens.Seek(triangleStart);
        break;
      }
      if (ReadVertex(tokens, v[1]) != Vertex::Read || ReadVertex(tokens, v[2]) != Vertex::Read) return false;
      meshes.back().triangles.Add(v[0], v[1], v[2]);
      if (IsKeyDown(Key::Escape)) return false;
      if (++sinceProgress == kProgressStep) {
        sinceProgress = 0;
        progress.SetProgress(static_cast<float>(tokens.Position()));
        PumpEvents();
      }
    }
  }

  std::vector<std::unique_ptr<TMesh>> built;
  for (Named& named : meshes) {
    if (named.triangles.Empty()) continue;
    auto mesh = std::make_unique<TMesh>(0);
    if (!named.triangles.Fill(*mesh)) return false;
    if (namedObjects > 0)
      mesh->SetName(named.name.c_str());
    else
      ObjectNameFromPath(*mesh, path.c_str());
    built.push_back(std::move(mesh));
  }
  if (built.empty()) return false;
  if (namedObjects == 0) {
    result = std::move(built.front());
    return true;
  }
  auto group = std::make_unique<Group>();
  // Add keeps the group's box and centre on its children and parents them.
  for (std::unique_ptr<TMesh>& mesh : built) group->Add(mesh.release(), kAppend);
  result = std::move(group);
  return true;
}
