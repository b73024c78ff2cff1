/*
 * Builds a three-frame controller clip, registers a factory for each child with the frame range on
 * which it stands, and makes the clip the root of the test stage. The accessors look children up
 * by name at call time, so they follow the screen shown now and give null for a child it lacks.
 */
#include "tests/presentation/PresentationFixture.h"

namespace orvid::test {

PresentationStage::PresentationStage(PanelScreens screens) {
    controller = make<TimelineClip>(3);
    controller->setName("controller");
    controller->setSize(1280, 720);
    for (int frame = 1; frame <= 3; ++frame) {
        // The script keeps `this`, so a PresentationStage has to stay at the address where it was
        // built.
        controller->setScript(frame, [this] {
            controller->halt();
            ts.stage.services().mixer->stopAll();
        });
    }
    auto panel = [](PresentationPanelConfig config, std::vector<int> clips,
                    ContentVersion version) {
        // Copies the config, clips and version into the factory, because the parameters are gone
        // by the time the factory runs.
        return [=] {
            auto p = make<PresentationPanel>(config, clips, version);
            p->setBounds({600, 100, 320, 400});
            return p;
        };
    };
    controller->place("ss", 1, 1,
                      panel(screens.ssConfig, screens.ssClips, ContentVersion::SoundVersion));
    controller->place("vv", 1, 1,
                      panel(screens.vvConfig, screens.vvClips, ContentVersion::SignVersion));
    // `vv` stands on frames 1 and 3 but not 2, so it needs two placements, while `card` covers 1
    // to 3 with one.
    controller->place("vv", 3, 3,
                      panel(screens.vvConfig, screens.vvClips, ContentVersion::SignVersion));
    controller->place("card", 1, 3, [config = screens.cardConfig] {
        auto card = make<ItemCard>(config, "Item");
        card->setBounds({40, 100, 300, 120});
        return card;
    });
    controller->place("list", 1, 1, [config = screens.deepConfig] {
        auto list = make<TimelineClip>(1);
        list->setBounds({40, 300, 300, 300});
        list->place("vertical", 1, 1, [config] {
            auto content = make<TimelineClip>(1);
            content->place("deep", 1, 1, [config] {
                auto card = make<ItemCard>(config, "Deep item");
                card->setBounds({0, 0, 300, 120});
                return card;
            });
            return content;
        });
        return list;
    });
    ts.stage.setRoot(controller);
}

std::shared_ptr<PresentationPanel> PresentationStage::ss() const {
    return controller->child<PresentationPanel>("ss");
}

std::shared_ptr<PresentationPanel> PresentationStage::vv() const {
    return controller->child<PresentationPanel>("vv");
}

std::shared_ptr<ItemCard> PresentationStage::card() const {
    return controller->child<ItemCard>("card");
}

// Walks list, vertical, deep and gives null as soon as a step is missing, as on frames 2 and 3.
std::shared_ptr<ItemCard> PresentationStage::deepCard() const {
    auto list = controller->childByName("list");
    auto content = list ? list->childByName("vertical") : nullptr;
    return content ? content->child<ItemCard>("deep") : nullptr;
}

std::shared_ptr<PresentationClip> PresentationStage::clipOf(const TimelineClip& panel) {
    return panel.child<PresentationClip>("presentation");
}

void PresentationStage::tapButton(const ItemCard& card, const char* button) {
    // A card without that button is passed over silently, so a test has to check the tap's effect.
    if (auto b = card.childByName(button)) {
        ts.tap(*b);
    }
}

} // namespace orvid::test
