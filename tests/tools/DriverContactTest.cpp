#include "app/AppSettings.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The contact screen and the links list through the program: the driver's `urls` lists the
// addresses built from the settings, in the order they were opened.
TEST(DriverContact, TheUrlsCommandShowsTheBuiltAddresses) {
    const auto s = orvid::AppSettings::buildDefaults();
    const std::string host = "127.0.0.1:8123";
    const std::vector<std::pair<std::string, std::string>> walk{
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
    const auto dir = std::filesystem::temp_directory_path() /
                     ("orvid-driver-contact-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string expected;
    {
        std::ofstream script(dir / "script");
        for (const auto& [command, answer] : walk) {
            script << command << "\n";
            expected += answer + "\n";
        }
    }
    const std::string cmd = std::string("'") + ORVID_DRIVER_PROGRAM + "' --device-root '" +
                            (dir / "device").string() + "' --lesson-server-host " + host + " < '" +
                            (dir / "script").string() + "' 2>/dev/null";
    std::string output;
    int status = -1;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) {
            output.append(buf, n);
        }
        const int raw = ::pclose(p);
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::filesystem::remove_all(dir);
    EXPECT_EQ(output, expected);
    EXPECT_EQ(status, 0);
}

} // namespace
