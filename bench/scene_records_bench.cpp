// The memory stream written in 64 KB pieces up to 1, 10 and 50 MB (the time
// per byte should stay flat: the block grows geometrically beneath its
// 16 KB capacity steps), and a mesh of 1M triangles written to and read from
// its record.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/scene/data_stream.h"
#include "app/scene/object_records.h"
#include "engine/foundation/memory_block.h"
#include "engine/geometry/mesh.h"
#include "engine/test_support/mesh_test_support.h"

namespace {

void BM_MemoryStreamWrite(benchmark::State& state) {
  const std::int64_t total = state.range(0) << 20;
  const std::vector<std::uint8_t> piece(65536, 0x5a);
  for (auto _ : state) {
    TDataStream stream;
    stream.CreateMemory();
    for (std::int64_t done = 0; done < total; done += static_cast<std::int64_t>(piece.size()))
      if (stream.Write(piece.data(), static_cast<std::int32_t>(piece.size())) < 0) state.SkipWithError("write");
    std::unique_ptr<MemoryBlock> block = stream.TakeBlock();
    benchmark::DoNotOptimize(block.get());
  }
  state.SetBytesProcessed(state.iterations() * total);
}
BENCHMARK(BM_MemoryStreamWrite)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

// A sphere mesh of about a million triangles (4 r (r - 1) for r rings).
TMesh& MillionTriangles() {
  static std::unique_ptr<TMesh> mesh;
  if (!mesh) {
    mesh = std::make_unique<TMesh>();
    MakeSphereMesh(*mesh, 500, 1000, 10);
  }
  return *mesh;
}

std::unique_ptr<MemoryBlock> MeshRecord(TMesh& mesh, std::int32_t& length) {
  TDataStream stream;
  stream.CreateMemory();
  if (!WriteObjectRecord(stream, &mesh, false, 25)) return nullptr;
  length = stream.GetPosition();
  return stream.TakeBlock();
}

void BM_MeshRecordWrite(benchmark::State& state) {
  TMesh& mesh = MillionTriangles();
  std::int32_t length = 0;
  for (auto _ : state) {
    std::unique_ptr<MemoryBlock> block = MeshRecord(mesh, length);
    if (!block) state.SkipWithError("write");
    benchmark::DoNotOptimize(block.get());
  }
  state.counters["triangles"] = static_cast<double>(mesh.face3Count);
  state.SetBytesProcessed(state.iterations() * length);
}
BENCHMARK(BM_MeshRecordWrite)->Unit(benchmark::kMillisecond);

void BM_MeshRecordRead(benchmark::State& state) {
  TMesh& mesh = MillionTriangles();
  std::int32_t length = 0;
  std::unique_ptr<MemoryBlock> block = MeshRecord(mesh, length);
  if (!block) {
    state.SkipWithError("write");
    return;
  }
  for (auto _ : state) {
    TDataStream stream;
    stream.AttachMemory(block.get());
    std::unique_ptr<BasicObject> back;
    if (!ReadObjectRecord(stream, back, false, 25)) state.SkipWithError("read");
    benchmark::DoNotOptimize(back.get());
  }
  state.SetBytesProcessed(state.iterations() * length);
}
BENCHMARK(BM_MeshRecordRead)->Unit(benchmark::kMillisecond);

}  // namespace
