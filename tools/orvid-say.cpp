// orvid-say NAME: one Say movie of the application package in an SDL2 window.
#include "platform/sdl/SdlApp.h"
#include "say_movie/SayMovies.h"
#include "tools/device/DeviceServices.h"

#include <algorithm>
#include <iostream>
#include <string>

// Checks its one argument against the known Say movies, then runs a window whose content is the
// movie of that name, with the device's services plugged in.
int main(int argc, char** argv) {
    const auto names = orvid::sayMovieNames();
    const std::string name = argc == 2 ? argv[1] : "";
    if (argc != 2 || std::find(names.begin(), names.end(), name) == names.end()) {
        std::cerr << "usage: orvid-say NAME\nSay movies:";
        for (const auto& n : names) {
            std::cerr << ' ' << n;
        }
        std::cerr << "\n";
        return 2;
    }
    orvid::DeviceServices device(orvid::DeviceServices::defaultDeviceRoot());
    orvid::SdlAppOptions options;
    options.title = "Orvid - " + name;
    // Captured by reference: `device` has to outlive runSdlApp, as it does by being a local of
    // main.
    options.plugServices = [&device](orvid::Services& s) { device.plugInto(s); };
    return orvid::runSdlApp(options, [&name](orvid::Stage&) -> orvid::DisplayObject::Ptr {
        return orvid::makeSayMovie(name);
    });
}
