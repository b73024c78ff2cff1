/*
 * Copies the constants of the generated defaults into an AppSettings value and looks up lesson
 * digests in the map filled on the way.
 */
#include "settings/AppSettings.h"

#include <orvid/AppSettingsDefaults.h>

namespace orvid {

AppSettings AppSettings::buildDefaults() {
    namespace d = defaults;
    AppSettings s;
    s.officeMapUrl = d::officeMapUrl;
    s.officePhone1 = d::officePhone1;
    s.officePhone2 = d::officePhone2;
    s.salesPhone = d::salesPhone;
    s.marketingMail = d::marketingMail;
    s.salesMail = d::salesMail;
    s.mobilePhone = d::mobilePhone;
    s.projectsPhone = d::projectsPhone;
    s.makerSiteUrl = d::makerSiteUrl;
    s.siblingAppStoreUrl = d::siblingAppStoreUrl;
    s.socialPageUrl = d::socialPageUrl;
    s.extensionStoreUrl = d::extensionStoreUrl;
    s.probeHost = d::probeHost;
    s.lessonServerHost = d::lessonServerHost;
    for (const auto& [name, digest] : d::lessonIntegrityReferences) {
        if (!name.empty()) {
            // An empty name never becomes a key, and if a name comes twice, emplace keeps the
            // first digest.
            s.lessonIntegrityReferences.emplace(std::string(name), std::string(digest));
        }
    }
    return s;
}

std::optional<std::string> AppSettings::integrityReference(std::string_view fileName) const {
    // The map's transparent std::less<> lets find take the string_view without building a
    // std::string.
    auto it = lessonIntegrityReferences.find(fileName);
    if (it == lessonIntegrityReferences.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace orvid
