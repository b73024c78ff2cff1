// orvid-driver: the application without a window, driven by line commands on standard input.
#include "tools/driver/Driver.h"

#include <csignal>
#include <iostream>

int main(int argc, char** argv) {
    // A reader that goes away ends the run; it must not kill the driver mid-command.
    std::signal(SIGPIPE, SIG_IGN);
    std::string err;
    auto options = orvid::DriverOptions::parse({argv + 1, argv + argc}, err);
    if (!options) {
        std::cerr << "orvid-driver: " << err << "\n" << orvid::DriverOptions::usage();
        return 2;
    }
    if (options->help) {
        std::cout << orvid::DriverOptions::usage();
        return 0;
    }
    auto driver = orvid::Driver::make(*options, err);
    if (!driver) {
        std::cerr << "orvid-driver: " << err << "\n";
        return 2;
    }
    return driver->run(std::cin, std::cout);
}
