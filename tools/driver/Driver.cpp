/*
 * Plays the application, a Say movie or a movie file without a window and answers text commands,
 * one line for each. make() reads the settings, chooses the root, builds the stage on the headless
 * platform and activates it. run() then passes input lines to execute(), which splits them, hands
 * them to dispatch() and turns exceptions into error answers. frame() advances the platform's
 * clock, while settle() waits in real time for background services. Objects are addressed by paths
 * that pathOf() writes and resolve() reads. Once there is an exit status, execute() runs no
 * further command.
 */
#include "tools/driver/Driver.h"

#include "app/Application.h"
#include "lessons/LessonManifest.h"
#include "platform/movie/CairoPainter.h"
#include "platform/movie/PngFile.h"
#include "platform/services/CurlNetwork.h"
#include "platform/services/MovieLoader.h"
#include "platform/swf/SwfReader.h"
#include "platform/timeline/DisplayListDrawing.h"
#include "platform/timeline/TimelineClip.h"
#include "say_movie/SayMovies.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

namespace orvid {

namespace {

constexpr const char* kUsageTick = "usage: tick [N]";

// Checked when compiling, so a changed default on either side cannot make settle() give up while a
// request is still waiting for its own time-out.
static_assert(Driver::defaultSettleMs > CurlNetwork::Options{}.probeTimeout.count() &&
                  Driver::defaultSettleMs > 2 * CurlNetwork::Options{}.speedWindow.count(),
              "a plain settle must outlast the network's own time-outs");

// Splits at white space only, with no quoting or escapes, so a word can never contain a space. "
// tick  5 " gives "tick" and "5"; a blank line gives no words, which dispatch() answers as an
// empty command.
std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        // The cast matters: isspace is undefined for negative values, which bytes from 0x80 up
        // become where char is signed.
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
        }
        std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
        }
        // Trailing white space leaves start at the end of the line, and this keeps it from adding
        // an empty word.
        if (i > start) {
            words.emplace_back(line.substr(start, i - start));
        }
    }
    return words;
}

// Accepts a whole decimal word within lo and hi, both included. "5x" fails because from_chars
// stops before the x, "+5" because it takes no plus sign, and a value too large for long long
// because ec is set.
std::optional<long long> parseInt(const std::string& s, long long lo, long long hi) {
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || v < lo || v > hi) {
        return std::nullopt;
    }
    return v;
}

std::optional<double> parseNumber(const std::string& s) {
    // strtod accepts what from_chars does and more; the whole word must be the number.
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // strtod also reads "inf" and "nan" and turns "1e999" into infinity; the finite check refuses
    // all three. An empty word needs its own test, since there end equals the start and would pass
    // as fully read.
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

std::string number(double v) {
    char buf[32];
    // Ten significant digits hide rounding noise, so 0.1 + 0.2 prints as 0.3. Negative zero
    // compares equal to 0 and is replaced, so "-0" is never printed.
    std::snprintf(buf, sizeof buf, "%.10g", v == 0 ? 0.0 : v);
    return buf;
}

// The length of the well-formed UTF-8 sequence that starts `s`, or 0 when it is not one.
std::size_t utf8Sequence(std::string_view s) {
    // Reads s[0] at once, so the caller must pass at least one byte.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    std::size_t n = 0;
    char32_t cp = 0;
    // Leads 0xC0 and 0xC1 could only start overlong forms, and those above 0xF4 only code points
    // past 0x10FFFF, so they fall through to 0 together with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        cp = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        cp = lead & 0x07u;
    } else {
        return 0;
    }
    if (s.size() < n) {
        return 0;
    }
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0u) != 0x80u) {
            return 0;
        }
        cp = (cp << 6) | (b(i) & 0x3Fu);
    }
    // Indexed by the sequence length: the smallest code point that needs n bytes. E0 80 80 decodes
    // to 0, below least[3] = 0x800, and is refused as overlong; surrogates are refused here too.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return cp >= 0x80 && cp <= 0x9F ? 0 : n; // the C1 controls are controls too
}

// Answers are one line of plain text each: every control character a value carries (line
// breaks, escape sequences that a terminal would act on, bytes that are no UTF-8) is written
// as an escape, and a backslash as two, so nothing echoed from the input acts on the reader.
std::string oneLine(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // A valid sequence is copied whole. Otherwise only this one byte is escaped and decoding
        // starts again at the next, so a broken sequence cannot swallow the good text after it. C2
        // 85, a C1 control, comes out as \xc2\x85.
        if (c >= 0x80) {
            if (const std::size_t n = utf8Sequence(s.substr(i))) {
                out.append(s.substr(i, n));
                i += n;
                continue;
            }
        }
        ++i;
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            // Reached by the remaining low controls, by 0x7F and by high bytes that failed the
            // UTF-8 test; the two digits are the high and low half of the byte, so escape, 0x1B,
            // becomes \x1b.
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// An empty value gives a bare "ok" without a trailing space, so an empty text and a command with
// nothing to report look the same to the reader.
std::string ok(std::string_view value = {}) {
    return value.empty() ? "ok" : "ok " + oneLine(value);
}

std::string error(std::string_view reason) {
    return "error: " + oneLine(reason);
}

std::string flag(bool b) {
    return b ? "1" : "0";
}

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) {
        if (!out.empty()) {
            out += ' ';
        }
        out += s;
    }
    return out;
}

// Writes the kind and then each value as field=value, the form that find() takes for its
// conditions. Escaping is left to ok().
std::string describeValues(const DisplayObject& o) {
    std::string out = o.kind();
    for (const auto& [field, value] : o.values()) {
        out += " " + field + "=" + value;
    }
    return out;
}

// Lists a parent before its children and the children in their own order; find() reports its paths
// in this order. The list shares ownership, so the objects live at least as long as it does.
void collect(const DisplayObject::Ptr& o, std::vector<DisplayObject::Ptr>& out) {
    out.push_back(o);
    for (const auto& c : o->children()) {
        collect(c, out);
    }
}

} // namespace

Driver::Driver(const DriverOptions& options) : m_device(options.deviceRoot) {}

// m_stage can be null here, because make() fills it only after construction and may throw in
// between.
Driver::~Driver() {
    // The tree goes before the services it may still reach.
    if (m_stage) {
        m_stage->setRoot(nullptr);
    }
    m_stage.reset();
}

// Starts from the build's defaults and replaces only what the options give. Returns nothing and
// sets err when a manifest was asked for but cannot be used, so a start never silently goes on
// without it.
std::optional<AppSettings> Driver::settingsFor(const DriverOptions& options, std::string& err) {
    AppSettings settings = AppSettings::buildDefaults();
    if (options.lessonServerHost) {
        settings.lessonServerHost = *options.lessonServerHost;
    }
    if (options.probeHost) {
        settings.probeHost = *options.probeHost;
    }
    if (options.integrityManifest) {
        std::ifstream in(*options.integrityManifest, std::ios::binary);
        if (!in) {
            err = "cannot read the integrity manifest '" + *options.integrityManifest + "'";
            return std::nullopt;
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::string why;
        auto manifest = LessonManifest::parse(text.str(), why);
        if (!manifest) {
            err = "cannot read the integrity manifest '" + *options.integrityManifest + "': " + why;
            return std::nullopt;
        }
        // A manifest can parse and still name no catalogue file, which would leave the lessons
        // without references. The count is taken before the references are moved out below.
        if (manifest->catalogueFiles() == 0) {
            err = "the integrity manifest '" + *options.integrityManifest +
                  "' names no lesson file of the catalogue";
            return std::nullopt;
        }
        settings.lessonIntegrityReferences = std::move(manifest->references);
    }
    return settings;
}

Services Driver::assembleServices(HeadlessPlatform& platform, DeviceServices& device) {
    Services s = platform.services();
    device.plugInto(s);
    return s;
}

// Returns null with err set on failure. A makeRoot passed in comes before the movie and Say
// options, a movie comes before a Say name, and with none of them the application is the root.
std::unique_ptr<Driver> Driver::make(const DriverOptions& options, std::string& err,
                                     RootFactory makeRoot) {
    auto settings = settingsFor(options, err);
    if (!settings) {
        return nullptr;
    }
    // Stays 1280 by 720 unless the movie branch below takes the size from the loader.
    double width = 1280, height = 720;
    if (options.movie && !makeRoot) {
        auto loader = movieLoaderFor(*options.movie, err);
        if (!loader) {
            return nullptr;
        }
        width = loader->width();
        height = loader->height();
        // The lambda shares ownership of the loader, which keeps it alive until the stage takes it
        // as the root.
        makeRoot = [loader](Stage&, const AppSettings&) -> DisplayObject::Ptr { return loader; };
    }
    if (!makeRoot) {
        if (options.say) {
            const std::string name = *options.say;
            makeRoot = [name](Stage&, const AppSettings&) -> DisplayObject::Ptr {
                return makeSayMovie(name);
            };
        } else {
            makeRoot = [](Stage&, const AppSettings& s) -> DisplayObject::Ptr {
                return makeApplication(s);
            };
        }
    }
    // The Driver comes first because the stage is built from its platform and device members. From
    // here on an early return destroys both through the destructor.
    std::unique_ptr<Driver> d(new Driver(options));
    d->m_stage =
        std::make_unique<Stage>(assembleServices(d->m_platform, d->m_device), d->m_platform.clock,
                                Stage::defaultFrameRate, width, height);
    auto root = makeRoot(*d->m_stage, *settings);
    if (!root) {
        err = options.say ? "no Say movie '" + *options.say + "'" : "no application root";
        return nullptr;
    }
    d->m_stage->setRoot(root);
    if (options.movie) {
        d->m_stage->runPosted(); // the movie is read and shown before the first command
    }
    // The platform sends an activate right after launch.
    d->m_platform.lifecycle.emit(LifecycleEvent::Activate);
    d->m_stage->flushSounds();
    return d;
}

// Reads the file twice over: once here, to refuse an unreadable movie at once and learn its stage
// size, and once in the loader, which gets the raw bytes. They are moved, so the bounds are set
// first and nothing may use bytes afterwards.
std::shared_ptr<MovieLoader> Driver::movieLoaderFor(const std::string& path, std::string& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err = "cannot read the movie file '" + path + "'";
        return nullptr;
    }
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto movie = swf::SwfReader::read(bytes);
    if (!movie) {
        err = "'" + path + "' is not a movie this player can read";
        return nullptr;
    }
    // The stage is the movie's own, at scale 1 (within what a picture can be).
    auto side = [](double px) { return std::clamp(std::round(px), 1.0, 8192.0); };
    // side() rounds to whole pixels and keeps 1 to 8192: 550.4 becomes 550, 0.3 becomes 1 and
    // 10000 becomes 8192. snapshot() takes its picture size from the stage that results.
    auto loader = orvid::make<MovieLoader>();
    loader->setBounds({0, 0, side(movie->stage.widthPx()), side(movie->stage.heightPx())});
    loader->loadBytes(std::move(bytes));
    return loader;
}

// Climbs from the object to the root and puts each name in front of the path so far. The root
// itself is "/", and an object whose parents do not lead to the root gives an empty string.
std::string Driver::pathOf(const DisplayObject& object) const {
    const DisplayObject* root = m_stage->root().get();
    std::string path;
    for (const DisplayObject* o = &object; o && o != root; o = o->parent()) {
        const DisplayObject* parent = o->parent();
        if (!parent) {
            return {};
        }
        std::string name = o->name();
        // A nameless object is written by its place among its siblings, counted from 0: the third
        // child of "menu" becomes "/menu/#2", which resolve() reads back.
        if (name.empty()) {
            const auto& siblings = parent->children();
            for (std::size_t i = 0; i < siblings.size(); ++i) {
                if (siblings[i].get() == o) {
                    name = "#" + std::to_string(i);
                }
            }
        }
        path = "/" + name + path;
    }
    return path.empty() ? "/" : path;
}

// Walks down from the root, one part between slashes at a time. Empty parts are skipped, so "",
// "/" and "//" all mean the root and a leading slash is optional. The first part that matches
// nothing makes the result null and ends the loop.
DisplayObject::Ptr Driver::resolve(std::string_view path) const {
    DisplayObject::Ptr o = m_stage->root();
    std::size_t i = 0;
    while (o && i < path.size()) {
        std::size_t end = path.find('/', i);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view part = path.substr(i, end - i);
        i = end + 1;
        if (part.empty()) {
            continue;
        }
        // Names go before places: a child really called "#2" is found even if it is not the third.
        // A lone "#" is not a place, and an index past the last child finds nothing.
        auto next = o->childByName(part);
        if (!next && part.size() > 1 && part[0] == '#') {
            const std::string digits(part.substr(1));
            if (auto index = parseInt(digits, 0, 1'000'000);
                index && static_cast<std::size_t>(*index) < o->children().size()) {
                next = o->children()[static_cast<std::size_t>(*index)];
            }
        }
        o = next;
    }
    return o;
}

// The exit status is looked at twice: before, so that nothing runs after an exit, and after, so
// that the command that caused it is answered with "quit" and the status, even if it also threw.
std::string Driver::execute(std::string_view line) {
    if (exitStatus()) {
        return "quit " + std::to_string(*exitStatus());
    }
    std::string answer;
    try {
        answer = dispatch(splitWords(line));
    } catch (const std::exception& e) {
        answer = error(std::string("internal failure: ") + e.what());
    } catch (...) {
        answer = error("internal failure");
    }
    if (exitStatus()) {
        return "quit " + std::to_string(*exitStatus());
    }
    return answer;
}

// Flushes after each answer, so a program that writes a command and waits for the reply does not
// hang on buffered output. Returns the exit status once there is one, and 0 at the end of the
// input.
int Driver::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        out << execute(line) << '\n' << std::flush;
        if (exitStatus()) {
            return *exitStatus();
        }
        if (!out) {
            break;
        }
    }
    return 0;
}

// Plays one frame without real waiting: the clock jumps straight to the moment the next frame is
// due. Posted work runs again after the timers, so what they post is done before the tick and not
// a frame late.
void Driver::frame() {
    m_platform.clock.advance(m_stage->msToNextFrame());
    m_stage->runPosted();
    m_stage->runTimers();
    m_stage->runPosted();
    m_stage->tick();
}

std::string Driver::dispatch(const Args& args) {
    if (args.empty()) {
        return error("empty command");
    }
    const std::string& cmd = args[0];
    // Refuses extra words for commands that take none. fn runs before this returns, so the lambdas
    // below may capture locals by reference.
    auto noArgs = [&](const std::function<std::string()>& fn) {
        return args.size() == 1 ? fn() : error("usage: " + cmd);
    };
    if (cmd == "tick") {
        return tick(args);
    }
    if (cmd == "settle") {
        return settle(args);
    }
    // These name their target by path and need no position; the group below gives stage
    // coordinates instead and leaves it to the stage to find what is there.
    if (cmd == "click" || cmd == "press" || cmd == "release" || cmd == "over" || cmd == "out" ||
        cmd == "leave") {
        return aimed(args);
    }
    if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
        return pointerAt(args);
    }
    if (cmd == "key" || cmd == "activate" || cmd == "deactivate") {
        return noArgs([&] {
            m_platform.lifecycle.emit(cmd == "key"        ? LifecycleEvent::KeyDown
                                      : cmd == "activate" ? LifecycleEvent::Activate
                                                          : LifecycleEvent::Deactivate);
            m_stage->flushSounds();
            return ok();
        });
    }
    if (cmd == "get") {
        return get(args);
    }
    if (cmd == "screen") {
        // Re-enters get() with made-up arguments, so the short form and "get / screen" cannot give
        // different answers.
        return noArgs([&] { return get({"get", "/", "screen"}); });
    }
    if (cmd == "find") {
        return find(args);
    }
    if (cmd == "describe") {
        return describe(args);
    }
    if (cmd == "snapshot") {
        return snapshot(args);
    }
    if (cmd == "sounds") {
        return noArgs([&] { return ok(std::to_string(m_platform.mixer.playingCount())); });
    }
    if (cmd == "volume") {
        return noArgs([&] { return ok(number(m_platform.mixer.volume())); });
    }
    if (cmd == "urls") {
        return noArgs([&] { return ok(join(m_platform.system.urls())); });
    }
    if (cmd == "permission-requests") {
        return noArgs(
            [&] { return ok(std::to_string(m_platform.system.permissionRequests().size())); });
    }
    if (cmd == "fullscreen") {
        return noArgs([&] { return ok(flag(m_platform.system.fullScreen())); });
    }
    if (cmd == "keep-awake") {
        return noArgs([&] { return ok(flag(m_platform.system.keepAwake())); });
    }
    return error("unknown command '" + cmd + "'");
}

std::string Driver::tick(const Args& args) {
    if (args.size() > 2) {
        return error(kUsageTick);
    }
    long long n = 1;
    if (args.size() == 2) {
        auto v = parseInt(args[1], 0, 1'000'000);
        if (!v) {
            return error(kUsageTick + std::string(" (N from 0 to 1000000)"));
        }
        n = *v;
    }
    // Stops early once a frame brings an exit; execute() then replaces the "ok" with the quit
    // answer. N = 0 is allowed and plays nothing.
    for (long long i = 0; i < n && !exitStatus(); ++i) {
        frame();
    }
    return ok();
}

// Waits until no service is active and the event queue is empty, or until MS real milliseconds
// have passed. It plays no frames and runs no timers, so the animation stands still meanwhile.
std::string Driver::settle(const Args& args) {
    if (args.size() > 2) {
        return error("usage: settle [MS]");
    }
    long long ms = defaultSettleMs;
    if (args.size() == 2) {
        auto v = parseInt(args[1], 0, 3'600'000);
        if (!v) {
            return error("usage: settle [MS] (MS from 0 to 3600000)");
        }
        ms = *v;
    }
    using std::chrono::steady_clock;
    // Uses the steady clock because the platform's clock moves only when told to and would never
    // reach a deadline here.
    const auto deadline = steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        m_stage->runPosted();
        if (exitStatus()) {
            return ok();
        }
        // Collected anew on each pass, since the posted work just run may have started or ended a
        // request. The queue is tested as well, because that work may have posted more.
        std::vector<Pollable*> busy;
        for (Pollable* p : m_stage->services().pollables) {
            if (p && p->active()) {
                busy.push_back(p);
            }
        }
        if (busy.empty() && m_platform.events.empty()) {
            return ok();
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now())
                .count();
        // Tested after the check for being done, so "settle 0" still runs the posted work once and
        // succeeds if nothing is left.
        if (left <= 0) {
            return error("still running after " + std::to_string(ms) + " ms");
        }
        // Short waits, so that results posted by one service reach the application while
        // another still runs.
        const int wait = static_cast<int>(std::min<long long>(left, 50));
        // Only the first busy service may block, the others are polled without waiting, so the
        // waits do not add up: with 120 ms left a pass asks for 50 ms, with 20 ms left for 20.
        // With none busy but events queued, the loop goes round at once.
        for (std::size_t i = 0; i < busy.size(); ++i) {
            busy[i]->poll(i == 0 ? wait : 0);
        }
    }
}

std::string Driver::pointerAt(const Args& args) {
    if (args.size() != 3) {
        return error("usage: " + args[0] + " X Y");
    }
    auto x = parseNumber(args[1]);
    auto y = parseNumber(args[2]);
    if (!x || !y) {
        return error("X and Y must be numbers");
    }
    const std::string& cmd = args[0];
    if (cmd == "tap") {
        // A tap is down and up at one point with no frame in between; use down, tick and up to let
        // frames pass while the pointer is held.
        m_stage->pointerDown(*x, *y);
        m_stage->pointerUp(*x, *y);
    } else if (cmd == "down") {
        m_stage->pointerDown(*x, *y);
    } else if (cmd == "move") {
        m_stage->pointerMove(*x, *y);
    } else {
        m_stage->pointerUp(*x, *y);
    }
    return ok();
}

std::string Driver::aimed(const Args& args) {
    if (args.size() != 2) {
        return error("usage: " + args[0] + " PATH");
    }
    auto target = resolve(args[1]);
    if (!target) {
        return error("no object at '" + args[1] + "'");
    }
    const std::string& cmd = args[0];
    // The last case stands for "leave": dispatch() sends only the six names here, so a new command
    // must be added in both places.
    const EventType type = cmd == "click"     ? EventType::Click
                           : cmd == "press"   ? EventType::Press
                           : cmd == "release" ? EventType::Release
                           : cmd == "over"    ? EventType::RollOver
                           : cmd == "out"     ? EventType::RollOut
                                              : EventType::PointerLeave;
    m_stage->deliver(type, *target);
    return ok();
}

std::string Driver::get(const Args& args) {
    if (args.size() != 3) {
        return error("usage: get PATH PROP");
    }
    const std::string& path = args[1];
    const std::string& prop = args[2];
    auto o = resolve(path);
    // Answered before the null check, so a missing object gives "ok 0" here and an error for the
    // other properties.
    if (prop == "exists") {
        return ok(flag(o != nullptr));
    }
    if (!o) {
        return error("no object at '" + path + "'");
    }
    auto* clip = dynamic_cast<TimelineClip*>(o.get());
    // fn is called only when the object is a clip, which is why the lambdas below can use clip
    // without testing it.
    auto needClip = [&](auto fn) -> std::string {
        return clip ? ok(fn()) : error("'" + path + "' is not a clip");
    };
    if (prop == "frame") {
        return needClip([&] { return std::to_string(clip->currentFrame()); });
    }
    if (prop == "label") {
        return needClip([&] { return clip->currentLabel(); });
    }
    if (prop == "playing") {
        return needClip([&] { return flag(clip->isPlaying()); });
    }
    if (prop == "screen") {
        // Takes the label of the root, whatever object PATH named, though PATH must still lead to
        // one.
        auto* controller = dynamic_cast<TimelineClip*>(m_stage->root().get());
        return controller ? ok(controller->currentLabel()) : error("the root is not a clip");
    }
    // The position and size below come from the global bounds, not from the object's place within
    // its parent.
    const Rect b = o->globalBounds();
    if (prop == "visible") {
        return ok(flag(o->visible()));
    }
    if (prop == "text") {
        return ok(o->look().text);
    }
    if (prop == "kind") {
        return ok(o->kind());
    }
    if (prop == "children") {
        return ok(std::to_string(o->children().size()));
    }
    if (prop == "x") {
        return ok(number(b.x));
    }
    if (prop == "y") {
        return ok(number(b.y));
    }
    if (prop == "width") {
        return ok(number(b.w));
    }
    if (prop == "height") {
        return ok(number(b.h));
    }
    return error("unknown property '" + prop + "'");
}

std::string Driver::find(const Args& args) {
    if (args.size() < 2) {
        return error("usage: find KIND [FIELD=VALUE ...]");
    }
    std::vector<std::pair<std::string, std::string>> wanted;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const auto eq = args[i].find('=');
        // Splits at the first "=": "a=b=c" asks for field a with value "b=c", and "a=" for an
        // empty value, while "=b" is refused for having no field.
        if (eq == std::string::npos || eq == 0) {
            return error("'" + args[i] + "' is not FIELD=VALUE");
        }
        wanted.emplace_back(args[i].substr(0, eq), args[i].substr(eq + 1));
    }
    std::vector<DisplayObject::Ptr> all;
    if (m_stage->root()) {
        collect(m_stage->root(), all);
    }
    std::vector<std::string> paths;
    for (const auto& o : all) {
        if (o->kind() != args[1]) {
            continue;
        }
        const auto values = o->values();
        // Every condition must be met by some value of the object, so with no conditions all
        // objects of the kind match. No match is a plain "ok", not an error.
        bool match = true;
        for (const auto& [field, value] : wanted) {
            bool found = false;
            for (const auto& [f, v] : values) {
                found = found || (f == field && v == value);
            }
            match = match && found;
        }
        if (match) {
            paths.push_back(pathOf(*o));
        }
    }
    return ok(join(paths));
}

std::string Driver::snapshot(const Args& args) {
    if (args.size() != 2) {
        return error("usage: snapshot FILE.png");
    }
    Image image;
    // The picture has the stage's size, rounded to whole pixels.
    image.width = static_cast<int>(std::lround(m_stage->width()));
    image.height = static_cast<int>(std::lround(m_stage->height()));
    {
        // The painter lives in its own block so that it is finished with the image before
        // writePng() reads the pixels.
        movie::CairoPainter painter(image);
        // The window clears to white before it draws the tree.
        painter.clear(Color{255, 255, 255, 255});
        drawDisplayList(m_stage->surface(), painter);
    }
    std::string why;
    if (!movie::writePng(image, args[1], why)) {
        return error("cannot write '" + args[1] + "': " + why);
    }
    return ok();
}

std::string Driver::describe(const Args& args) {
    if (args.size() != 2) {
        return error("usage: describe PATH");
    }
    auto o = resolve(args[1]);
    if (!o) {
        return error("no object at '" + args[1] + "'");
    }
    return ok(describeValues(*o));
}

} // namespace orvid
