#pragma once

#include "platform/timeline/TimelineClip.h"

#include <memory>
#include <string>
#include <vector>

namespace orvid {

/// The outermost clip of the application: every screen is one of its frames, marked by a
/// screen label. Frame 1 carries the start-up script (full screen, the storage-permission
/// request on every tap, the lifecycle handlers); the other scripted frames carry the arrival
/// script (halt, global sound stop). The screens' children are placed by the layout.
class ScreenController : public TimelineClip {
public:
    ScreenController();

    [[nodiscard]] std::string kind() const override { return "ScreenController"; }
    [[nodiscard]] Values values() const override;

    /// The frames that carry a script: frame 1 and the 65 arrival frames, ascending.
    [[nodiscard]] static const std::vector<int>& scriptedFrames();
    /// The file the storage permission is asked for, inside the application-storage directory.
    static constexpr const char* permissionFileName = "somefile.txt";
    /// The device path of that file when no file store is there to resolve it.
    static constexpr const char* fallbackPermissionPath = "/data/data/orvid/files/somefile.txt";

    // Members, in their declared order. A member naming a placed clip names the child of that
    // name on the frame shown, or nothing.
    /// The contact screen, on the screen Contact_US.
    [[nodiscard]] DisplayObject::Ptr ContactUS() const { return childByName("ContactUS"); }
    /// The backdrop of the screen shown (background, header band and title).
    [[nodiscard]] DisplayObject::Ptr bb() const { return childByName("bb"); }
    /// The introduction clip of the brief screen.
    [[nodiscard]] DisplayObject::Ptr brief() const { return childByName("brief"); }
    /// The sound presentation panel of the screen shown, or null.
    [[nodiscard]] std::shared_ptr<TimelineClip> ss() const { return child<TimelineClip>("ss"); }
    /// The sign presentation panel of the screen shown, or null.
    [[nodiscard]] std::shared_ptr<TimelineClip> vv() const { return child<TimelineClip>("vv"); }
    /// The device path of the file object the permission is asked on ("" before start-up).
    [[nodiscard]] const std::string& F() const { return m_F; }

    // Operations the platform calls.
    /// Arms the permission request: at once when on the display surface, else when added.
    void Permissions();
    using DisplayObject::onStage;
    /// Sets F and registers onPerm and the screen-wide onClick.
    void onStage(const Event& added);
    /// Asks for the storage permission on F.
    void onClick(const Event& click);
    /// The permission answer; it is not used.
    void onPerm(bool granted);
    /// Sets the global volume.
    void setVolume(double volume);
    /// Volume 1 and keep the screen awake.
    void handleActivate();
    /// Volume 0, nothing else.
    void handleDeactivate();
    /// Stops all sound, then quits with status 0, whatever the key.
    void handleKeys();

private:
    void startUp();
    void arrive();
    [[nodiscard]] std::weak_ptr<ScreenController> weakSelf();

    std::string m_F;
};

} // namespace orvid
