#include "lessons/LessonDownloadPanel.h"

#include "lessons/BusyIndicator.h"
#include "lessons/IncomingLesson.h"
#include "lessons/LessonCatalogue.h"
#include "lessons/LessonIntegrityCheck.h"
#include "lessons/LessonLocations.h"
#include "lessons/LessonNotice.h"
#include "platform/services/Services.h"
#include "platform/timeline/Button.h"
#include "platform/timeline/Stage.h"
#include "platform/timeline/TextDisplay.h"
#include "settings/AppSettings.h"

#include <cmath>
#include <cstdio>

namespace orvid {

namespace {

constexpr const char* kClickM1 = "clickM1";
constexpr const char* kGoBack = "goBack";
constexpr int kShowingFrame = 3;

Color blue() {
    return Color::rgb(0x1e6fd9);
}

/// Where the parts stand, for each size of panel (coordinates inside the panel). The shown
/// movie is fitted into `movie`, which leaves the Back button `bb` clear.
struct PartLayout {
    Rect title, btn1, loading, status1, success, ww, bb, movie;
    double titleText, buttonText, statusText, noticeText;
};

const PartLayout& layoutFor(LessonPanelSize size) {
    static const PartLayout regular{{20, 18, 540, 56},
                                    {140, 140, 300, 130},
                                    {190, 290, 200, 56},
                                    {165, 350, 250, 64},
                                    {50, 430, 480, 52},
                                    {50, 488, 480, 52},
                                    {20, 476, 190, 64},
                                    {10, 10, 560, 456},
                                    30,
                                    34,
                                    42,
                                    26};
    static const PartLayout compact{{20, 10, 540, 44},
                                    {24, 66, 260, 110},
                                    {316, 70, 240, 44},
                                    {316, 116, 240, 60},
                                    {24, 190, 532, 34},
                                    {24, 228, 532, 34},
                                    {16, 196, 170, 58},
                                    {196, 8, 376, 254},
                                    26,
                                    30,
                                    38,
                                    22};
    return size == LessonPanelSize::Compact ? compact : regular;
}

DisplayObject::Ptr makeTitle(const std::string& baseName, const PartLayout& at) {
    auto t = make<TextDisplay>(LessonCatalogue::title(baseName));
    t->setBounds(at.title);
    t->look().textSize = at.titleText;
    t->look().bold = true;
    return t;
}

DisplayObject::Ptr makeOpenButton(const PartLayout& at) {
    auto b = make<Button>(at.btn1);
    auto& l = b->look();
    l.fill = blue();
    l.radius = 22;
    l.text = "Open lesson";
    l.textSize = at.buttonText;
    l.textColor = Color::rgb(0xffffff);
    l.bold = true;
    return b;
}

DisplayObject::Ptr makeBusy(const PartLayout& at) {
    auto c = make<BusyIndicator>();
    c->setBounds(at.loading);
    c->setVisible(false);
    return c;
}

DisplayObject::Ptr makeStatus(const PartLayout& at) {
    auto t = make<TextDisplay>();
    t->setBounds(at.status1);
    t->look().textSize = at.statusText;
    t->look().bold = true;
    t->look().textColor = Color::rgb(0x1e3a5f);
    return t;
}

DisplayObject::Ptr makeNotice(std::string message, std::uint32_t rgb, const Rect& box,
                              double textSize) {
    auto n = make<LessonNotice>(std::move(message), Color::rgb(rgb));
    n->setBounds(box);
    n->look().textSize = textSize;
    return n;
}

DisplayObject::Ptr makeHolder(const Rect& box) {
    auto c = make<TimelineClip>(1);
    c->setBounds(box);
    c->setMask(box);
    c->look().fill = Color::rgb(0x101820);
    c->look().radius = 18;
    return c;
}

DisplayObject::Ptr makeBackButton(const PartLayout& at) {
    auto b = make<Button>(at.bb);
    auto& l = b->look();
    l.fill = Color::rgb(0xe06a1b);
    l.radius = 18;
    l.text = "\u2039 Back";
    l.textSize = at.buttonText;
    l.textColor = Color::rgb(0xffffff);
    l.bold = true;
    return b;
}

} // namespace

LessonDownloadPanel::LessonDownloadPanel(Config config)
    : TimelineClip(3), m_config(std::move(config)),
      m_fileName(LessonLocations::fileName(m_config.baseName)) {
    const Rect box = boundsOf(m_config.size);
    setSize(box.w, box.h);
    look().fill = Color::rgb(0xf7f9fc);
    look().stroke = Color::rgb(0xb8c4d6);
    look().radius = 18;

    addLabel("ss", kShowingFrame);
    setScript(1, [this] { frame1(); });
    setScript(2, [this] { frame2(); });
    setScript(3, [this] { frame3(); });

    // Back from the showing frame keeps the idle parts as they were: they span frames 1 to 3.
    // The holder covers them while a movie is shown.
    const PartLayout& at = layoutFor(m_config.size);
    place("title", 1, 3, [name = m_config.baseName, &at] { return makeTitle(name, at); });
    place("btn1", 1, 3, [&at] { return makeOpenButton(at); });
    place("loading", 1, 3, [&at] { return makeBusy(at); });
    place("status1", 1, 3, [&at] { return makeStatus(at); });
    place("Success1", 1, 3, [&at] {
        return makeNotice("Downloaded \u2014 tap to open", 0x1f8a3b, at.success, at.noticeText);
    });
    place("ww", 1, 3,
          [&at] { return makeNotice("No connection", 0xc62828, at.ww, at.noticeText); });
    place("mc1", 3, 3, [box] { return makeHolder({0, 0, box.w, box.h}); });
    place("bb", 3, 3, [&at] { return makeBackButton(at); });
}

Rect LessonDownloadPanel::boundsOf(LessonPanelSize size) {
    return size == LessonPanelSize::Compact ? Rect{0, 0, 580, 270} : Rect{0, 0, 580, 560};
}

DisplayObject::Values LessonDownloadPanel::values() const {
    return {{"file", m_fileName}, {"state", std::string(toString(state()))}};
}

Services* LessonDownloadPanel::services() const {
    Stage* stage = home();
    return stage ? &stage->services() : nullptr;
}

std::shared_ptr<LessonDownloadPanel> LessonDownloadPanel::self() {
    return std::static_pointer_cast<LessonDownloadPanel>(shared_from_this());
}

void LessonDownloadPanel::stopAllSound() {
    if (Services* s = services(); s && s->mixer) {
        s->mixer->stopAll();
    }
}

void LessonDownloadPanel::frame1() {
    stopAllSound();
}

void LessonDownloadPanel::frame2() {
    halt();
    if (m_myloader1) {
        m_myloader1->unload();
    }
    Services* s = services();
    m_myloader1 = make<MovieLoader>(home());
    m_myloader1->setBounds(layoutFor(m_config.size).movie);
    m_inFileStream1 = FileReadStream(s ? s->files : nullptr);
    m_swfBytes1 = SharedBytes{};
    m_loaderContext1 = LoadSettings{};
    m_loaderContext1.allowCodeImport = false;
    m_monitor = s && s->monitors ? s->monitors->make("http://" + m_config.probeHost) : nullptr;
    if (auto loading = childByName("loading")) {
        loading->setVisible(false);
    }
    m_count = 0;
    m_swfFilePath1 = LessonLocations::firstLookupPath(m_fileName);
    m_swfFilePath1And7 = LessonLocations::secondLookupPath(m_fileName);
    m_completedSinceIdleEntry = false;
    armBtn1();
}

void LessonDownloadPanel::frame3() {
    halt();
    auto mc1 = childByName("mc1");
    if (m_count == 1 && mc1 && m_myloader1) {
        mc1->addChild(m_myloader1);
        m_count = 0;
    }
    if (auto bb = childByName("bb")) {
        bb->on(EventType::Click, kGoBack, weakHandler(*this, &LessonDownloadPanel::goBack));
    }
}

void LessonDownloadPanel::armBtn1() {
    if (auto btn1 = childByName("btn1")) {
        btn1->on(EventType::Click, kClickM1, weakHandler(*this, &LessonDownloadPanel::clickM1));
    }
}

void LessonDownloadPanel::clickM1(const Event&) {
    if (auto btn1 = childByName("btn1")) {
        btn1->off(EventType::Click, kClickM1);
    }
    if (auto loading = childByName("loading")) {
        loading->setVisible(true);
    }
    stopAllSound();
    if (!m_monitor) {
        return; // no probe to ask: the panel stays busy, as with a probe that never reports
    }
    // A handler of its own for this tap, holding the panel: the report runs on this panel even
    // after it has left the screen. It runs once, whatever the probe sends afterwards.
    auto pending = std::make_shared<bool>(true);
    m_monitor->onStatus([panel = self(), pending](bool available) {
        if (!*pending) {
            return;
        }
        *pending = false;
        panel->netConnectivity1(available);
    });
    m_awaitingReport = true;
    m_monitor->start();
}

void LessonDownloadPanel::goBack(const Event&) {
    auto mc1 = childByName("mc1");
    if (!mc1 || !m_myloader1 || !mc1->hasChild(*m_myloader1)) {
        return; // no movie shown: a second tap, or a tap before the showing frame
    }
    mc1->removeChild(*m_myloader1);
    // Frame 1 stops all sound; the next tick's idle set-up unloads the movie.
    gotoAndPlay(1);
}

void LessonDownloadPanel::unregisterReportHandler() {
    if (m_monitor) {
        m_monitor->onStatus(nullptr);
    }
}

void LessonDownloadPanel::netConnectivity1(bool available) {
    m_awaitingReport = false;
    auto monitor = m_monitor; // the showing frame does not replace it, but keep it for the stop
    if (!storedFileStep(m_swfFilePath1) && !storedFileStep(m_swfFilePath1And7)) {
        if (available) {
            startDownload();
        } else if (auto ww = child<TimelineClip>("ww")) {
            ww->gotoAndPlay(2);
        }
    }
    if (monitor) {
        monitor->onStatus(nullptr);
        monitor->stop();
    }
}

bool LessonDownloadPanel::storedFileStep(const std::string& path) {
    Services* s = services();
    if (!s || !s->files || !s->files->exists(path)) {
        return false;
    }
    // A file larger than any movie fails without being read.
    if (!m_inFileStream1.readAll(path, m_swfBytes1, LessonIntegrityCheck::maxFileBytes) ||
        !LessonIntegrityCheck::passes(m_swfBytes1, m_config.integrityReference)) {
        m_swfBytes1 = SharedBytes{};
        return false;
    }
    m_loaderContext1.allowCodeImport = true;
    if (m_myloader1) {
        m_myloader1->loadBytes(m_swfBytes1, m_loaderContext1);
    }
    m_count = 1;
    if (auto btn1 = childByName("btn1")) {
        btn1->off(EventType::Click, kClickM1);
    }
    unregisterReportHandler();
    gotoAndStop("ss");
    return true;
}

void LessonDownloadPanel::startDownload() {
    Services* s = services();
    if (!s || !s->http) {
        return;
    }
    // The body goes to the write location's temporary file as it arrives, so the write
    // location is formed now rather than at the completion; the file itself changes only then.
    auto received = std::make_shared<IncomingLesson>(
        s->files ? s->files->openWrite(LessonLocations::writePath(*s->files, m_fileName)) : nullptr,
        m_config.integrityReference);
    // The download holds the panel until it ends: its completion updates this panel's parts
    // and stores the file even when the panel is no longer shown.
    auto panel = self();
    HttpDownloader::Callbacks callbacks;
    callbacks.progress = [panel](std::uint64_t loaded, std::uint64_t total) {
        panel->onProgress(loaded, total);
    };
    callbacks.data = [received](std::span<const std::uint8_t> piece) {
        return received->take(piece);
    };
    callbacks.complete = [panel, received] {
        --panel->m_downloadsRunning;
        panel->complete_handler1(*received);
    };
    // No failure is handled: the panel only stops counting the download as running, and the
    // body received so far goes with the request.
    callbacks.failed = [panel] { --panel->m_downloadsRunning; };
    ++m_downloadsRunning;
    s->http->get(LessonLocations::serverAddress(m_config.lessonServerHost, m_fileName),
                 std::move(callbacks), LessonIntegrityCheck::maxFileBytes);
}

std::string LessonDownloadPanel::percentText(std::uint64_t loaded, std::uint64_t total) {
    const double percent = static_cast<double>(loaded) / static_cast<double>(total) * 100.0;
    char text[64];
    if (!std::isfinite(percent)) {
        std::snprintf(text, sizeof text, "%llu KB",
                      static_cast<unsigned long long>((loaded + 1023) / 1024));
        return text;
    }
    // floor(p + 0.5) would round 0.49999999999999994 up; comparing the fraction does not.
    double whole = std::floor(percent);
    if (percent - whole >= 0.5) {
        whole += 1.0;
    }
    std::snprintf(text, sizeof text, "%.0f%%", whole);
    return text;
}

void LessonDownloadPanel::onProgress(std::uint64_t loaded, std::uint64_t total) {
    if (auto status1 = child<TextDisplay>("status1")) {
        status1->setText(percentText(loaded, total));
    }
}

void LessonDownloadPanel::complete_handler1(IncomingLesson& received) {
    // Stored first: the notice tells of a lesson that is there. A body that fails its check
    // or cannot be written leaves the earlier file as it was and the panel busy, as a failed
    // download does; nothing is reported.
    if (!received.store()) {
        return;
    }
    auto status1 = child<TextDisplay>("status1");
    if (status1 && status1->text() == "100%") {
        if (auto success = child<TimelineClip>("Success1")) {
            success->gotoAndPlay(2);
        }
        if (auto loading = childByName("loading")) {
            loading->setVisible(false);
        }
        status1->setVisible(false);
        armBtn1();
        m_completedSinceIdleEntry = true;
    }
}

LessonPanelState LessonDownloadPanel::state() const {
    if (currentFrame() == kShowingFrame) {
        return LessonPanelState::Showing;
    }
    auto btn1 = childByName("btn1");
    const bool armed = btn1 && btn1->hasListener(EventType::Click, kClickM1);
    if (armed || currentFrame() <= 1) {
        // Frame 1 lasts one tick on the way to the idle set-up.
        return armed && m_completedSinceIdleEntry ? LessonPanelState::Downloaded
                                                  : LessonPanelState::Idle;
    }
    if (m_awaitingReport) {
        return LessonPanelState::Probing;
    }
    if (m_downloadsRunning > 0) {
        return LessonPanelState::Downloading;
    }
    auto ww = child<TimelineClip>("ww");
    if (ww && ww->currentFrame() > 1) {
        return LessonPanelState::NoConnection;
    }
    return LessonPanelState::Stalled;
}

std::shared_ptr<LessonDownloadPanel> makeLessonDownloadPanel(std::string_view baseName,
                                                             const AppSettings& settings,
                                                             LessonPanelSize size) {
    LessonDownloadPanel::Config config;
    config.size = size;
    config.baseName = std::string(baseName);
    config.probeHost = settings.probeHost;
    config.lessonServerHost = settings.lessonServerHost;
    config.integrityReference = settings.integrityReference(LessonLocations::fileName(baseName));
    return make<LessonDownloadPanel>(std::move(config));
}

} // namespace orvid
