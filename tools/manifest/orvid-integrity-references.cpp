// orvid-integrity-references OUT.h [MANIFEST]: writes the application's reference digests, read
// from the lesson server's manifest by the one manifest reader, as a C++ header. Run by the
// build; a manifest it cannot read fails the build, one that names no lesson file of the
// catalogue is warned about.
#include "lessons/LessonManifest.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

std::string literal(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '_' || c == '.' || c == '-') {
            out += static_cast<char>(c);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\%03o", c);
            out += esc;
        }
    }
    return out + "\"";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: orvid-integrity-references OUT.h [MANIFEST]\n";
        return 2;
    }
    orvid::LessonManifest manifest;
    if (argc == 3) {
        std::ifstream in(argv[2], std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        auto parsed = in ? orvid::LessonManifest::parse(text.str(), error) : std::nullopt;
        if (!parsed) {
            std::cerr << "error: cannot read the integrity manifest " << argv[2]
                      << (error.empty() ? "" : ": " + error) << "\n";
            return 1;
        }
        manifest = std::move(*parsed);
        if (manifest.catalogueFiles() == 0) {
            std::cerr << "warning: the integrity manifest " << argv[2]
                      << " names no lesson file of the catalogue: no stored lesson will pass its "
                         "check\n";
        }
    }
    std::ostringstream out;
    out << "// Generated from the integrity manifest by orvid-integrity-references. Do not edit.\n"
           "#pragma once\n\n#include <string_view>\n#include <utility>\n\n"
           "namespace orvid::defaults {\n\n"
           "// Reference SHA-256 digests of the lesson files: {file name, lower-case hex digest}.\n"
           "inline constexpr std::pair<std::string_view, std::string_view> "
           "lessonIntegrityReferences[] = {\n";
    for (const auto& [name, digest] : manifest.references) {
        out << "    {" << literal(name) << ", \"" << digest << "\"},\n";
    }
    out << "    {\"\", \"\"},\n};\n\n} // namespace orvid::defaults\n";
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << out.str();
    return file.good() ? 0 : 1;
}
