#include "app/scene/colour_map_codec.h"
#include "app/scene/filter_codec.h"
#include "app/scene/function_codec.h"
#include "app/shell/settings_file.h"

// The settings file's element bodies are those of the scene files.
const SettingsCodecs& ProgramSettingsCodecs() {
  static const SettingsCodecs codecs = [] {
    SettingsCodecs c;
    c.writeOptions = [](TDataStream& s, const Options& o) { return WriteColorMapPair(o, s); };
    c.readOptions = [](TDataStream& s, Options& o) { return ReadColorMapPair(o, s); };
    c.writeColourMap = [](TDataStream& s, const TableDeCouleurs& m) { return WriteColorMap(m, s); };
    c.readColourMap = [](TDataStream& s, TableDeCouleurs& m) { return ReadColorMap(m, s); };
    c.writeFilter = [](TDataStream& s, const FiltreNumerique& f) { return WriteFilter(f, s); };
    c.readFilter = [](TDataStream& s, FiltreNumerique& f) { return ReadFilter(f, s); };
    // The writer makes picture layers' paths relative in place: it works on a copy.
    c.writeFunction = [](TDataStream& s, const Fonction3D& f) {
      Fonction3D copy(f);
      return WriteFunction(copy, s);
    };
    c.readFunction = [](TDataStream& s, Fonction3D& f) { return ReadFunction(f, s); };
    return c;
  }();
  return codecs;
}
