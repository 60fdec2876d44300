/*
 * Plays the native side on a desktop: a table maps method names to handlers, and call() runs the
 * one whose name and signature match. Handlers return a value at once, and some also answer like a
 * platform callback, by queueing an Inbound call for a later frame through later(). Their answers
 * come from state held here, such as accounts, configured outcomes and prices. Tracking calls are
 * appended to one list of tagged records, which can be filtered by kind or written to a file.
 */
#include "host/DesktopHost.h"

#include <cstdio>
#include <ctime>

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "host/Inbound.h"

namespace plat::host {
namespace {

int64_t dateNumber(const std::tm& t) {
    // 2024-03-07 gives 2024 * 10000 + 3 * 100 + 7 = 20240307; tm_year counts from 1900 and tm_mon
    // from 0.
    return static_cast<int64_t>(t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

int64_t readMemoryTotalMb() {
    int64_t kb = 0;
    if (FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            long long v = 0;
            if (std::sscanf(line, "MemTotal: %lld kB", &v) == 1) {
                kb = v;
                break;
            }
        }
        std::fclose(f);
    }
    // Whole megabytes, so 16384000 kB gives 16000; 4096 is used when the file cannot be opened or
    // has no such line.
    return kb > 0 ? kb / 1024 : 4096;
}

// Runs fn on the first frame whose number reaches `due`.
void runAtFrame(uint64_t due, std::function<void()> fn) {
    // Posts itself again until the count is reached. Comparing with >= still fires if the exact
    // frame number was passed over.
    Director::getInstance()->getScheduler()->performFunctionInMainThread([due, fn]() {
        if (Director::getInstance()->getTotalFrames() >= due) fn();
        else runAtFrame(due, fn);
    });
}

HostValue none() { return HostValue{}; }

}  // namespace

int64_t DesktopHost::todayNumber() { return dateNumber(Clock::localNow()); }

int64_t DesktopHost::yesterdayNumber() {
    std::tm t = Clock::localNow();
    // May leave day 0, which mktime() carries back: 1 March 2024 becomes 29 February, 20240229.
    t.tm_mday -= 1;
    t.tm_hour = 12;  // away from daylight-saving edges
    // Lets mktime() work out whether daylight saving applies on that day instead of taking today's
    // flag.
    t.tm_isdst = -1;
    std::mktime(&t);
    return dateNumber(t);
}

// tm_wday starts at 0 for Sunday, so the result runs from 1 for Sunday to 7 for Saturday.
int64_t DesktopHost::weekday() { return Clock::localNow().tm_wday + 1; }

int64_t DesktopHost::nowTime() {
    std::tm t = Clock::localNow();
    // 09:05:07 gives 90507, with no leading zero.
    return t.tm_hour * 10000 + t.tm_min * 100 + t.tm_sec;
}

void DesktopHost::later(std::function<void()> fn) const { later(std::move(fn), delivery_frames_); }

void DesktopHost::later(std::function<void()> fn, unsigned frames) const {
    runAtFrame(Director::getInstance()->getTotalFrames() + frames, std::move(fn));
}

void DesktopHost::laterMessage(const std::string& message) const {
    later([message]() { Inbound::sendMessage(message); });
}

void DesktopHost::injectMessage(const std::string& message) { laterMessage(message); }

void DesktopHost::add(const std::string& name, const std::string& sig, Handler fn) {
    // A second registration under the same name replaces the first, even with another signature.
    methods_[name] = Method{sig, std::move(fn)};
}

void DesktopHost::noEffect(const std::string& name, const std::string& sig) {
    add(name, sig, [name](const HostCall& c) {
        log(LogLevel::Debug, "host", "%s(%s)", name.c_str(), c.arg ? c.arg->c_str() : "");
        return none();
    });
}

DesktopHost::DesktopHost() : memory_total_(readMemoryTotalMb()) {
    // Wraps a number source as a method without argument. The sources run at call time, so
    // of_max_init_done follows init_done_ as it changes.
    auto number = [this](const std::string& name, std::function<int64_t()> fn) {
        add(name, sig::kLong, [fn](const HostCall&) { return HostValue{fn(), {}}; });
    };
    number("of_get_today_number", &DesktopHost::todayNumber);
    number("of_get_yesterday_number", &DesktopHost::yesterdayNumber);
    number("of_get_weekday", &DesktopHost::weekday);
    number("of_get_now_time", &DesktopHost::nowTime);
    number("of_get_memory_total", [this] { return memory_total_; });
    number("of_max_init_done", [this] { return int64_t{init_done_ ? 1 : 0}; });

    add("of_server_get_userid", sig::kString, [this](const HostCall&) { return HostValue{0, user_id_}; });
    add("of_server_get_mainlevel_progress", sig::kString,
        [this](const HostCall&) { return HostValue{0, serverProgress()}; });
    add("of_static_call_get_app_version_name", sig::kString,
        [this](const HostCall&) { return HostValue{0, version_name_}; });
    add("of_get_assets_package_path", sig::kTextToString, [this](const HostCall& c) {
        auto it = pack_paths_.find(*c.arg);
        return HostValue{0, it == pack_paths_.end() ? std::string() : it->second};
    });

    add("of_vedio_can_play", sig::kTextToLong,
        [this](const HostCall&) { return HostValue{video_available_ ? 1 : 0, {}}; });
    add("of_vedio_play", sig::kTextToVoid, [this](const HostCall& c) {
        log(LogLevel::Debug, "host", "video '%s' plays", c.arg->c_str());
        // Any other outcome sends no message.
        if (video_ == Outcome::Succeed) laterMessage("VIDEO_PLAY_SUCC");
        else if (video_ == Outcome::Fail) laterMessage("VIDEO_PLAY_FAIL");
        return none();
    });

    add("of_money_buy1", sig::kTextToVoid, [this](const HostCall& c) {
        // Copied because the delivery runs on a later frame, when the call's argument may be gone.
        std::string id = *c.arg;
        log(LogLevel::Debug, "host", "purchase of '%s'", id.c_str());
        if (purchase_ == Outcome::Succeed) later([id]() { Inbound::buyItemOk(id); });
        else if (purchase_ == Outcome::Fail) later([]() { Inbound::buyItemFail(); });
        return none();
    });
    add("of_delive_losted_goodid", sig::kVoid, [this](const HostCall&) {
        std::vector<std::string> ids;
        // Swapping the list out first means each purchase is delivered once; a repeated call finds
        // nothing left.
        ids.swap(undelivered_);
        for (const auto& id : ids) later([id]() { Inbound::buyItemOk(id); });
        return none();
    });
    add("of_purchase_get_id_infos", sig::kVoid, [this](const HostCall&) {
        if (prices_.empty()) return none();
        std::string text = "SKU_ID_INFOS:";
        for (size_t i = 0; i < prices_.size(); ++i) {
            if (i) text += "\n";
            // Two entries give "SKU_ID_INFOS:a:+:$:+:1.99" and, after a line break,
            // "b:+:$:+:2.99".
            text += prices_[i].productId + ":+:" + prices_[i].currencySymbol + ":+:" + prices_[i].priceText;
        }
        laterMessage(text);
        return none();
    });
    add("of_get_reg", sig::kVoid, [this](const HostCall&) {
        if (!region_.empty()) laterMessage("ON_GET_REG:" + region_);
        return none();
    });
    add("of_firebase_remote_config_get", sig::kVoid, [this](const HostCall&) {
        if (!remote_config_.empty()) laterMessage("FIREBASE_REMOTE_CONFIG:" + remote_config_);
        return none();
    });

    for (const char* name : {"of_race_join", "of_race_fetch", "of_race_submit"}) {
        std::string method = name;
        add(method, sig::kTextToVoid, [this, method](const HostCall& c) {
            std::string answer;
            // A preset answer wins over the room, even an empty one, which then sends nothing and
            // leaves the room untouched. A submit handled by the room produces no answer.
            auto it = race_answers_.find(method);
            if (it != race_answers_.end()) answer = it->second;
            else if (method == "of_race_join") answer = race_room_.join(*c.arg);
            else if (method == "of_race_fetch") answer = race_room_.fetch(*c.arg);
            else race_room_.submit(*c.arg);
            // A race delay of 0 means the ordinary delivery delay.
            if (!answer.empty())
                later([answer]() { Inbound::sendMessage(answer); },
                      race_delay_frames_ ? race_delay_frames_ : delivery_frames_);
            return none();
        });
    }

    add("of_server_save_mainlevel_progress", sig::kTextToVoid, [this](const HostCall& c) {
        accounts_[user_id_].progress = *c.arg;
        return none();
    });
    add("of_server_login", sig::kVoid, [this](const HostCall&) {
        if (user_id_.empty()) {
            std::string id;
            do {
                // Skips taken ids: with the counter at 3 and fw3 in use, the new id is fw4 and the
                // counter ends at 5.
                id = "fw" + std::to_string(next_account_++);
            } while (accounts_.count(id));
            accounts_[id] = Account{player_, ""};
            user_id_ = id;
        }
        return none();
    });
    add("of_server_bind_new_userid", sig::kTextToVoid, [this](const HostCall& c) {
        // An empty id is refused as unknown even if the map holds an account under that key.
        auto it = c.arg->empty() ? accounts_.end() : accounts_.find(*c.arg);
        if (it == accounts_.end()) bind_refusal_ = "there is no such account";
        else if (it->second.owner != player_) bind_refusal_ = "the account is not the player's";
        else bind_refusal_.clear();
        // A refusal leaves the current user in place and its reason in bind_refusal_.
        if (bind_refusal_.empty()) user_id_ = *c.arg;
        else logWarning("DesktopHost: bind refused: %s", bind_refusal_.c_str());
        return none();
    });
    add("of_server_delete_data", sig::kVoid, [this](const HostCall&) {
        // Only the progress is cleared; the account stays and the user stays logged in.
        auto it = accounts_.find(user_id_);
        if (it != accounts_.end()) it->second.progress.clear();
        return none();
    });
    add("of_exit", sig::kVoid, [this](const HostCall&) {
        exit_requested_ = true;
        return none();
    });

    for (auto kind : {std::make_pair("of_satcic_zarvo_track", "event"), std::make_pair("of_adjust_track", "token"),
                      std::make_pair("of_satcic_zarvo_set_level", "level")}) {
        // Points to a string literal, which outlives the loop, so the handler may keep the
        // pointer.
        const char* what = kind.second;
        add(kind.first, sig::kTextToVoid, [this, what](const HostCall& c) {
            record(what, *c.arg);
            return none();
        });
    }
    noEffect("of_toast", sig::kTextToVoid);
    for (const char* name :
         {"of_noad_set", "of_ad_interval_pause", "of_ad_interval_success", "of_ad_interval_failed",
          "of_add_video_button_skip", "of_remove_video_button_skip", "of_facebook_homepage",
          "of_policy_show", "of_term_and_serivce_show", "of_rate"})
        noEffect(name, sig::kVoid);
}

void DesktopHost::addAccount(const std::string& id, const std::string& owner, const std::string& progress) {
    accounts_[id] = Account{owner, progress};
}

void DesktopHost::setUserId(const std::string& id) {
    // An unknown id becomes an account without progress owned by the current player; an empty id
    // creates none and leaves no user logged in.
    if (!id.empty() && !accounts_.count(id)) accounts_[id] = Account{player_, ""};
    user_id_ = id;
}

std::string DesktopHost::accountProgress(const std::string& id) const {
    auto it = accounts_.find(id);
    return it == accounts_.end() ? std::string() : it->second.progress;
}

void DesktopHost::record(const char* kind, const std::string& text) {
    // Kind, tab and text: "event" with "start" counts 5 + 1 + 5 = 11 bytes.
    analytics_.push_back(std::string(kind) + "\t" + text);
    analytics_bytes_ += analytics_.back().size();
    if (keep_all_analytics_) return;
    // Drops the oldest records until both limits hold, but keeps the newest even when it alone
    // exceeds the byte limit.
    while (analytics_.size() > 1 && (analytics_.size() > kRecordLimit || analytics_bytes_ > kRecordBytes)) {
        analytics_bytes_ -= analytics_.front().size();
        analytics_.pop_front();
    }
}

std::vector<std::string> DesktopHost::recorded(const std::string& kind) const {
    // The tab belongs to the prefix, so a kind does not match a longer one that starts the same.
    const std::string head = kind + "\t";
    std::vector<std::string> out;
    for (const std::string& r : analytics_)
        if (r.compare(0, head.size(), head) == 0) out.push_back(r.substr(head.size()));
    return out;
}

std::vector<std::string> DesktopHost::trackEvents() const { return recorded("event"); }

std::vector<std::string> DesktopHost::attributionTokens() const { return recorded("token"); }

void DesktopHost::writeAnalytics(const std::string& fileName) const {
    std::string text;
    for (const std::string& r : analytics_) {
        for (char c : r) {
            // Escaping line breaks keeps each record on one line; escaping the backslash too keeps
            // a literal backslash and n distinct from a real break.
            if (c == '\\') text += "\\\\";
            else if (c == '\r') text += "\\r";
            else if (c == '\n') text += "\\n";
            else text += c;
        }
        text += '\n';
    }
    auto* files = FileUtils::getInstance();
    files->saveFile(files->getWritablePath() + fileName, text);
}

bool DesktopHost::hasMethod(const std::string&, const std::string& name, const std::string& sig) const {
    auto it = methods_.find(name);
    return it != methods_.end() && it->second.sig == sig;
}

std::optional<HostValue> DesktopHost::call(const HostCall& c) {
    auto it = methods_.find(c.name);
    // nullopt tells a call that was not carried out from a handler that returns an empty value.
    if (it == methods_.end() || it->second.sig != c.sig) return std::nullopt;
    // A signature opening with a String parameter must come with an argument, and others without;
    // the handlers dereference c.arg on that strength.
    if (c.arg.has_value() != (c.sig.rfind("(Ljava/lang/String;)", 0) == 0)) return std::nullopt;
    return it->second.fn(c);
}

}  // namespace plat::host
