#pragma once

namespace orvid {

/// The two versions of an item's content: its sound presentation and its sign presentation.
enum class ContentVersion { SoundVersion, SignVersion };

} // namespace orvid
