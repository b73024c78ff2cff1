#pragma once

#include <string>

using cairo_font_face_t = struct _cairo_font_face;

namespace orvid::movie {

/// The Cairo face of a font file, opened with FreeType once per file for the whole process and
/// never closed (Cairo keeps faces in caches of its own); null when the file does not open.
/// Any thread may call it.
[[nodiscard]] cairo_font_face_t* fontFace(const std::string& file);

/// The folder of the DejaVu fonts this program was built with.
[[nodiscard]] std::string fontDir();

} // namespace orvid::movie
