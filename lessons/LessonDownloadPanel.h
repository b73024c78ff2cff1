#pragma once

#include "lessons/LessonPanelState.h"
#include "platform/services/FileReadStream.h"
#include "platform/services/FileStore.h"
#include "platform/services/HttpDownloader.h"
#include "platform/services/MovieLoader.h"
#include "platform/timeline/TimelineClip.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvid {

struct AppSettings;
class IncomingLesson;
struct Services;

/// The two layouts of a panel: the regular one, and a compact one half as tall.
enum class LessonPanelSize { Regular, Compact };

/// The control through which the user opens one lesson file. A tap on `btn1` starts the
/// connectivity probe; on its report the panel shows a stored copy that passes its integrity
/// check inside `mc1` (frame 3, label "ss", back through `bb`), or downloads the file with the
/// percentage in `status1` and stores it, once the whole body passes the check, for a later
/// tap, or plays its no-connection notice.
///
/// Frames: 1 stops all sound and plays on; 2 is the idle set-up; 3 ("ss") shows the movie.
/// Placed parts: `btn1`, `loading`, `status1`, `Success1`, `ww` on frames 1 to 3; `mc1` and
/// `bb` on frame 3. The panel keeps no state variable: state() reads it off the parts.
/// Handlers hold the panel, so a probe report or a download that comes after the panel left
/// the screen still runs on it (and still stores the file).
class LessonDownloadPanel final : public TimelineClip {
public:
    /// What a panel is made from: its lesson and the settings it reads.
    struct Config {
        std::string baseName;
        std::string probeHost;
        std::string lessonServerHost;
        std::optional<std::string> integrityReference;
        LessonPanelSize size = LessonPanelSize::Regular;
    };
    /// The panel's box (at the origin) for a size.
    [[nodiscard]] static Rect boundsOf(LessonPanelSize size);

    explicit LessonDownloadPanel(Config config);
    [[nodiscard]] std::string kind() const override { return "LessonDownloadPanel"; }
    [[nodiscard]] Values values() const override;

    [[nodiscard]] const std::string& baseName() const { return m_config.baseName; }
    [[nodiscard]] const std::string& fileName() const { return m_fileName; }
    /// The state, derived from the frame shown, `btn1`, `loading` and what runs.
    [[nodiscard]] LessonPanelState state() const;

    /// The tap on `btn1`: disarm it, show `loading`, stop all sound, start the probe.
    void clickM1(const Event& event);
    /// The tap on `bb`: take the movie out of `mc1` and return through frame 1 to idle.
    void goBack(const Event& event);
    /// The probe's report: the stored file at the first, then the second look-up path; else the
    /// download when the network is available; else the no-connection notice. Stops the probe.
    void netConnectivity1(bool available);
    /// A progress report of a download: the percentage in `status1`.
    void onProgress(std::uint64_t loaded, std::uint64_t total);
    /// A download's completion: the body is stored when it passes the integrity check; once it
    /// is, and when `status1` reads "100%", the success notice plays and `btn1` is armed.
    /// A body that fails the check or cannot be stored ends like a failed download.
    void complete_handler1(IncomingLesson& received);

    /// The percent text of a progress report: loaded / total, then times 100, rounded with
    /// halves going up, and "%". A total of 0 shows the kilobytes loaded, never "100%".
    [[nodiscard]] static std::string percentText(std::uint64_t loaded, std::uint64_t total);

    // --- the working fields, made anew at each entry to the idle frame ----------------------
    [[nodiscard]] const std::shared_ptr<MovieLoader>& myloader1() const { return m_myloader1; }
    [[nodiscard]] const SharedBytes& swfBytes1() const { return m_swfBytes1; }
    [[nodiscard]] const LoadSettings& loaderContext1() const { return m_loaderContext1; }
    [[nodiscard]] const std::shared_ptr<NetworkMonitor>& monitor() const { return m_monitor; }
    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] const std::string& swfFilePath1() const { return m_swfFilePath1; }
    [[nodiscard]] const std::string& swfFilePath1And7() const { return m_swfFilePath1And7; }

private:
    [[nodiscard]] Services* services() const;
    [[nodiscard]] std::shared_ptr<LessonDownloadPanel> self();
    void frame1();
    void frame2();
    void frame3();
    void armBtn1();
    void stopAllSound();
    /// Loads the file at the path when it is there and passes the check; true when it did.
    bool storedFileStep(const std::string& path);
    void startDownload();
    void unregisterReportHandler();

    Config m_config;
    std::string m_fileName;

    std::shared_ptr<MovieLoader> m_myloader1;
    FileReadStream m_inFileStream1;
    SharedBytes m_swfBytes1;
    LoadSettings m_loaderContext1;
    std::shared_ptr<NetworkMonitor> m_monitor;
    int m_count = 0;
    std::string m_swfFilePath1;
    std::string m_swfFilePath1And7;

    // What runs: a report awaited, downloads not yet ended; and whether a download of this
    // idle entry completed at "100%" (which tells Downloaded from Idle).
    bool m_awaitingReport = false;
    int m_downloadsRunning = 0;
    bool m_completedSinceIdleEntry = false;
};

/// A panel for a lesson of the catalogue, with the settings' probe host, lesson server host and
/// the reference digest of its file.
[[nodiscard]] std::shared_ptr<LessonDownloadPanel>
makeLessonDownloadPanel(std::string_view baseName, const AppSettings& settings,
                        LessonPanelSize size = LessonPanelSize::Regular);

} // namespace orvid
