#include "settings/AppSettings.h"

#include <cctype>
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
            s.lessonIntegrityReferences.emplace(std::string(name), std::string(digest));
        }
    }
    return s;
}

std::optional<std::string> AppSettings::integrityReference(std::string_view fileName) const {
    auto it = lessonIntegrityReferences.find(fileName);
    if (it == lessonIntegrityReferences.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::map<std::string, std::string, std::less<>> parseSha256Manifest(std::string_view text) {
    std::map<std::string, std::string, std::less<>> out;
    while (!text.empty()) {
        auto eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.size() < 66) {
            continue;
        }
        std::string digest;
        bool hex = true;
        for (char c : line.substr(0, 64)) {
            hex = hex && std::isxdigit(static_cast<unsigned char>(c));
            digest += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (!hex || line[64] != ' ' || (line[65] != ' ' && line[65] != '*')) {
            continue;
        }
        std::string_view name = line.substr(66);
        if (name.empty() || name.find('/') != std::string_view::npos) {
            continue;
        }
        out[std::string(name)] = std::move(digest);
    }
    return out;
}

} // namespace orvid
