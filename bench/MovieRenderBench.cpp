// One frame of a busy vector movie (a few thousand edges, gradients, a repeating bitmap and
// strokes) drawn by the movie renderer, beside the same paths filled and stroked by Cairo
// directly; and what showing a frame that did not change costs.
#include "platform/movie/MovieRenderer.h"
#include "platform/movie/ShapePaths.h"
#include "platform/services/LoadedMovie.h"
#include "platform/timeline/Painter.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cmath>

namespace {

using namespace orvid;
using namespace orvid::movie;

// In twips, 20 to a pixel. The background's corners, the random placements in busyMovie and the
// Cairo scale factors spell out 11000 and 8000 again, so a new stage size has to be changed there
// too.
constexpr swf::SwfRect kStage{0, 11000, 0, 8000}; // 550 x 400
constexpr int kShapes = 240;
constexpr int kPoints = 16; // edges a shape
// Shares one character table with the shapes, whose ids run from 1 to 241. With 999 or more
// shapes, 2 + i would reach 1000 and a shape would replace the bitmap.
constexpr std::uint16_t kBitmapId = 1000;

// shapeIds[d] is the character that display op d of the only frame places. BM_CairoDirect walks
// both lists by one index and relies on this.
struct Busy {
    swf::SwfContent content;
    std::vector<std::uint16_t> shapeIds; // in depth order
};

// A linear congruential step, modulo 2^32 through unsigned wrap-around. The low eight bits are
// dropped because in such a generator they repeat after short periods, which leaves a value of 24
// bits.
std::uint32_t nextRandom(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// Solid, linear and radial fills take turns with i. A solid fill draws one number from seed and a
// gradient three, so changing a fill changes every random shape and placement after it.
swf::FillStyle fillFor(int i, std::uint32_t& seed) {
    swf::FillStyle f;
    auto colour = [&] {
        const std::uint32_t c = nextRandom(seed);
        // Alpha comes out between 160 and 255, so most fills let what lies below show through and
        // have to be blended.
        return swf::Rgba{std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16),
                         std::uint8_t(160 + c % 96)};
    };
    switch (i % 3) {
    case 0:
        f.color = colour();
        break;
    case 1:
    case 2:
        f.kind = i % 3 == 1 ? swf::FillKind::LinearGradient : swf::FillKind::RadialGradient;
        // A gradient spans -16384 to 16384 in its own space, so 0.06 makes its half-width about
        // 983 twips, near the size of a star. BM_CairoDirect multiplies by the same 16384.
        f.matrix = {0.06, 0.02, -0.02, 0.06, 0, 0};
        f.gradient.stops = {{0, colour()}, {128, colour()}, {255, colour()}};
        break;
    }
    return f;
}

Busy busyMovie() {
    Busy b;
    // A fixed seed gives both renderers the same movie in every run, so their times can be
    // compared.
    std::uint32_t seed = 7;
    auto& frame = b.content.mainTimeline.frames.emplace_back();
    // A background of a repeating 64 x 64 bitmap.
    swf::Bitmap bitmap;
    // Only the size is set: the pixels come from checkerBitmap, which reads nothing else.
    bitmap.width = bitmap.height = 64;
    b.content.characters[kBitmapId] = bitmap;
    {
        swf::Shape bg;
        swf::FillStyle f;
        f.kind = swf::FillKind::RepeatingBitmap;
        f.bitmapId = kBitmapId;
        // One bitmap pixel covers 20 twips, which is one stage pixel. The Cairo side has the
        // inverse, 1/20, written in by hand.
        f.matrix = {20, 0, 0, 20, 0, 0};
        swf::ShapeStyleGroup g;
        g.fills.push_back(f);
        const std::int32_t x[] = {0, 11000, 11000, 0}, y[] = {0, 0, 8000, 8000};
        for (int k = 0; k < 4; ++k) {
            swf::ShapeEdge e;
            e.fromX = x[k];
            e.fromY = y[k];
            e.toX = x[(k + 1) % 4];
            e.toY = y[(k + 1) % 4];
            // Style numbers count from 1, so this means g.fills[0]; 0 stands for no style, as with
            // e.line below.
            e.fill1 = 1;
            g.edges.push_back(e);
        }
        bg.groups.push_back(g);
        b.content.characters[1] = bg;
        b.shapeIds.push_back(1);
    }
    for (int i = 0; i < kShapes; ++i) {
        swf::Shape s;
        swf::ShapeStyleGroup g;
        g.fills.push_back(fillFor(i, seed));
        // Every fourth shape is stroked, 60 in all. As 4 and 3 share no factor, the strokes fall
        // evenly on the three kinds of fill, 20 each. Width and colour are repeated as literals in
        // BM_CairoDirect and must stay equal.
        if (i % 4 == 0) {
            swf::LineStyle l;
            l.width = 40;
            l.color = {20, 20, 20, 255};
            g.lines.push_back(l);
        }
        // A wobbly star: curves and lines in turn around the origin.
        std::vector<std::pair<std::int32_t, std::int32_t>> pts;
        for (int k = 0; k < kPoints; ++k) {
            const double a = 2 * M_PI * k / kPoints;
            // Radii from 300 to 1199 twips, about 15 to 60 stage pixels before the placement
            // scales them.
            const double r = 300 + nextRandom(seed) % 900;
            pts.emplace_back(std::int32_t(std::cos(a) * r), std::int32_t(std::sin(a) * r));
        }
        for (int k = 0; k < kPoints; ++k) {
            swf::ShapeEdge e;
            e.fromX = pts[k].first;
            e.fromY = pts[k].second;
            e.toX = pts[(k + 1) % kPoints].first;
            e.toY = pts[(k + 1) % kPoints].second;
            e.curved = k % 2 == 0;
            // The control point is the edge's midpoint times 1.4, so a curve bulges away from the
            // origin: fromX 1000 and toX 400 have their middle at 700 and give 980.
            e.controlX = (e.fromX + e.toX) * 7 / 10;
            e.controlY = (e.fromY + e.toY) * 7 / 10;
            e.fill1 = 1;
            e.line = g.lines.empty() ? 0 : 1;
            g.edges.push_back(e);
        }
        s.groups.push_back(g);
        const auto id = static_cast<std::uint16_t>(2 + i);
        b.content.characters[id] = s;
        b.shapeIds.push_back(id);
    }
    for (std::size_t d = 0; d < b.shapeIds.size(); ++d) {
        swf::DisplayOp op;
        op.depth = static_cast<std::uint16_t>(d + 1);
        op.characterId = b.shapeIds[d];
        // The background keeps an empty matrix, which the Cairo side reads as the identity. It
        // comes first, at depth 1, beneath the stars.
        if (d > 0) {
            const double a = double(nextRandom(seed) % 628) / 100;
            const double s = 0.5 + double(nextRandom(seed) % 100) / 100;
            // A rotation with an even scale of 0.5 to 1.49, then a move of the star's centre to a
            // point on the stage. The braces matter: they fix evaluation from left to right, so x
            // is drawn from seed before y.
            op.matrix = swf::Matrix{s * std::cos(a),
                                    s * std::sin(a),
                                    -s * std::sin(a),
                                    s * std::cos(a),
                                    double(nextRandom(seed) % 11000),
                                    double(nextRandom(seed) % 8000)};
        }
        frame.ops.push_back(op);
    }
    return b;
}

// Stands in for bitmap decoding, in squares of 8 pixels: (8, 0) gives 1 and the lighter colour,
// (8, 8) gives 2 and the darker. Both are opaque, so premultiplied and plain alpha are the same,
// and rows have no padding.
std::optional<Image> checkerBitmap(const swf::Bitmap& b, std::size_t) {
    Image image;
    image.width = b.width;
    image.height = b.height;
    image.pixels.resize(std::size_t(b.width) * b.height);
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            image.pixels[std::size_t(y) * b.width + x] =
                ((x / 8 + y / 8) % 2) ? 0xFFE0E0F0 : 0xFFC0C8D0;
        }
    }
    return image;
}

std::pair<int, int> sizeOf(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

void BM_MovieRenderer(benchmark::State& state) {
    const auto [w, h] = sizeOf(state);
    Busy busy = busyMovie();
    MoviePlayer player(std::make_shared<const swf::SwfContent>(busy.content), 64u << 20, {},
                       checkerBitmap);
    player.start();
    MovieRenderer renderer(player, kStage, {255, 255, 255, 255});
    Image image;
    // Nothing here advances the player between passes, and image is kept from one pass to the
    // next.
    for (auto _ : state) {
        renderer.render(image, w, h);
        benchmark::DoNotOptimize(image.pixels.data());
    }
}

// The same paths, sources and strokes, issued to Cairo by hand.
void BM_CairoDirect(benchmark::State& state) {
    const auto [w, h] = sizeOf(state);
    Busy busy = busyMovie();
    const auto& frame = busy.content.mainTimeline.frames[0];
    // Built before the timed loop, so turning edges into paths is not part of Cairo's figure.
    // paths[i] belongs to shapeIds[i] and ops[i].
    std::vector<std::vector<GroupPaths>> paths;
    for (auto id : busy.shapeIds) {
        std::vector<GroupPaths> groups;
        for (const auto& g : std::get<swf::Shape>(busy.content.characters.at(id)).groups) {
            groups.push_back(groupPaths(g));
        }
        paths.push_back(std::move(groups));
    }
    Image bitmap = *checkerBitmap(std::get<swf::Bitmap>(busy.content.characters.at(kBitmapId)), 0);
    // Cairo uses these pixels in place, so bitmap must outlive the surface. The stride of 256 is
    // 64 pixels of 4 bytes.
    cairo_surface_t* bitmapSurface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(bitmap.pixels.data()), CAIRO_FORMAT_ARGB32, 64, 64, 256);
    std::vector<std::uint32_t> pixels(std::size_t(w) * h);
    // Each axis has its own scale, so 1280 x 720 stretches the picture: about 0.116 across and
    // 0.09 down.
    const double sx = w / 11000.0, sy = h / 8000.0;
    for (auto _ : state) {
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, w, h, w * 4);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (std::size_t i = 0; i < frame.ops.size(); ++i) {
            const swf::Matrix m = frame.ops[i].matrix.value_or(swf::Matrix{});
            cairo_matrix_t cm;
            // The shape's matrix applies first and the stage scale second, so sx multiplies a, c
            // and tx, which make up x, and sy multiplies b, d and ty.
            cairo_matrix_init(&cm, sx * m.a, sy * m.b, sx * m.c, sy * m.d, sx * m.tx, sy * m.ty);
            cairo_set_matrix(cr, &cm);
            const auto& shape = std::get<swf::Shape>(busy.content.characters.at(busy.shapeIds[i]));
            const auto& g = shape.groups[0];
            // Adds a path to Cairo's current one, with lx and ly holding the point where the last
            // segment ended.
            auto emit = [cr](const Path& p) {
                double lx = 0, ly = 0;
                for (const auto& s : p) {
                    if (s.kind == PathSegment::Move) {
                        cairo_move_to(cr, s.x, s.y);
                    } else if (s.kind == PathSegment::Line) {
                        cairo_line_to(cr, s.x, s.y);
                    } else if (s.kind == PathSegment::Curve) {
                        // Cairo has only cubic curves. A quadratic becomes the same curve when
                        // each cubic control lies two thirds of the way from an end to the
                        // quadratic's control: 0, 30, 60 gives controls 20 and 40.
                        cairo_curve_to(cr, lx + 2.0 / 3 * (s.cx - lx), ly + 2.0 / 3 * (s.cy - ly),
                                       s.x + 2.0 / 3 * (s.cx - s.x), s.y + 2.0 / 3 * (s.cy - s.y),
                                       s.x, s.y);
                    } else {
                        cairo_close_path(cr);
                        // Closing returns to the start of the subpath, so the point is asked of
                        // Cairo; the segment's own x and y are skipped.
                        cairo_get_current_point(cr, &lx, &ly);
                        continue;
                    }
                    lx = s.x;
                    ly = s.y;
                }
            };
            const swf::FillStyle& f = g.fills[0];
            cairo_pattern_t* pattern = nullptr;
            if (f.kind == swf::FillKind::Solid) {
                cairo_set_source_rgba(cr, f.color.r / 255.0, f.color.g / 255.0, f.color.b / 255.0,
                                      f.color.a / 255.0);
            } else if (f.kind == swf::FillKind::RepeatingBitmap) {
                pattern = cairo_pattern_create_for_surface(bitmapSurface);
                cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
                cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
                cairo_matrix_t pm;
                // A pattern's matrix leads from the shape's space to the pattern's, the reverse of
                // a fill matrix, hence 1/20 here and the inversion for gradients.
                cairo_matrix_init_scale(&pm, 1 / 20.0, 1 / 20.0);
                cairo_pattern_set_matrix(pattern, &pm);
            } else {
                pattern = f.kind == swf::FillKind::LinearGradient
                              ? cairo_pattern_create_linear(-1, 0, 1, 0)
                              : cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
                for (const auto& s : f.gradient.stops) {
                    cairo_pattern_add_color_stop_rgba(pattern, s.ratio / 255.0, s.color.r / 255.0,
                                                      s.color.g / 255.0, s.color.b / 255.0,
                                                      s.color.a / 255.0);
                }
                cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
                cairo_matrix_t pm;
                // Takes the unit gradient out to shape space: (1, 0) lands near (983, 328) twips.
                // Cairo needs the way back, so it is then inverted.
                cairo_matrix_init(&pm, f.matrix.a * 16384, f.matrix.b * 16384, f.matrix.c * 16384,
                                  f.matrix.d * 16384, f.matrix.tx, f.matrix.ty);
                cairo_matrix_invert(&pm);
                cairo_pattern_set_matrix(pattern, &pm);
            }
            if (pattern) {
                cairo_set_source(cr, pattern);
                // The context holds its own reference, so the pattern lives on as its source.
                cairo_pattern_destroy(pattern);
            }
            cairo_new_path(cr);
            emit(paths[i][0].fills[0]);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(cr);
            if (!g.lines.empty()) {
                cairo_set_source_rgba(cr, 20 / 255.0, 20 / 255.0, 20 / 255.0, 1);
                // Measured in the shape's space when stroking, so it grows with the placement: 40
                // twips are 2 pixels at 550 x 400 and scale 1.
                cairo_set_line_width(cr, 40);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_new_path(cr);
                emit(paths[i][0].lines[0]);
                cairo_stroke(cr);
            }
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        benchmark::DoNotOptimize(pixels.data());
    }
    cairo_surface_destroy(bitmapSurface);
}

// Discards all drawing and remembers just the generation of the last image it was handed, which
// tells whether the picture was drawn anew.
class CountingPainter final : public Painter {
public:
    void fillRect(const Rect&, Color, double) override {}
    void strokeRect(const Rect&, Color, double, double) override {}
    void fillEllipse(const Rect&, Color) override {}
    void line(double, double, double, double, Color, double) override {}
    void text(const Rect&, std::string_view, double, Color, TextAlign, bool) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void image(const Rect&, const Image& i) override { generation = i.generation; }
    std::uint64_t generation = 0;
};

// Painting a movie whose frame did not change: the picture drawn before is shown again.
void BM_UnchangedFrame(benchmark::State& state) {
    Busy busy = busyMovie();
    MovieParts parts;
    parts.stage = kStage;
    parts.content = std::make_shared<const swf::SwfContent>(busy.content);
    parts.bitmapBytes = 64u << 20;
    auto movie = make<LoadedMovie>(std::move(parts));
    CountingPainter painter;
    // The first paint does the real drawing and must stay outside the timed loop, which then
    // measures only showing the picture again.
    movie->paint(painter, movie->globalBounds());
    const auto first = painter.generation;
    for (auto _ : state) {
        movie->paint(painter, movie->globalBounds());
    }
    // Checked once after the loop, so the comparison adds nothing to the time.
    if (painter.generation != first) {
        state.SkipWithError("an unchanged frame was drawn again");
    }
}

// Both renderers need the same sizes for their rows to be compared; 550 x 400 is the stage at its
// own size. BM_UnchangedFrame takes none, as it paints into the movie's own bounds.
BENCHMARK(BM_MovieRenderer)->Args({550, 400})->Args({1280, 720})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoDirect)->Args({550, 400})->Args({1280, 720})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnchangedFrame);

} // namespace

BENCHMARK_MAIN();
