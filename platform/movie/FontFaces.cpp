#include "platform/movie/FontFaces.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include <map>
#include <mutex>
#include FT_FREETYPE_H

#ifndef ORVID_FONT_DIR
#define ORVID_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace orvid::movie {

// FreeType must outlive every face Cairo still holds, so neither is ever closed.
cairo_font_face_t* fontFace(const std::string& file) {
    static std::mutex mutex;
    static FT_Library library = nullptr;
    static std::map<std::string, cairo_font_face_t*> faces;
    std::lock_guard lock(mutex);
    if (auto it = faces.find(file); it != faces.end()) {
        return it->second;
    }
    cairo_font_face_t* face = nullptr;
    if (library || FT_Init_FreeType(&library) == 0) {
        FT_Face ft = nullptr;
        if (FT_New_Face(library, file.c_str(), 0, &ft) == 0) {
            face = cairo_ft_font_face_create_for_ft_face(ft, 0);
        }
    }
    // A missing font is remembered too, so it is not looked for again every frame.
    faces[file] = face;
    return face;
}

std::string fontDir() {
    return ORVID_FONT_DIR;
}

} // namespace orvid::movie
