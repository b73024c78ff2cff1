// Reading a 50 MB movie in each container form, beside the raw inflate of the same bytes by
// zlib and liblzma alone: the ratio of the two is the reader's own cost. Run it with
// repetitions and random interleaving (as scripts/run-benchmarks does), so that each side
// and its reference alternate rather than run one after the other.
#include "platform/swf/SwfContainer.h"
#include "platform/swf/SwfReader.h"
#include "platform/swf/SwfWriter.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <lzma.h>
#include <map>
#include <random>
#include <zlib.h>

namespace {

using orvid::swf::ByteBuffer;
using orvid::swf::SwfContainer;
using orvid::swf::SwfForm;
using orvid::swf::SwfReader;
using orvid::swf::SwfWriter;
using Bytes = SwfWriter::Bytes;

constexpr std::size_t kMovieBytes = 50u << 20;
constexpr std::size_t kSoundBytes = 1u << 20;

// 50 sounds of 1 MB, one started on each of 50 frames. The samples are a tone with noise, so
// that both compressors have work to do, as with recorded sound.
const Bytes& plainMovie() {
    static const Bytes movie = [] {
        std::mt19937 rng(7);
        std::normal_distribution<double> noise(0, 600);
        SwfWriter w;
        w.stage(1280, 720).background(0x204060);
        std::vector<std::int16_t> samples(kSoundBytes / 2);
        for (std::uint16_t id = 1; id <= kMovieBytes / kSoundBytes; ++id) {
            for (std::size_t i = 0; i < samples.size(); ++i) {
                samples[i] = static_cast<std::int16_t>(
                    6000 * std::sin(static_cast<double>(i) * 0.05 * id) + noise(rng));
            }
            w.defineSound(id, samples).startSound(id).label("f" + std::to_string(id)).showFrame();
        }
        return w.bytes(SwfForm::Plain);
    }();
    return movie;
}

const Bytes& movie(SwfForm form) {
    static std::map<SwfForm, Bytes> cache;
    auto it = cache.find(form);
    if (it == cache.end()) {
        it = cache.emplace(form, SwfWriter::pack(plainMovie(), form, 1)).first;
    }
    return it->second;
}

void readMovie(benchmark::State& state, SwfForm form) {
    const Bytes& bytes = movie(form);
    for (auto _ : state) {
        auto m = SwfReader::read(bytes);
        if (!m || m->frames != 50) {
            state.SkipWithError("movie not read");
            break;
        }
        benchmark::DoNotOptimize(m->sounds.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plainMovie().size()));
    state.counters["fileMB"] = static_cast<double>(bytes.size()) / (1 << 20);
}

// The container alone: the header read and the body inflated, nothing parsed.
void openMovie(benchmark::State& state, SwfForm form) {
    const Bytes& bytes = movie(form);
    for (auto _ : state) {
        auto c = SwfContainer::open(bytes);
        if (!c || c->body.size() != plainMovie().size() - 8) {
            state.SkipWithError("container not opened");
            break;
        }
        benchmark::DoNotOptimize(c->body.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plainMovie().size()));
}

void BM_ReadPlain(benchmark::State& s) {
    readMovie(s, SwfForm::Plain);
}
void BM_ReadZlib(benchmark::State& s) {
    readMovie(s, SwfForm::Zlib);
}
void BM_ReadLzma(benchmark::State& s) {
    readMovie(s, SwfForm::Lzma);
}
void BM_OpenZlib(benchmark::State& s) {
    openMovie(s, SwfForm::Zlib);
}
void BM_OpenLzma(benchmark::State& s) {
    openMovie(s, SwfForm::Lzma);
}

// The references write into a fresh buffer of the reader's own kind each time: the cost of
// touching new memory belongs to both sides.

// The floor for the plain form: one copy of the bytes.
void BM_RawCopy(benchmark::State& state) {
    const Bytes& bytes = movie(SwfForm::Plain);
    for (auto _ : state) {
        ByteBuffer out(bytes.size());
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_RawZlibInflate(benchmark::State& state) {
    const Bytes& bytes = movie(SwfForm::Zlib);
    const std::size_t size = plainMovie().size() - 8;
    for (auto _ : state) {
        ByteBuffer out(size);
        uLongf got = static_cast<uLongf>(size);
        if (uncompress(out.data(), &got, bytes.data() + 8, static_cast<uLong>(bytes.size() - 8)) !=
            Z_OK) {
            state.SkipWithError("inflate failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plainMovie().size()));
}

void BM_RawLzmaDecode(benchmark::State& state) {
    const Bytes& bytes = movie(SwfForm::Lzma);
    const std::size_t size = plainMovie().size() - 8;
    for (auto _ : state) {
        ByteBuffer out(size);
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
        lzma_stream s = LZMA_STREAM_INIT;
        if (lzma_properties_decode(&filters[0], nullptr, bytes.data() + 12, 5) != LZMA_OK ||
            lzma_raw_decoder(&s, filters) != LZMA_OK) {
            state.SkipWithError("decoder set-up failed");
            break;
        }
        std::free(filters[0].options);
        s.next_in = bytes.data() + 17;
        s.avail_in = bytes.size() - 17;
        s.next_out = out.data();
        s.avail_out = size;
        while (s.avail_out != 0 && lzma_code(&s, LZMA_RUN) == LZMA_OK) {
        }
        lzma_end(&s);
        if (s.avail_out != 0) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plainMovie().size()));
}

// A megabyte of nothing but labelled frames: the reader must stay linear in the tag count,
// or a hostile movie ties up the thread that reads it.
void BM_ReadManyLabels(benchmark::State& state) {
    static const Bytes bytes = [] {
        SwfWriter w;
        for (int i = 0; i < 160'000; ++i) {
            w.label("x").showFrame();
        }
        return w.bytes(SwfForm::Plain);
    }();
    for (auto _ : state) {
        auto m = SwfReader::read(bytes);
        if (!m || m->labels.size() != 160'000) {
            state.SkipWithError("movie not read");
            break;
        }
        benchmark::DoNotOptimize(m);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// A busy vector movie: 2,000 shapes of 50 edges (straight and curved, gradients and a bitmap
// fill), each placed on one of 20 frames, then a single shape of a million edges: reading
// stays linear in the records kept.
void BM_ReadVectorMovie(benchmark::State& state) {
    static const Bytes bytes = [] {
        using namespace orvid::swf;
        SwfWriter w;
        for (std::uint16_t id = 1; id <= 2000; ++id) {
            ShapeBuilder b;
            FillStyle g;
            g.kind = FillKind::RadialGradient;
            g.gradient.stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 128}}};
            FillStyle bitmap;
            bitmap.kind = FillKind::RepeatingBitmap;
            bitmap.bitmapId = 9999;
            b.use(b.fill(g), b.fill(bitmap), b.line(ShapeBuilder::stroke(20, {})));
            for (int i = 0; i < 25; ++i) {
                b.lineTo(i * 40, (i % 5) * 30).curveTo(i * 40 + 20, 200, i * 40 + 40, 0);
            }
            w.defineShape(id, b.shape()).place(id, id);
            if (id % 100 == 0) {
                w.showFrame();
            }
        }
        ShapeBuilder big;
        big.use(big.fill(ShapeBuilder::solid({1, 2, 3, 255})));
        for (int i = 0; i < 1'000'000; ++i) {
            big.lineTo((i % 2) * 400, i % 300);
        }
        w.defineShape(2001, big.shape()).place(2001, 2001).showFrame();
        return w.bytes(SwfForm::Plain);
    }();
    for (auto _ : state) {
        auto m = SwfReader::read(bytes);
        if (!m || m->content.characters.size() != 2001) {
            state.SkipWithError("movie not read");
            break;
        }
        benchmark::DoNotOptimize(m);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["fileMB"] = static_cast<double>(bytes.size()) / (1 << 20);
}

} // namespace

BENCHMARK(BM_ReadVectorMovie)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadManyLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadZlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenZlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawZlibInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLzma)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLzma)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLzmaDecode)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
