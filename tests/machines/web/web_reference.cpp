// web-reference: what the intro shows, says and plays on the virtual machine for given answers,
// as JSON, for the browser tests to hold the web page against.
//
//   web-reference --answers n2 --time 12:34:56.78 [--ultrasnd VALUE | --no-ultrasnd]
//                 [--sound-seconds S --sound-file PATH]
//
// --answers-hex 00ff1b gives the keys as hexadecimal bytes; --then-break presses Ctrl-C after
// the last of them.
//
// Prints {"exitCode", "dialog", "farewell", "errors", "audioStartRetrace", "steps": [[step,
// retrace]...], "scanouts": [[retrace, "hash"]...]}: "dialog" is the console as it stood when the
// show began (the whole console when it never did), "farewell" what was written after it. With
// --sound-file, the first S seconds of sound as pulled (interleaved stereo float32, the
// machine's byte order).
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "intro/intro.h"
#include "machines/virtual/virtual_machine.h"
#include "platform/time_of_day.h"

namespace {

struct Request {
    std::vector<platform::Key> keys;
    platform::TimeOfDay timeOfDay{.hours = 12, .minutes = 0, .seconds = 0, .hundredths = 0};
    std::optional<std::string> ultrasnd = "220";
    double soundSeconds = 0;
    std::string soundFile;
};

platform::Key byteKey(unsigned char byte) {
    return {.kind = platform::Key::Kind::Byte, .byte = byte};
}

bool parseHexKeys(const std::string& hex, std::vector<platform::Key>& keys) {
    if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdefABCDEF") != hex.npos)
        return false;
    for (std::size_t at = 0; at < hex.size(); at += 2)
        keys.push_back(
            byteKey(static_cast<unsigned char>(std::stoi(hex.substr(at, 2), nullptr, 16))));
    return true;
}

std::optional<Request> parseRequest(const std::vector<std::string_view>& args) {
    Request request;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string_view name = args[k];
        if (name == "--no-ultrasnd" || name == "--then-break") {
            if (name == "--no-ultrasnd")
                request.ultrasnd.reset();
            else
                request.keys.push_back({.kind = platform::Key::Kind::Break});
            continue;
        }
        if (k + 1 == args.size())
            return std::nullopt;
        const std::string value(args[++k]);
        if (name == "--answers") {
            for (const char key : value)
                request.keys.push_back(byteKey(static_cast<unsigned char>(key)));
        } else if (name == "--answers-hex") {
            if (!parseHexKeys(value, request.keys))
                return std::nullopt;
        } else if (name == "--ultrasnd") {
            request.ultrasnd = value;
        } else if (name == "--time") {
            const auto time = platform::parseTimeOfDay(value);
            if (!time)
                return std::nullopt;
            request.timeOfDay = *time;
        } else if (name == "--sound-seconds") {
            request.soundSeconds = std::stod(value);
        } else if (name == "--sound-file") {
            request.soundFile = value;
        } else {
            return std::nullopt;
        }
    }
    return request;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

struct Run {
    int exitCode = 0;
    std::string dialog;  // the console when the show began
    std::vector<std::pair<std::string, std::int64_t>> steps;
    double audioStartRetrace = -1;  // when audio frame 0 was heard, in retraces (-1: never)
};

bool writeSound(const std::vector<float>& sound, const Request& request) {
    const auto wanted = static_cast<std::size_t>(request.soundSeconds * platform::kSampleRate) * 2;
    if (sound.size() < wanted)
        return false;
    std::ofstream out(request.soundFile, std::ios::binary);
    out.write(reinterpret_cast<const char*>(sound.data()),
              static_cast<std::streamsize>(wanted * sizeof(float)));
    return static_cast<bool>(out);
}

void printRun(const Run& run, const platform::VirtualMachine& machine) {
    const std::string& console = machine.console();
    const std::string dialog = run.steps.empty() ? console : run.dialog;
    std::printf("{\"exitCode\": %d,\n\"dialog\": %s,\n\"farewell\": %s,\n\"errors\": %s,\n",
                run.exitCode, jsonString(dialog).c_str(),
                jsonString(console.substr(dialog.size())).c_str(),
                jsonString(machine.errors()).c_str());
    std::printf("\"audioStartRetrace\": %.6f,\n\"steps\": [", run.audioStartRetrace);
    for (std::size_t k = 0; k < run.steps.size(); ++k)
        std::printf("%s[\"%s\", %lld]", k ? ", " : "", run.steps[k].first.c_str(),
                    static_cast<long long>(run.steps[k].second));
    std::printf("],\n\"scanouts\": [");
    const auto& retraces = machine.scanoutRetraces();
    const auto& hashes = machine.scanoutHashes();
    for (std::size_t k = 0; k < hashes.size(); ++k)
        std::printf("%s[%lld, \"%016llx\"]", k ? ",\n" : "\n", static_cast<long long>(retraces[k]),
                    static_cast<unsigned long long>(hashes[k]));
    std::printf("]}\n");
}

}  // namespace

int main(int argc, char** argv) {
    const auto request = parseRequest(std::vector<std::string_view>(argv + 1, argv + argc));
    if (!request || (request->soundSeconds > 0) != !request->soundFile.empty()) {
        std::fputs(
            "usage: web-reference [--answers KEYS | --answers-hex HEX] [--then-break] "
            "[--time HH:MM:SS.hh] [--ultrasnd VALUE | --no-ultrasnd] "
            "[--sound-seconds S --sound-file PATH]\n",
            stderr);
        return 2;
    }
    Run run;
    platform::VirtualConfig config;
    config.keys = request->keys;
    if (request->ultrasnd)
        config.environment = {{"ULTRASND", *request->ultrasnd}};
    config.timeOfDay = request->timeOfDay;
    config.recordSound = request->soundSeconds > 0;
    config.onAudioStart = [&run](std::int64_t start, platform::AudioOutput) {
        run.audioStartRetrace = static_cast<double>(start) /
                                static_cast<double>(platform::VirtualMachine::kUnitsPerRetrace);
    };
    platform::VirtualMachine machine(config);
    run.exitCode =
        intro::runIntro(machine, [&](const intro::Step& step, const core::State&, music::Position) {
            if (run.steps.empty())
                run.dialog = machine.console();  // nothing is written once the graphics mode is on
            run.steps.emplace_back(step.name, machine.retrace());
        });
    if (request->soundSeconds > 0 && !writeSound(machine.sound(), *request)) {
        std::fputs("web-reference: the show ended before that much sound\n", stderr);
        return 1;
    }
    printRun(run, machine);
    return 0;
}
