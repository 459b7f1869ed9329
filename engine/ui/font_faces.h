#pragma once
// Finds the UI font's files through fontconfig: DejaVu Sans by name, else the best sans-serif face
// fontconfig knows. Only scalable TrueType or CFF faces count, the kinds the atlas baker reads.
#include <optional>
#include <string>

namespace engine {

struct FontFace {
  std::string path;
  int index = 0;  // the face inside a collection file
  std::string family;
};

struct FontFaces {
  FontFace regular;
  FontFace bold;  // the regular face again when the family has no bold
};

std::optional<FontFaces> find_ui_font_faces();

}  // namespace engine
