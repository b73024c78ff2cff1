/*
 * Turns the driver's argument list into a DriverOptions in a single pass from left to right, and
 * supplies the usage text. Each argument is split into a name and an optional value, the name
 * picks the field to fill, and the value is checked and stored. The first problem ends the pass
 * with a message in `error` and no options, so a caller gets no half-filled result.
 */
#include "tools/driver/DriverOptions.h"

namespace orvid {

std::optional<DriverOptions> DriverOptions::parse(const std::vector<std::string>& args,
                                                  std::string& error) {
    DriverOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Help does not end the pass: a bad argument after it still fails the whole parse.
        if (name == "--help" || name == "-h") {
            o.help = true;
            continue;
        }
        if (name.rfind("--", 0) != 0) {
            error = "unexpected argument '" + name + "'";
            return std::nullopt;
        }
        // Splits at the first '=', so "--say=a=b" gives the value "a=b".
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        std::string* stringTarget = nullptr;
        std::optional<std::string>* target = nullptr;
        if (name == "--device-root") {
            stringTarget = &o.deviceRoot;
        } else if (name == "--lesson-server-host") {
            target = &o.lessonServerHost;
        } else if (name == "--probe-host") {
            target = &o.probeHost;
        } else if (name == "--integrity-manifest") {
            target = &o.integrityManifest;
        } else if (name == "--say") {
            target = &o.say;
        } else if (name == "--movie") {
            target = &o.movie;
        } else {
            error = "unknown option '" + name + "'";
            return std::nullopt;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                error = "option '" + name + "' needs a value";
                return std::nullopt;
            }
            // Taken whatever it looks like: "--say --movie" asks for a Say movie named "--movie".
            value = args[++i];
        }
        // Catches both "--say=" and an empty argument after "--say".
        if (value->empty()) {
            error = "option '" + name + "' needs a value";
            return std::nullopt;
        }
        // A repeated option overwrites the earlier value.
        if (stringTarget) {
            *stringTarget = *value;
        } else {
            *target = *value;
        }
    }
    if (o.say && o.movie) {
        error = "--say and --movie cannot go together";
        return std::nullopt;
    }
    return o;
}

std::string DriverOptions::usage() {
    return "usage: orvid-driver [--device-root DIR] [--lesson-server-host HOST[:PORT]]\n"
           "                    [--probe-host HOST[:PORT]] [--integrity-manifest FILE]\n"
           "                    [--say NAME | --movie FILE]\n"
           "Reads one command a line on standard input and answers one line each.\n";
}

} // namespace orvid
