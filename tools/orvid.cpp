// orvid: the application in an SDL2 window.
#include "app/Application.h"
#include "platform/sdl/SdlApp.h"
#include "tools/device/DeviceServices.h"

// Runs the application with the default settings and the device's services; both callbacks refer
// to locals of main, which live until runSdlApp returns.
int main() {
    orvid::DeviceServices device(orvid::DeviceServices::defaultDeviceRoot());
    orvid::SdlAppOptions options;
    options.plugServices = [&device](orvid::Services& s) { device.plugInto(s); };
    const auto settings = orvid::AppSettings::buildDefaults();
    return orvid::runSdlApp(options, [&settings](orvid::Stage&) -> orvid::DisplayObject::Ptr {
        return orvid::makeApplication(settings);
    });
}
