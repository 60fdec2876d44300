// The Linux program: starts the game headless as the phone would, plays it
// as a player would at 1/60 s frames, and says what happened.
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "Player.h"
#include "Saves.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "host/DesktopHost.h"
#include "host/DesktopRunner.h"
#include "host/HostBridge.h"
#include "manager/ReduzManager.h"
#include "menu/LayerMenu.h"

namespace {

// Exit codes; when several apply, the highest.
enum Exit { kDone = 0, kCannotStart = 1, kBadFlag = 2, kStuck = 3, kSaveFailed = 4 };

// What the command line asked for. The optional fields tell a flag that was left out from one
// given as zero: `--seed 0` is a seed of its own, while no `--seed` makes main take one from the
// clock.
struct Args {
    std::string data;
    bool fresh = false;
    std::string resources;
    int levels = 5;
    std::optional<unsigned> seed;
    std::optional<int64_t> date;  // epoch seconds of 12:00:00 UTC that day
    std::string date_text;
    bool show_board = false;
    // Both limits may be given together; main turns the seconds into frames and keeps the smaller
    // count.
    std::optional<uint64_t> frames;
    std::optional<double> seconds;
    std::optional<std::pair<float, float>> size;
    bool realtime = false;
    bool verbose = false;
    bool level_report = false;
    std::string analytics;  // file in the data folder for what the host was sent
};

// The text is itself the format string of fprintf, so a percent sign added to it must be doubled.
void usage(FILE* out) {
    std::fprintf(out,
                 "usage: fernwhistle [options]\n"
                 "Starts the game headless as a phone would and plays it as a player would:\n"
                 "the first scene, the opening story on a first run, then level after level\n"
                 "from the map, building the home whenever the cash allows. A second run goes\n"
                 "on from the saved progress.\n"
                 "  --levels N       level attempts to play (default 5)\n"
                 "  --seed S         seed of the random numbers, set once the game has started\n"
                 "                   (default: from the clock; the run prints it)\n"
                 "  --date YYYYMMDD  the day the desktop host reports: the clock starts at\n"
                 "                   12:00:00 UTC that day, in the UTC time zone (default: now)\n"
                 "  --show-board     draw the board after every move\n"
                 "  --data DIR       data folder (default: $XDG_DATA_HOME/fernwhistle, else\n"
                 "                   ~/.local/share/fernwhistle)\n"
                 "  --fresh          a new game in a temporary folder, removed at the end\n"
                 "  --frames N       stop after N game frames of 1/60 s\n"
                 "  --seconds S      stop after S seconds of game time\n"
                 "  --realtime       pace frames in real time\n"
                 "  --size WxH       screen size in points, at least 240x320 (default: the\n"
                 "                   game's own)\n"
                 "  --resources DIR  asset folder (default: Resources/ beside the program,\n"
                 "                   else the source tree's)\n"
                 "  --verbose        print debug and info lines, and the save files' names\n"
                 "  --level-report   write the level-data reports of pack 001 into the data\n"
                 "                   folder and print where each went, then stop\n"
                 "  --analytics NAME at the end, write the analytics the game sent to the host\n"
                 "                   into the file NAME of the data folder\n"
                 "  --help           this text\n"
                 "Exit codes (when several apply, the highest):\n"
                 "  0  the levels were played (or --frames, --seconds ran out)\n"
                 "  1  it could not start: no data folder, no game files, no launch,\n"
                 "     or a level file it has to play is missing or cannot be read\n"
                 "  2  a bad flag\n"
                 "  3  the player found nothing more to do\n"
                 "  4  a save could not be written (each is said as it happens)\n"
                 "  130  stopped by Ctrl-C (128 + the signal's number)\n");
}

// Reads a whole decimal number and leaves `out` untouched on failure. A minus sign is turned away
// first because strtoull accepts one and wraps: "-1" would come back as 18446744073709551615.
bool parseCount(const char* s, uint64_t& out) {
    if (!s || !*s || *s == '-') return false;
    char* end = nullptr;
    // strtoull sets errno when the number overflows but does not clear it on success, so an older
    // error would refuse a good number.
    errno = 0;
    unsigned long long v = std::strtoull(s, &end, 10);
    // `end` must have reached the terminator: "12x" stops at the x and is refused.
    if (errno || *end) return false;
    out = v;
    return true;
}

bool parseSeconds(const char* s, double& out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    double v = std::strtod(s, &end);
    // Written as !(v >= 0) so that NaN fails too, which v < 0 would let through. The upper limit
    // also keeps out "inf". Text with no number leaves `end` at its start, so *end is not zero.
    if (*end || !(v >= 0) || v > 1e9) return false;
    out = v;
    return true;
}

// The smallest screen the game lays out for: 240 x 320 points.
constexpr unsigned kLeastWidth = 240;
constexpr unsigned kLeastHeight = 320;

// Reads WIDTHxHEIGHT in whole points. The error text in parse() and usage() spell the limits out,
// so a change here has to be made there too.
bool parseSize(const char* s, std::pair<float, float>& out) {
    unsigned w = 0, h = 0;
    char tail = 0;
    // The %c is there to catch trailing text: "800x600" fills two fields and passes, "800x600p"
    // fills three and fails, "800" only one. %u takes a minus sign and wraps, so "-1" becomes
    // 4294967295 and falls to the upper limit.
    if (!s || std::sscanf(s, "%ux%u%c", &w, &h, &tail) != 2 || w < kLeastWidth || h < kLeastHeight || w > 100000 ||
        h > 100000)
        return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// Noon UTC of a real day written YYYYMMDD, from 1970 on.
bool parseDate(const char* s, int64_t& out) {
    // With exactly eight digits the value is at most 99999999, which fits the int that atoi
    // returns.
    if (!s || std::strlen(s) != 8 || std::strspn(s, "0123456789") != 8) return false;
    std::tm t{};
    const int v = std::atoi(s);
    // tm counts years from 1900 and months from 0. For 20240229: 2024 - 1900 = 124, then 202402 %
    // 100 - 1 = 1, and day 29.
    t.tm_year = v / 10000 - 1900;
    t.tm_mon = v / 100 % 100 - 1;
    t.tm_mday = v % 100;
    t.tm_hour = 12;
    // timegm moves an impossible day on to a real one and rewrites `t`, so the copy shows whether
    // that happened: 20230229 comes back as 1 March and is refused. 19691231 is a real day, but
    // its noon is -43200, so the sign check refuses it.
    const std::tm asked = t;
    const time_t epoch = timegm(&t);
    if (epoch < 0 || t.tm_year != asked.tm_year || t.tm_mon != asked.tm_mon || t.tm_mday != asked.tm_mday)
        return false;
    out = epoch;
    return true;
}

// 0: go on, 1: exit 0 (help), 2: bad arguments.
int parse(int argc, char** argv, Args& a) {
    // A flag that takes a value reads the next argument and steps over it with its own ++i, only
    // once the value has passed its check. The first bad flag ends the loop.
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        // Null when the flag is the last argument; each branch that takes a value must handle
        // that, by itself or in its parse function.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Prints the complaint and gives back parse's code for bad arguments, so a branch can
        // report and leave in one statement.
        auto bad = [&](const char* what) {
            std::fprintf(stderr, "fernwhistle: %s needs %s (see --help)\n", flag.c_str(), what);
            return 2;
        };
        uint64_t n = 0;
        if (flag == "--help" || flag == "-h") {
            // Help acts as soon as it is reached: flags after it are not looked at, but a bad one
            // before it has already returned 2.
            usage(stdout);
            return 1;
        } else if (flag == "--realtime") {
            a.realtime = true;
        } else if (flag == "--verbose") {
            a.verbose = true;
        } else if (flag == "--level-report") {
            a.level_report = true;
        } else if (flag == "--show-board") {
            a.show_board = true;
        } else if (flag == "--levels") {
            // The upper limit also makes the narrowing to int below lossless.
            if (!parseCount(value, n) || n < 1 || n > 100000) return bad("a number of levels from 1 to 100000");
            a.levels = static_cast<int>(n), ++i;
        } else if (flag == "--seed") {
            if (!parseCount(value, n) || n > 0xffffffffull) return bad("a whole number below 2^32");
            a.seed = static_cast<unsigned>(n), ++i;
        } else if (flag == "--date") {
            int64_t epoch = 0;
            if (!parseDate(value, epoch)) return bad("a day as YYYYMMDD, from 19700101 on");
            // The text is kept beside the epoch because main prints the day as it was typed.
            a.date = epoch, a.date_text = value, ++i;
        } else if (flag == "--data") {
            if (!value || !*value) return bad("a directory");
            a.data = value, ++i;
        } else if (flag == "--analytics") {
            // A missing value becomes an empty name and is refused with it. No slash, "." or ".."
            // may pass, so the name stays a plain file of the data folder.
            const std::string name = value ? value : "";
            if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
                return bad("a file name without a folder");
            a.analytics = name, ++i;
        } else if (flag == "--fresh") {
            a.fresh = true;
        } else if (flag == "--resources") {
            if (!value || !*value) return bad("a directory");
            a.resources = value, ++i;
        } else if (flag == "--frames") {
            if (!parseCount(value, n)) return bad("a whole number");
            a.frames = n, ++i;
        } else if (flag == "--seconds") {
            double s = 0;
            if (!parseSeconds(value, s)) return bad("a number of seconds");
            a.seconds = s, ++i;
        } else if (flag == "--size") {
            std::pair<float, float> s;
            if (!parseSize(value, s)) return bad("WIDTHxHEIGHT, from 240x320 to 100000x100000");
            a.size = s, ++i;
        } else {
            std::fprintf(stderr, "fernwhistle: unknown option %s (see --help)\n", flag.c_str());
            return 2;
        }
    }
    // Conflicts between flags are checked after the loop, so the order in which they were typed
    // does not matter.
    if (a.fresh && a.level_report) {
        std::fprintf(stderr, "fernwhistle: --level-report writes into the data folder, which --fresh removes at the end: "
                             "leave out --fresh (see --help)\n");
        return 2;
    }
    if (a.fresh && !a.data.empty()) {
        std::fprintf(stderr, "fernwhistle: --fresh plays in a folder of its own: leave out --data (see --help)\n");
        return 2;
    }
    return 0;
}

// A new folder of its own in the temporary directory; empty when none can be made.
std::string freshDataDir() {
    // The error_code overload reports a missing temporary directory instead of throwing, and /tmp
    // then takes its place.
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "fernwhistle-XXXXXX").string();
    if (ec) pattern = "/tmp/fernwhistle-XXXXXX";
    // mkdtemp writes the chosen letters over the XXXXXX, so it needs a writable buffer with its
    // own terminator. It also creates the folder.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

// The player's own game folder: $XDG_DATA_HOME/fernwhistle, else
// ~/.local/share/fernwhistle; empty when there is no home.
std::string defaultDataDir() {
    // Only an absolute path counts; an empty or relative one falls through to the home folder.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/fernwhistle";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        // Without a usable HOME the user database is asked. The entry belongs to the C library,
        // and the return below copies the path out of it.
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') return "";
    return std::string(home) + "/.local/share/fernwhistle";
}

// Looks for Resources beside the running program first, so an installed copy finds its own assets
// whatever the current folder is. If that fails, the source tree's folder is returned without a
// check; main makes that check.
std::string defaultResources() {
    char buf[4096];
    // readlink does not terminate what it writes, so the string is built from the length `n`. A
    // failure gives -1 and skips to the source tree.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        std::string exe(buf, static_cast<size_t>(n));
        // The +1 keeps the slash: "/opt/game/fernwhistle" gives "/opt/game/Resources".
        std::string beside = exe.substr(0, exe.find_last_of('/') + 1) + "Resources";
        if (plat::FileUtils::getInstance()->isDirectoryExist(beside)) return beside;
    }
    return std::string(FW_SOURCE_DIR) + "/Resources";
}

// The files the game cannot start without, by what they are.
const char* const kGameFiles[] = {"config/pub_app_config", "config/fern_whistel_multilanguage_translate_ui.txt",
                                  "level/level_config/levels_001", "csb/csb_ui_1080/layer_homepage.json",
                                  "map_config/map_part_config.txt"};

// The game files the folder lacks.
std::string missingGameFiles(const std::string& folder) {
    // Gives a comma-separated list for the error message, empty when every file is there. The
    // error_code makes a file that cannot be examined count as missing instead of throwing.
    std::string missing;
    for (const char* name : kGameFiles) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(std::filesystem::path(folder) / name, ec))
            missing += (missing.empty() ? "" : ", ") + std::string(name);
    }
    return missing;
}

// Zero until a signal arrives. This type is the one a handler may write while the main code reads
// it.
volatile std::sig_atomic_t g_signal = 0;

// Only records the signal and asks the runner to stop. The rest of main then runs as usual, so
// saves are still written before the exit code is made from the number.
void onSignal(int sig) {
    g_signal = sig;
    plat::host::DesktopRunner::stop();
}

// Prints one line even for an empty list, as "none"; levels 3 and 17 print as "3, 17".
void print_levels(const char* what, const std::vector<int64_t>& levels) {
    std::string list;
    for (int64_t n : levels) list += (list.empty() ? "" : ", ") + std::to_string(n);
    std::printf("fernwhistle: levels %s: %s\n", what, list.empty() ? "none" : list.c_str());
}

// The level-data reports over pack "001". Asking for them on the command
// line is the developer's switch: the tools run whatever the configuration
// says.
int level_report() {
    // Returns 1 when no report was written, which main turns into kCannotStart. Only the first
    // three calls name files; the three lists at the end are just printed.
    g->of_init_app_data();
    // Set after of_init_app_data, so a value set in there cannot win over the command line.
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

// Saves that could not be written, each file said once in the run.
class SaveProblems {
public:
    // `folder` is the prefix cut from the paths when they are printed, so it should be the
    // writable path as FileUtils gives it.
    explicit SaveProblems(std::string folder) : folder_(std::move(folder)) {}
    void say() {
        // Asked every frame: the list is taken only when something was added.
        auto* files = plat::FileUtils::getInstance();
        const uint64_t count = files->saveProblemCount();
        if (count == seen_) return;
        seen_ = count;
        for (const plat::SaveProblem& p : files->takeSaveProblems()) {
            // A file that fails again is skipped, so only its first reason is printed.
            if (!said_.insert(p.path).second) continue;
            const bool inside = p.path.compare(0, folder_.size(), folder_) == 0;
            std::fprintf(stderr, "fernwhistle: could not save %s: %s\n",
                         (inside ? p.path.substr(folder_.size()) : p.path).c_str(), p.reason.c_str());
        }
    }
    // Stays true once a save has failed, even if a later write of the same file works; main's exit
    // code rests on it.
    bool any() const { return !said_.empty(); }

private:
    std::string folder_;
    std::set<std::string> said_;
    uint64_t seen_ = 0;  // the save problem count when last taken
};

// What the run left in the data folder.
void print_saves(const std::string& folder, bool names) {
    // Each name brings its own leading space, so the list follows the colon directly: "save files:
    // 2 in DIR: a b". Without `names` both the colon and the list are left out.
    const std::vector<std::string> files = save_files(folder);
    std::string list;
    if (names)
        for (const std::string& name : files) list += " " + name;
    std::printf("save files: %zu in %s%s%s\n", files.size(), folder.c_str(), names ? ":" : "", list.c_str());
    std::printf("signature: %s\n", saves_signature(folder).c_str());
}

// The host clock's day in the form --date takes, so the printed text can be passed back to that
// flag. 40 bytes hold three ints of any value, at most 11 characters each.
std::string today_text() {
    const std::tm t = plat::Clock::localNow();
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

}  // namespace

// The order matters: assets and data folder are checked before the game is touched, the clock is
// set before the Director reset, the host is in place before the launch, and the saves are flushed
// before they are signed.
int main(int argc, char** argv) {
    Args args;
    if (int r = parse(argc, argv, args)) return r == 1 ? kDone : kBadFlag;
    plat::setLogVerbose(args.verbose);
    // The levels name pictures and skeletons this machine does not have:
    // each is said once, and only with --verbose.
    plat::setLogRepeats(false);
    if (!args.verbose) plat::setLogQuiet(true);

    auto* fu = plat::FileUtils::getInstance();
    // Checked before the data folder is chosen, so a wrong asset folder does not leave an empty
    // temporary folder behind.
    std::string resources = args.resources.empty() ? defaultResources() : args.resources;
    if (!fu->isDirectoryExist(resources)) {
        std::fprintf(stderr, "fernwhistle: no asset folder %s\n", resources.c_str());
        return kCannotStart;
    }
    const std::string missing = missingGameFiles(resources);
    if (!missing.empty()) {
        std::fprintf(stderr, "fernwhistle: %s does not hold the game's files; missing: %s\n", resources.c_str(),
                     missing.c_str());
        return kCannotStart;
    }

    // parse() has refused --fresh together with --data, so at most one of them applies here. An
    // empty result means that no folder could be made or found.
    std::string data = args.fresh ? freshDataDir() : !args.data.empty() ? args.data : defaultDataDir();
    if (!data.empty()) fu->setWritablePath(data);
    if (data.empty() || !fu->isDirectoryExist(fu->getWritablePath())) {
        std::fprintf(stderr, "fernwhistle: cannot use %s as the data folder\n",
                     data.empty() ? "a folder in the home directory" : data.c_str());
        return kCannotStart;
    }
    // Read back instead of reusing `data`, so the later steps work with the path in the form
    // FileUtils holds.
    const std::string folder = fu->getWritablePath();
    // A temporary folder goes at the end, whatever happened.
    struct Removed {
        std::string folder;
        // Runs on each return from main below this point. It is declared before the host, runner
        // and player, so they are destroyed first and the folder goes after them. An empty name
        // means the folder is kept; the error_code keeps the destructor from throwing.
        ~Removed() {
            if (folder.empty()) return;
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    } fresh{args.fresh ? folder : std::string()};
    fu->addSearchPath(resources);

    // The host's clock moves with game time, from the day asked for or from now.
    if (args.date) {
        // Local time has to be UTC as well, or noon could fall on another day: fourteen hours east
        // of UTC it is already 02:00 the next morning.
        setenv("TZ", "UTC0", 1);
        tzset();
        plat::Clock::set(*args.date);
    } else {
        plat::Clock::set(plat::Clock::now());
    }
    // The engine clock counts from the host's.
    plat::Director::getInstance()->reset();

    // Past a file-size limit a write fails (and the old save stays) instead
    // of the process dying in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);

    // Asked before the launch, so files this run writes cannot pass for earlier saves.
    const bool had_saves = !save_files(folder).empty();
    std::printf("fernwhistle: data folder %s (%s)\n", folder.c_str(),
                args.fresh ? "fresh, removed at the end" : had_saves ? "going on from its saves" : "a new game");
    SaveProblems problems(folder);

    // The bridge is given the address of this local, so each way out of main from here on sets it
    // back to null first.
    plat::host::DesktopHost host;
    // The analytics file holds every record; a run without it keeps a window.
    if (!args.analytics.empty()) host.keepAllAnalytics();
    plat::host::HostBridge::setHost(&host);
    if (args.level_report) {
        int rc = level_report() ? kCannotStart : kDone;
        plat::host::HostBridge::setHost(nullptr);
        // Flushed before the problems are asked for, so a save that fails only now still decides
        // the exit code.
        fu->flushSaves();
        problems.say();
        if (problems.any()) rc = kSaveFailed;
        return rc;
    }
    // Installed only for a played game; the level report above runs with the signals as they were.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    // The seed is printed below, so a run started without --seed can be given the same one again.
    const unsigned seed = args.seed ? *args.seed : static_cast<unsigned>(std::time(nullptr) ^ (getpid() << 16));
    std::printf("fernwhistle: %d level%s, seed %u, date %s\n", args.levels, args.levels == 1 ? "" : "s", seed,
                args.date ? args.date_text.c_str() : today_text().c_str());
    // Into a pipe or file stdout is buffered, and this line would otherwise come out after
    // messages on stderr.
    std::fflush(stdout);

    plat::host::DesktopRunner runner;
    plat::host::DesktopRunner::Options options;
    options.viewSize = args.size;
    if (!runner.launch(&application_entry_hook, options)) {
        std::fprintf(stderr, "fernwhistle: the game did not launch\n");
        plat::host::HostBridge::setHost(nullptr);
        return kCannotStart;
    }
    // The first scene has seeded the generator from the engine clock; the
    // run's seed takes its place.
    std::srand(seed);

    Player::Options play;
    play.levels = args.levels;
    play.show_board = args.show_board;
    // Colour only for a terminal; a pipe or a file gets plain text.
    play.colour = isatty(fileno(stdout));
    Player player(stdout, play);

    plat::host::DesktopRunner::RunOptions run;
    if (args.frames) run.frames = *args.frames;
    if (args.seconds) {
        // The earlier limit wins: if five seconds come to 300 frames, `--frames 600 --seconds 5`
        // stops at 300.
        uint64_t n = plat::host::DesktopRunner::framesFor(*args.seconds);
        if (!run.frames || n < *run.frames) run.frames = n;
    }
    run.realtime = args.realtime;
    // Both callbacks hold references to locals of main that outlive the run. The first ends it
    // when the game asks the host to exit; the second reports a failed save before the next frame
    // instead of at the end.
    run.shouldStop = [&host] { return host.exitRequested(); };
    run.beforeFrame = [&problems] { problems.say(); };
    const uint64_t frames = run_player(player, run);
    // The scenes go, and with them the saves they held; the player's last
    // lines are said once those are written.
    plat::Director::getInstance()->reset();
    player.finish();

    // The cases go from the strongest cause to the weakest. A signal also leaves the player
    // unfinished, so it is asked first. Running out of frames or an exit asked for by the game is
    // no error and keeps kDone.
    int rc = kDone;
    if (g_signal) {
        std::printf("fernwhistle: stopped by %s after %llu frames\n", g_signal == SIGINT ? "Ctrl-C" : "a signal",
                    static_cast<unsigned long long>(frames));
    } else if (!player.bad_level().empty()) {
        std::fprintf(stderr, "fernwhistle: %s\n", player.bad_level().c_str());
        rc = kCannotStart;
    } else if (!player.stuck().empty()) {
        std::fprintf(stderr, "fernwhistle: the player is stuck: %s\n", player.stuck().c_str());
        rc = kStuck;
    } else if (!player.done()) {
        std::printf("fernwhistle: stopped after %llu frames\n", static_cast<unsigned long long>(frames));
    }
    // Game time comes from the frame count, not the wall clock: 450 frames print as 7.5 s.
    std::printf("played %d level%s, won %d, in %.1f s of game time\n", player.levels_played(),
                player.levels_played() == 1 ? "" : "s", player.levels_won(), static_cast<double>(frames) / 60);
    plat::host::HostBridge::setHost(nullptr);
    // The host stayed connected through the Director reset, so records sent while the scenes
    // closed are in the file too.
    if (!args.analytics.empty()) host.writeAnalytics(args.analytics);
    // The saves still on their way are written before they are signed.
    fu->flushSaves();
    problems.say();
    // kSaveFailed is the highest of the Exit codes, so it may replace whichever was set above.
    if (problems.any()) rc = kSaveFailed;
    // A signal has the last word: SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143, both
    // above the other codes.
    if (g_signal) rc = 128 + g_signal;
    // Has to come before the return, which removes the folder of a --fresh run.
    print_saves(folder, args.verbose);
    return rc;
}
