#include "settings/AppSettings.h"
#include "tests/tools/DriverPipe.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The contact screen and the links list through the program: the driver's `urls` lists the
// addresses built from the settings, in the order they were opened.
TEST(DriverContact, TheUrlsCommandShowsTheBuiltAddresses) {
    const auto s = orvid::AppSettings::buildDefaults();
    const std::string host = "127.0.0.1:8123";
    const orvid::test::DriverSession walk{
        {"click /to_Contact_US/btn", "ok"},
        {"screen", "ok Contact_US"},
        {"release /ContactUS/tele1", "ok"},
        {"click /ContactUS/mail1", "ok"}, // acts on a release only: a bare click opens nothing
        {"release /ContactUS/mail2", "ok"},
        {"click /ContactUS/deaf", "ok"},
        {"click /LinksScroll/vertical/web1", "ok"},
        {"click /LinksScroll/vertical/web4", "ok"},
        {"click /LinksScroll/vertical/web21", "ok"},
        {"urls", "ok tel:" + s.officePhone1 + " mailto:" + s.salesMail + " http://" + host +
                     "/nuvisk/ " + s.siblingAppStoreUrl + " " + s.extensionStoreUrl + " " +
                     s.socialPageUrl},
        {"screen", "ok Contact_US"},
        {"key", "quit 0"},
    };
    orvid::test::expectSession("--lesson-server-host " + host, walk);
}

} // namespace
