#include "engine/ui/font_faces.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string_view>

namespace engine {
namespace {

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

std::string string_of(FcPattern* p, const char* object) {
  FcChar8* value = nullptr;
  return FcPatternGetString(p, object, 0, &value) == FcResultMatch && value ? reinterpret_cast<char*>(value) : "";
}

bool readable(FcPattern* p) {
  FcBool scalable = FcFalse;
  if (FcPatternGetBool(p, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) return false;
  const std::string format = string_of(p, FC_FONTFORMAT);
  return format == "TrueType" || format == "CFF";
}

// The best readable face for `query` ("DejaVu Sans:bold"); with `family` set, only that family.
std::optional<FontFace> best_face(FcConfig* config, const char* query, std::string_view family) {
  Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(query)), &FcPatternDestroy);
  if (!pattern) return std::nullopt;
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> sorted(
      FcFontSort(config, pattern.get(), FcFalse, nullptr, &result), &FcFontSetDestroy);
  if (!sorted) return std::nullopt;
  for (int i = 0; i < sorted->nfont; ++i) {
    FcPattern* font = sorted->fonts[i];
    const std::string name = string_of(font, FC_FAMILY);
    if (!readable(font) || (!family.empty() && name != family)) continue;
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    const std::string path = string_of(font, FC_FILE);
    if (!path.empty()) return FontFace{path, index, name};
  }
  return std::nullopt;
}

}  // namespace

std::optional<FontFaces> find_ui_font_faces() {
  if (!FcInit()) return std::nullopt;
  FcConfig* config = FcConfigGetCurrent();
  std::optional<FontFace> regular = best_face(config, "DejaVu Sans", "DejaVu Sans");
  if (!regular) regular = best_face(config, "sans-serif", "");
  if (!regular) return std::nullopt;
  const std::string bold_query = regular->family + ":bold";
  std::optional<FontFace> bold = best_face(config, bold_query.c_str(), regular->family);
  // A family without a bold face gets the regular one back from the sort; either way it is usable.
  return FontFaces{*regular, bold ? *bold : *regular};
}

}  // namespace engine

// fontconfig keeps a few blocks of its configuration files unreachable for the life of the process;
// they are not ours, so leak checks (AddressSanitizer builds) leave them out. Other builds never
// call this.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
