#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/RaceRoom.h"

namespace plat::host {

// The host of the desktop program: answers dates and times from plat::Clock
// and plays the phone's services from a script. Answers that a phone gives
// later (purchases, videos, prices, region, remote configuration, races)
// arrive through the inbound entry points on a later frame, from the
// scheduler's main-thread queue. Methods are matched by name and signature,
// whatever the class.
class DesktopHost : public Host {
public:
    enum class Outcome { Succeed, Fail, Silent };
    struct Price {
        std::string productId;
        std::string currencySymbol;
        std::string priceText;
    };

    DesktopHost();
    DesktopHost(const DesktopHost&) = delete;  // its methods refer to it
    DesktopHost& operator=(const DesktopHost&) = delete;

    bool hasMethod(const std::string& cls, const std::string& name, const std::string& sig) const override;
    std::optional<HostValue> call(const HostCall& c) override;

    // Script. Defaults: purchases succeed, videos can play and are watched,
    // no prices, region or remote configuration (no answer is sent), races
    // are answered from the host's own race room, no user id.
    void setPurchaseOutcome(Outcome o) { purchase_ = o; }
    void setVideoAvailable(bool yes) { video_available_ = yes; }
    void setVideoOutcome(Outcome o) { video_ = o; }
    void setPrices(std::vector<Price> prices) { prices_ = std::move(prices); }
    void setRegion(const std::string& region) { region_ = region; }
    void setRemoteConfig(const std::string& config) { remote_config_ = config; }
    // Purchases paid but not granted, re-delivered on "of_delive_losted_goodid".
    void setUndeliveredPurchases(std::vector<std::string> ids) { undelivered_ = std::move(ids); }
    // The message a race method ("of_race_join", "of_race_fetch", "of_race_submit")
    // is answered with instead of the race room's answer; empty for no answer.
    void setRaceAnswer(const std::string& method, const std::string& message) { race_answers_[method] = message; }
    // The race room answers the method again.
    void clearRaceAnswer(const std::string& method) { race_answers_.erase(method); }
    // Frames after a race call before its answer (at least 1; default: the
    // delivery frames).
    void setRaceDelayFrames(unsigned frames) { race_delay_frames_ = frames ? frames : 1; }
    const RaceRoom& raceRoom() const { return race_room_; }
    // The account service. Accounts have an id, the player who owns them and
    // the progress record stored for them; this device is bound to one of
    // them (none at first). Login issues a new account to the player when the
    // device has none; a bind moves the device to another account only when
    // the account exists and is the signed-in player's; an unknown id or
    // someone else's account is refused (a warning, and lastBindRefusal()).
    // Deleting empties the bound account's stored progress.
    void setPlayer(const std::string& owner) { player_ = owner; }
    void addAccount(const std::string& id, const std::string& owner, const std::string& progress = "");
    // Binds the device to the id, made the player's account when there is none.
    void setUserId(const std::string& id);
    // The bound account's stored progress (kept for the device when none is bound).
    void setServerProgress(const std::string& text) { accounts_[user_id_].progress = text; }
    std::string accountProgress(const std::string& id) const;
    const std::string& userId() const { return user_id_; }
    const std::string& lastBindRefusal() const { return bind_refusal_; }
    void setAssetPackPath(const std::string& pack, const std::string& path) { pack_paths_[pack] = path; }
    void setVersionName(const std::string& v) { version_name_ = v; }
    void setMemoryTotal(int64_t m) { memory_total_ = m; }
    void setInitDone(bool done) { init_done_ = done; }
    // Frames after a call before its answer is delivered (at least 1).
    void setDeliveryFrames(unsigned frames) { delivery_frames_ = frames ? frames : 1; }

    // A host message delivered on a later frame.
    void injectMessage(const std::string& message);

    // "of_exit" was called.
    bool exitRequested() const { return exit_requested_; }
    std::string serverProgress() const { return accountProgress(user_id_); }

    // What the game sent for analytics, in order: "event\t" + event text,
    // "token\t" + attribution token, "level\t" + level text. The newest
    // kRecordLimit records within kRecordBytes are kept, or every one after
    // keepAllAnalytics() (for a run that writes them out at its end).
    static constexpr size_t kRecordLimit = 4096;
    static constexpr size_t kRecordBytes = 256 * 1024;
    void keepAllAnalytics() { keep_all_analytics_ = true; }
    const std::deque<std::string>& analytics() const { return analytics_; }
    // The event texts alone.
    std::vector<std::string> trackEvents() const;
    std::vector<std::string> attributionTokens() const;
    // Writes what was recorded, one record a line (line ends inside an event
    // shown as "\r\n"), as the whole file of that name in the writable directory.
    void writeAnalytics(const std::string& fileName) const;

    // yyyymmdd, hhmmss and the weekday (Sunday 1 .. Saturday 7) of plat::Clock's local time.
    static int64_t todayNumber();
    static int64_t yesterdayNumber();
    static int64_t weekday();
    static int64_t nowTime();

private:
    using Handler = std::function<HostValue(const HostCall&)>;
    struct Method {
        std::string sig;
        Handler fn;
    };
    void add(const std::string& name, const std::string& sig, Handler fn);
    void noEffect(const std::string& name, const std::string& sig);
    void later(std::function<void()> fn) const;
    void later(std::function<void()> fn, unsigned frames) const;
    void laterMessage(const std::string& message) const;
    void record(const char* kind, const std::string& text);
    std::vector<std::string> recorded(const std::string& kind) const;
    struct Account {
        std::string owner;
        std::string progress;
    };

    std::map<std::string, Method> methods_;
    Outcome purchase_ = Outcome::Succeed;
    bool video_available_ = true;
    Outcome video_ = Outcome::Succeed;
    std::vector<Price> prices_;
    std::string region_;
    std::string remote_config_;
    std::vector<std::string> undelivered_;
    std::map<std::string, std::string> race_answers_;  // scripted in place of the room
    RaceRoom race_room_;
    unsigned race_delay_frames_ = 0;  // 0: the delivery frames
    std::map<std::string, Account> accounts_;  // "" holds the progress of a device without one
    std::string player_ = "desktop_player";
    std::string user_id_;
    std::string bind_refusal_;
    int64_t next_account_ = 100001;
    std::deque<std::string> analytics_;
    size_t analytics_bytes_ = 0;
    bool keep_all_analytics_ = false;
    std::map<std::string, std::string> pack_paths_;
    std::string version_name_ = "1.113.1181";
    int64_t memory_total_;
    bool init_done_ = true;
    unsigned delivery_frames_ = 1;
    bool exit_requested_ = false;
};

}  // namespace plat::host
