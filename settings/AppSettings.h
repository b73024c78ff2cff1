#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orvid {

/// The application's settings. They are fixed when the program is built (see the ORVID_*
/// CMake cache variables); only the automation driver and tests replace them.
struct AppSettings {
    std::string officeMapUrl;
    std::string officePhone1;
    std::string officePhone2;
    std::string salesPhone;
    std::string marketingMail;
    std::string salesMail;
    std::string mobilePhone;
    std::string projectsPhone;
    std::string makerSiteUrl;
    std::string siblingAppStoreUrl;
    std::string socialPageUrl;
    std::string extensionStoreUrl;
    /// Host (and optional ":port") of the connectivity probe; probed at "http://" + probeHost.
    std::string probeHost;
    /// Host (and optional ":port") of the lesson server.
    std::string lessonServerHost;
    /// Reference SHA-256 digests (lower-case hex) by lesson file name ("Deaf_L03_S.swf").
    std::map<std::string, std::string, std::less<>> lessonIntegrityReferences;

    /// The settings this program was built with.
    [[nodiscard]] static AppSettings buildDefaults();

    /// The reference digest of a lesson file, if the manifest has one.
    [[nodiscard]] std::optional<std::string> integrityReference(std::string_view fileName) const;
};

} // namespace orvid
