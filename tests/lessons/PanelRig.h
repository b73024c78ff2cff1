/*
 * Sets up the stage, screen, settings and temporary device store on which a test runs a lesson
 * download panel. The constructor wires up the store and records the lesson's digest but makes no
 * panel: a test sets its network services first, then enterScreen builds the screen and, through
 * its factory, the panel. The panel's file calls pass through the recording store to the device
 * store, and the helpers look at the panel's parts by name.
 */
#pragma once

#include "lessons/LessonDownloadPanel.h"
#include "lessons/LessonIntegrityCheck.h"
#include "lessons/LessonLocations.h"
#include "platform/services/DeviceFileStore.h"
#include "platform/swf/SwfWriter.h"
#include "platform/timeline/Button.h"
#include "platform/timeline/TextDisplay.h"
#include "settings/AppSettings.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStage.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace orvid::test {

/// A file store that logs what the panel asks of the device store it wraps, and can make
/// every write fail at its end, as a full disk does at the final flush.
class RecordingFileStore final : public FileStore {
public:
    class FailingCommit final : public FileWriteStream {
    public:
        explicit FailingCommit(std::unique_ptr<FileWriteStream> inner)
            : m_inner(std::move(inner)) {}
        bool write(std::span<const std::uint8_t> bytes) override { return m_inner->write(bytes); }
        // The inner commit is not called, so write can accept all the bytes and the file still
        // ends as not written.
        bool commit() override { return false; }

    private:
        std::unique_ptr<FileWriteStream> m_inner;
    };

    explicit RecordingFileStore(FileStore& inner) : m_inner(inner) {}
    [[nodiscard]] std::string applicationStorageDirectory() const override {
        return m_inner.applicationStorageDirectory();
    }
    [[nodiscard]] std::string userDirectory() const override { return m_inner.userDirectory(); }
    [[nodiscard]] std::string resolve(std::string_view dir,
                                      std::string_view relative) const override {
        return m_inner.resolve(dir, relative);
    }
    [[nodiscard]] bool exists(std::string_view p) const override {
        // Logged before the call is passed on, so attempts that fail or find nothing are counted
        // too.
        log.push_back("exists " + std::string(p));
        return m_inner.exists(p);
    }
    [[nodiscard]] std::optional<SharedBytes> readAll(std::string_view p,
                                                     std::uint64_t maxBytes) const override {
        log.push_back("read " + std::string(p));
        return m_inner.readAll(p, maxBytes);
    }
    [[nodiscard]] std::unique_ptr<FileWriteStream> openWrite(std::string_view p) override {
        log.push_back("write " + std::string(p));
        auto stream = m_inner.openWrite(p);
        // A stream that could not be opened stays null, so a failed open remains distinct from a
        // failed commit.
        if (stream && failCommits) {
            return std::make_unique<FailingCommit>(std::move(stream));
        }
        return stream;
    }
    bool failCommits = false;
    // Compares whole entries, so the argument must have the logged form: the verb, a space and the
    // exact path.
    [[nodiscard]] int count(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }
    // Mutable because exists and readAll are const and still add to it.
    mutable std::vector<std::string> log;

private:
    // Not owned: the wrapped store has to outlive this one.
    FileStore& m_inner;
};

inline Bytes toBytes(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

/// A screen with one lesson download panel on a headless stage with a device store in a
/// temporary folder. Frame 1 of the screen holds the panel, frame 2 does not: going there
/// leaves the screen, coming back makes a new panel.
struct PanelRig {
    explicit PanelRig(std::string userDirectory = DeviceFileStore::defaultUserDirectory)
        : device(dir.path(), std::move(userDirectory)), files(device) {
        ts.stage.services().files = &files;
        settings.probeHost = "probe.test";
        settings.lessonServerHost = "lessons.test";
        settings.lessonIntegrityReferences[file] = LessonIntegrityCheck::sha256Hex(lesson);
    }

    // The first call builds the screen; later calls only return to frame 1. The closing tick takes
    // a new panel past its own first frame, so its button is armed when this returns.
    void enterScreen() {
        if (!screen) {
            screen = make<TimelineClip>(2);
            // The factory reads base, settings and size whenever a panel is made, so a change to
            // them counts from the next entry.
            screen->place("panel", 1, 1,
                          [this] { return makeLessonDownloadPanel(base, settings, size); });
            // Captures a plain pointer, since a shared one would make the clip own itself through
            // its script. The halt keeps the screen from playing on into frame 2, which has no
            // panel.
            screen->setScript(1, [s = screen.get()] { s->halt(); });
            screen->setScript(2, [s = screen.get()] { s->halt(); });
            ts.stage.setRoot(screen);
        } else {
            screen->gotoAndStop(1);
        }
        ts.ticks(1);
    }
    void leaveScreen() { screen->gotoAndStop(2); }

    [[nodiscard]] std::shared_ptr<LessonDownloadPanel> panel() const {
        return screen->child<LessonDownloadPanel>("panel");
    }
    // A part that isn't there is passed over silently, so a caller must check the effect of the
    // tap.
    void tap(LessonDownloadPanel& p, const char* part = "btn1") {
        if (auto b = p.childByName(part)) {
            ts.tap(*b);
        }
    }

    // The result is dereferenced unchecked, so the path must be one the device store can map to
    // the host.
    [[nodiscard]] std::filesystem::path host(const std::string& devicePath) const {
        return *device.hostPath(devicePath);
    }
    [[nodiscard]] std::string writePath() const { return LessonLocations::writePath(device, file); }
    [[nodiscard]] std::string firstPath() const { return LessonLocations::firstLookupPath(file); }
    [[nodiscard]] std::string secondPath() const { return LessonLocations::secondLookupPath(file); }
    [[nodiscard]] std::string written() const { return readFile(host(writePath())); }
    void store(const std::string& devicePath, const std::string& content) {
        writeFile(host(devicePath), content);
    }

    // False for a missing part as well as for one without this handler.
    static bool armed(const DisplayObject& p, const char* part, const char* handler) {
        auto b = p.childByName(part);
        return b && b->hasListener(EventType::Click, handler);
    }
    static bool shown(const DisplayObject& p, const char* part) {
        auto c = p.childByName(part);
        return c && c->visible();
    }
    // 0 stands for a missing part, as frames count from 1.
    static int frameOf(const DisplayObject& p, const char* part) {
        auto c = p.child<TimelineClip>(part);
        return c ? c->currentFrame() : 0;
    }
    // A missing text gives a marker, so it can't be taken for an empty one.
    static std::string status(const DisplayObject& p) {
        auto t = p.child<TextDisplay>("status1");
        return t ? t->text() : "<none>";
    }

    std::string base = "Deaf_L03_S";
    LessonPanelSize size = LessonPanelSize::Regular;
    // Must stay in step with base: the digest is filed under this name, while the panel is made
    // from base.
    std::string file = "Deaf_L03_S.swf";
    /// A movie of four frames that the tests write themselves.
    Bytes lesson =
        swf::SwfWriter().stage(320, 240).label("start").showFrame(4).bytes(swf::SwfForm::Zlib);
    // The order of these members matters. The device store is built from the folder, and the
    // recorder wraps the device store. Destruction runs in reverse, so the screen and the stage go
    // before the stores they use, and the folder goes after them.
    TempDir dir;
    DeviceFileStore device;
    RecordingFileStore files;
    TestStage ts;
    AppSettings settings;
    std::shared_ptr<TimelineClip> screen;
};

} // namespace orvid::test
