// The Linux program: runs the game headless at 1/60 s frames.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "host/DesktopHost.h"
#include "host/DesktopRunner.h"
#include "host/HostBridge.h"
#include "manager/ReduzManager.h"
#include "menu/LayerMenu.h"

namespace {

struct Args {
    std::string data;
    std::string resources;
    std::optional<uint64_t> frames;
    std::optional<double> seconds;
    std::optional<std::pair<float, float>> size;
    bool realtime = false;
    bool verbose = false;
    bool level_report = false;
};

void usage(FILE* out) {
    std::fprintf(out,
                 "usage: fernwhistle [options]\n"
                 "  --data DIR       writable directory (default $XDG_DATA_HOME/fernwhistle,\n"
                 "                   else ~/.local/share/fernwhistle)\n"
                 "  --frames N       stop after N frames of 1/60 s\n"
                 "  --seconds S      stop after S seconds of game time\n"
                 "  --realtime       pace frames in real time (always so without a bound)\n"
                 "  --size WxH       screen size in points (default: the game's own)\n"
                 "  --resources DIR  asset folder (default: Resources/ beside the program,\n"
                 "                   else the source tree's)\n"
                 "  --verbose        print debug and info lines\n"
                 "  --level-report   write the level-data reports of pack 001 into the data\n"
                 "                   directory and print where each went, then stop\n");
}

bool parseCount(const char* s, uint64_t& out) {
    if (!s || !*s || *s == '-') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s, &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

bool parseSeconds(const char* s, double& out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    double v = std::strtod(s, &end);
    if (*end || !(v >= 0) || v > 1e9) return false;
    out = v;
    return true;
}

bool parseSize(const char* s, std::pair<float, float>& out) {
    unsigned w = 0, h = 0;
    char tail = 0;
    if (!s || std::sscanf(s, "%ux%u%c", &w, &h, &tail) != 2 || w == 0 || h == 0 || w > 100000 || h > 100000)
        return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// 0: go on, 1: exit 0 (help), 2: bad arguments.
int parse(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto bad = [&](const char* what) {
            std::fprintf(stderr, "fernwhistle: %s needs %s\n", flag.c_str(), what);
            return 2;
        };
        if (flag == "--help" || flag == "-h") {
            usage(stdout);
            return 1;
        } else if (flag == "--realtime") {
            a.realtime = true;
        } else if (flag == "--verbose") {
            a.verbose = true;
        } else if (flag == "--level-report") {
            a.level_report = true;
        } else if (flag == "--data") {
            if (!value || !*value) return bad("a directory");
            a.data = value, ++i;
        } else if (flag == "--resources") {
            if (!value || !*value) return bad("a directory");
            a.resources = value, ++i;
        } else if (flag == "--frames") {
            uint64_t n = 0;
            if (!parseCount(value, n)) return bad("a whole number");
            a.frames = n, ++i;
        } else if (flag == "--seconds") {
            double s = 0;
            if (!parseSeconds(value, s)) return bad("a number of seconds");
            a.seconds = s, ++i;
        } else if (flag == "--size") {
            std::pair<float, float> s;
            if (!parseSize(value, s)) return bad("WIDTHxHEIGHT");
            a.size = s, ++i;
        } else {
            std::fprintf(stderr, "fernwhistle: unknown option %s\n", flag.c_str());
            usage(stderr);
            return 2;
        }
    }
    return 0;
}

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/fernwhistle";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/fernwhistle";
    return "./fernwhistle-data";
}

std::string defaultResources() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        std::string exe(buf, static_cast<size_t>(n));
        std::string beside = exe.substr(0, exe.find_last_of('/') + 1) + "Resources";
        if (plat::FileUtils::getInstance()->isDirectoryExist(beside)) return beside;
    }
    return std::string(FW_SOURCE_DIR) + "/Resources";
}

void onSignal(int) { plat::host::DesktopRunner::stop(); }

void print_levels(const char* what, const std::vector<int64_t>& levels) {
    std::string list;
    for (int64_t n : levels) list += (list.empty() ? "" : ", ") + std::to_string(n);
    std::printf("fernwhistle: levels %s: %s\n", what, list.empty() ? "none" : list.c_str());
}

// The level-data reports over pack "001". Asking for them on the command
// line is the developer's switch: the tools run whatever the configuration
// says.
int level_report() {
    g->of_init_app_data();
    g->developer_tools = true;
    std::vector<std::string> written = LayerMenu::of_check_level_data();
    for (const std::vector<std::string>& more : {LayerMenu::of_get_data2(), LayerMenu::of_get_data()})
        written.insert(written.end(), more.begin(), more.end());
    const std::string folder = plat::FileUtils::getInstance()->getWritablePath();
    for (const std::string& name : written) std::printf("fernwhistle: wrote %s%s\n", folder.c_str(), name.c_str());
    print_levels("short of colour-5 pieces for their goal", LayerMenu::of_check_level_target_data());
    print_levels("with a stone goal and plain stones", LayerMenu::of_check_level_target_stone());
    print_levels("with a colour-5 goal and at most five colours", LayerMenu::of_check_level_target_color());
    return written.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (int r = parse(argc, argv, args)) return r == 1 ? 0 : 2;
    plat::setLogVerbose(args.verbose);

    auto* fu = plat::FileUtils::getInstance();
    std::string data = args.data.empty() ? defaultDataDir() : args.data;
    fu->setWritablePath(data);
    if (!fu->isDirectoryExist(fu->getWritablePath())) {
        std::fprintf(stderr, "fernwhistle: cannot use %s as the data directory\n", data.c_str());
        return 1;
    }
    std::string resources = args.resources.empty() ? defaultResources() : args.resources;
    if (!fu->isDirectoryExist(resources)) {
        std::fprintf(stderr, "fernwhistle: no asset folder %s\n", resources.c_str());
        return 1;
    }
    fu->addSearchPath(resources);

    // Past a file-size limit a write fails (and the old save stays) instead
    // of the process dying in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);

    plat::host::DesktopHost host;
    plat::host::HostBridge::setHost(&host);
    if (args.level_report) {
        // The levels name pictures and skeletons this machine does not have.
        if (!args.verbose) plat::setLogQuiet(true);
        const int rc = level_report();
        plat::host::HostBridge::setHost(nullptr);
        fu->flushSaves();
        return rc;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    plat::host::DesktopRunner runner;
    plat::host::DesktopRunner::Options options;
    options.viewSize = args.size;
    if (!runner.launch(&application_entry_hook, options)) {
        std::fprintf(stderr, "fernwhistle: the game did not launch\n");
        plat::host::HostBridge::setHost(nullptr);
        return 1;
    }

    plat::host::DesktopRunner::RunOptions run;
    if (args.frames) run.frames = *args.frames;
    if (args.seconds) {
        uint64_t n = plat::host::DesktopRunner::framesFor(*args.seconds);
        if (!run.frames || n < *run.frames) run.frames = n;
    }
    run.realtime = args.realtime || !run.frames;
    run.shouldStop = [&host] { return host.exitRequested(); };
    const double start = plat::Director::getInstance()->getTotalTime();
    uint64_t frames = runner.run(run);

    std::printf("fernwhistle: %llu frames, %.2f s of game time, data in %s\n",
                static_cast<unsigned long long>(frames), plat::Director::getInstance()->getTotalTime() - start,
                fu->getWritablePath().c_str());
    plat::Director::getInstance()->reset();
    plat::host::HostBridge::setHost(nullptr);
    fu->flushSaves();
    return 0;
}
