/*
 * Puts the application, with its built-in settings, on a test stage and gives tests helpers that
 * search its display tree. A rig made with `false` holds the start back, so a test can look at the
 * time before it.
 */
#pragma once

#include "app/Application.h"
#include "app/ScreenController.h"
#include "tests/support/TestStage.h"

#include <memory>
#include <string>
#include <vector>

namespace orvid::test {

/// The application on a test stage, started on its first screen.
struct AppRig {
    AppRig() : AppRig(true) {}
    explicit AppRig(bool startNow) {
        controller = std::dynamic_pointer_cast<ScreenController>(
            makeApplication(AppSettings::buildDefaults()));
        if (startNow) {
            start();
        }
    }
    void start() { t.stage.setRoot(controller); }
    void show(const std::string& label) { controller->gotoAndStop(label); }

    TestStage t;
    std::shared_ptr<ScreenController> controller;
};

/// Every object below `root` (depth first) whose kind is `kind`.
inline void collectKind(const DisplayObject::Ptr& root, const std::string& kind,
                        std::vector<DisplayObject::Ptr>& out) {
    for (const auto& c : root->children()) {
        if (c->kind() == kind) {
            out.push_back(c);
        }
        // A match is searched as well, so nested objects of one kind are all found, parent before
        // child.
        collectKind(c, kind, out);
    }
}

inline std::vector<DisplayObject::Ptr> findKind(const DisplayObject::Ptr& root,
                                                const std::string& kind) {
    std::vector<DisplayObject::Ptr> out;
    collectKind(root, kind, out);
    return out;
}

// A missing key and an empty value both give an empty string; of repeated keys the first counts.
inline std::string valueOf(const DisplayObject& o, const std::string& key) {
    for (const auto& [k, v] : o.values()) {
        if (k == key) {
            return v;
        }
    }
    return {};
}

} // namespace orvid::test
