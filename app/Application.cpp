#include "app/Application.h"

#include "platform/timeline/TextDisplay.h"

namespace orvid {

// Until the screen controller is laid out, the root is a single placeholder screen.
std::shared_ptr<TimelineClip> makeApplication(const AppSettings& /*settings*/) {
    auto root = make<TimelineClip>(1);
    root->setName("root");
    root->setSize(1280, 720);
    root->look().fill = Color::rgb(0xF4F1EA);
    auto title = make<TextDisplay>("Orvid");
    title->setBounds({0, 300, 1280, 120});
    title->look().textSize = 64;
    root->addChild(title);
    return root;
}

} // namespace orvid
