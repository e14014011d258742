/*
 * Turns the command line into an AppOptions value, or into a text saying what is wrong with it.
 * parse walks the arguments once: the two display flags are handled directly, and other names are
 * looked up in a table of setters that receive the following argument as their value. A setter
 * returns an empty string when the value is good, or the problem, at which parse stops. The
 * helpers before the table build setters for fields that share a rule, such as paths and host
 * addresses.
 */
#include "app/AppOptions.h"

#include "platform/foundation/JsonNesting.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace lumora {
namespace {

constexpr const char* kAppScheme = "lumora://";

// rfind with start 0 can match at position 0 alone, so the rest of the text is not searched.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

std::variant<double, std::string> parseSeconds(const std::string& text)
{
    double seconds = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // from_chars stops at the first character it cannot use, so "5s" is caught by the end check.
    // It also reads "inf" and "nan", which isfinite refuses. "1.5" passes, and so does 0.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) || seconds < 0)
        return "--seconds wants a number of seconds, not \"" + text + "\"";
    return seconds;
}

// "http://" or "https://", a host, and when a port follows the host, a number from 1 to 65535.
bool isWebAddress(const std::string& text)
{
    std::string rest;
    for (const char* scheme : {"http://", "https://"})
        if (startsWith(text, scheme))
            rest = text.substr(std::string(scheme).size());
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    // A bracketed IPv6 host holds colons of its own.
    const size_t hostEnd = startsWith(authority, "[") ? authority.find(']') + 1 : authority.find(':');
    // hostEnd is 0 in two cases: ":80" has no host before its colon, and in "[::1" the missing
    // bracket gives npos, which wraps to 0 when 1 is added. An address with a user part before "@"
    // is refused as well.
    if (hostEnd == 0 || authority.empty() || authority.find('@') != std::string::npos)
        return false;
    // No port was given: "host" has no colon and yields npos, while "[::1]" ends at its bracket,
    // with hostEnd 5 equal to its size.
    if (hostEnd == std::string::npos || hostEnd == authority.size())
        return true;
    // Matters for bracketed hosts, where something other than a colon may follow, as in "[::1]x".
    // For other hosts this character is the colon that was found.
    if (authority[hostEnd] != ':')
        return false;
    const std::string port = authority.substr(hostEnd + 1);
    unsigned number = 0;
    auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    // An empty port is a parse error, "80a" and "1:2" stop before the end, and "0" and "70000"
    // parse but fall outside the range.
    return error == std::errc() && end == port.data() + port.size() && number >= 1 && number <= 65535;
}

using Setter = std::function<std::string(AppOptions&, const std::string&)>; // "" when the value is good

// A folder or file option: any non-empty path.
Setter pathInto(std::filesystem::path AppOptions::*field, std::string problem)
{
    // The member pointer lets one setter body serve several fields. The value is stored before it
    // is checked, which has no effect on the outcome, as parse returns the problem in place of the
    // options.
    return [field, problem](AppOptions& o, const std::string& v) {
        o.*field = v;
        return v.empty() ? problem : std::string();
    };
}

// A host's root: an address as --web-root takes it, kept with a trailing "/".
Setter hostInto(std::string AppOptions::*field, std::string name)
{
    return [field, name](AppOptions& o, const std::string& v) -> std::string {
        if (!isWebAddress(v))
            return name + " wants an http:// or https:// address with a host and a port, not \"" + v + "\"";
        o.*field = v.back() == '/' ? v : v + "/";
        return {};
    };
}

const std::map<std::string, Setter>& valueOptions()
{
    // Built on the first call and shared afterwards. A key has to equal the argument exactly, so
    // "--home=x" is not found.
    static const std::map<std::string, Setter> options = {
        {"--web-root",
         [](AppOptions& o, const std::string& v) -> std::string {
             if (!isWebAddress(v))
                 return "--web-root wants an http:// or https:// address with a host and a port from 1 to 65535, "
                        "not \"" + v + "\"";
             o.webRoot = v.back() == '/' ? v : v + "/";
             return {};
         }},
        {"--home", pathInto(&AppOptions::home, "--home wants a folder")},
        {"--photos", pathInto(&AppOptions::photos, "--photos wants a folder")},
        {"--open-url",
         [](AppOptions& o, const std::string& v) -> std::string {
             o.openURL = v;
             return startsWith(v, kAppScheme) ? "" : "--open-url wants a link beginning with lumora://";
         }},
        {"--push",
         [](AppOptions& o, const std::string& v) -> std::string {
             // Text that does not parse becomes null, which is no object, so it gets the same
             // answer as valid JSON of another kind, such as an array.
             o.pushPayload = jsonParse(v).value_or(nullptr);
             return o.pushPayload.is_object()
                        ? ""
                        : "--push wants a JSON object nested at most " + std::to_string(kMostNesting) + " levels deep";
         }},
        {"--seconds",
         [](AppOptions& o, const std::string& v) -> std::string {
             auto seconds = parseSeconds(v);
             if (auto* problem = std::get_if<std::string>(&seconds))
                 return *problem;
             o.seconds = std::get<double>(seconds);
             return {};
         }},
        {"--output", pathInto(&AppOptions::output, "--output wants a folder")},
        {"--remember-login",
         [](AppOptions& o, const std::string& v) -> std::string {
             // Splits at the first colon, so a password may hold colons but a name may not:
             // "ann:a:b" gives "ann" and "a:b". Both ":x" and "ann:" are refused.
             auto colon = v.find(':');
             if (colon == std::string::npos || colon == 0 || colon + 1 == v.size())
                 return "--remember-login wants NAME:PASSWORD";
             o.rememberedName = v.substr(0, colon);
             o.rememberedPassword = v.substr(colon + 1);
             return {};
         }},
        {"--steps", pathInto(&AppOptions::steps, "--steps wants a file")},
        {"--statistics-host", hostInto(&AppOptions::statisticsHost, "--statistics-host")},
        {"--update-check-host", hostInto(&AppOptions::updateCheckHost, "--update-check-host")},
    };
    return options;
}

} // namespace

// Stops at the first problem and returns its text; the options filled so far are dropped. When an
// option is repeated, the last value stands, because setters overwrite their field.
std::variant<AppOptions, std::string> AppOptions::parse(const std::vector<std::string>& arguments)
{
    AppOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // These two take no value, so they are handled before the table, whose entries always
        // consume the next argument. With both present, the later one decides.
        if (name == "--headless" || name == "--window") {
            options.display = name == "--headless" ? DisplayMode::Headless : DisplayMode::Windowed;
            continue;
        }
        auto option = valueOptions().find(name);
        if (option == valueOptions().end())
            return "unknown option \"" + name + "\"";
        // Checked before the next argument is read. That argument is taken as the value whatever
        // it looks like, even when it is itself an option name.
        if (i + 1 >= arguments.size())
            return name + " wants a value";
        // The increment steps over the value, so the loop goes on with the next option name.
        if (auto problem = option->second(options, arguments[++i]); !problem.empty())
            return problem;
    }
    return options;
}

// Returns one string literal, joined from adjacent pieces, so the pointer stays valid for the
// whole run and must not be freed. The text is not derived from the option table: an option added
// or changed there has to be edited here too.
const char* AppOptions::usage()
{
    return "usage: lumora [--web-root URL] [--home DIR] [--headless | --window] [--open-url lumora://...]\n"
           "              [--push JSON] [--seconds N] [--output DIR] [--steps FILE]\n"
           "              [--remember-login NAME:PASSWORD] [--photos DIR]\n"
           "              [--statistics-host URL] [--update-check-host URL]\n"
           "  --web-root  the service's web root, http:// or https:// with a host and an optional port\n"
           "              (default: the configuration file's)\n"
           "  --home      the folder for the app's data (kept between runs; it must take files); one\n"
           "              program at a time: a second launch on it exits with status 4, handing\n"
           "              its --open-url link to the running one\n"
           "  --headless  no window: the screens are written as PNGs to the output folder\n"
           "  --window    a window on the display (default when there is one)\n"
           "  --open-url  a link of ours, handed over as if another application opened it\n"
           "  --push      a push payload delivered with the launch\n"
           "  --seconds   how long to run (default: until the window closes or the process is stopped)\n"
           "  --output    where headless runs write their PNGs and log (default: lumora-output)\n"
           "  --steps     what a user does, one step a line: \"<when> <action> <arguments>\", where <when> is\n"
           "              seconds after the launch, or \"+S\" for S seconds after the step above was done;\n"
           "              steps play in order, each once the one above is done. The actions:\n"
           "                tap X Y                 a tap at the point (window points)\n"
           "                tap-text TEXT           a tap on the topmost shown view showing the text\n"
           "                drag X1 Y1 X2 Y2        a finger moved from one point to the other\n"
           "                type INDEX TEXT         typing into the INDEX-th shown text field (from 0)\n"
           "                write TEXT              typing into the text field or view that has the keyboard\n"
           "                key Return|Backspace    a key, to the text input that has the keyboard\n"
           "                wait SECONDS TEXT       until a shown view shows the text, at most SECONDS\n"
           "                wait-reach SECONDS TEXT the same, and a tap on it would reach it (nothing over it)\n"
           "                wait-page SECONDS TEXT  until a shown web page's text holds the text\n"
           "                wait-log SECONDS TEXT   until the program logs a line holding the text\n"
           "                quit                    ends the run\n"
           "              A step that cannot be done ends the run with status 3, and the log names it;\n"
           "              the log says \"steps done\" once every step was done.\n"
           "  --remember-login  an account stored before the launch, as an earlier login leaves it\n"
           "  --photos    the photo library: the folder of pictures the image picker offers\n"
           "              (default: Pictures in the home)\n"
           "  --statistics-host    the statistics agent's host (default: the configuration file's)\n"
           "  --update-check-host  the update check's host (default: the configuration file's)\n"
           "In the window, Ctrl+Left and Ctrl+Right turn the device a quarter to the left or right.\n";
}

} // namespace lumora
