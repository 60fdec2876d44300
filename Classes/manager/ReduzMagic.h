#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// State of the last store purchase.
enum PurchaseState : int32_t {
    purchase_state_idle = 0,
    purchase_state_done = 1,
    purchase_state_failed = 2,
    purchase_state_pending = 9,
};

// State of the last rewarded video.
enum VideoState : int32_t {
    video_state_none = 0,
    video_state_playing = 1,
    video_state_rewarded = 2,
    video_state_failed = 3,
};

// State of the last race server request.
enum RaceServerState : int32_t {
    race_server_state_idle = 0,
    race_server_state_sent = 1,
    race_server_state_answered = 2,
    race_server_state_failed = 3,
};

// One item of the wallet.
class ReduzMagicOneCsb {
public:
    ReduzMagicOneCsb() = default;
    std::string name;
    int64_t count = 1;  // items owned
};

// One good of an award text.
struct struct_award_info {
    std::string name;
    int64_t count = 0;
    bool is_minutes = false;

    std::string of_get_award_png() const { return ""; }
    std::string of_get_count_string() const { return ""; }
};

// The player's wallet and bag, and the states that waiting screens poll.
// Built in its default state without reading a file; the grants, the store
// and the host messages are shells until the store is built.
class ReduzMagic {
public:
    ReduzMagic();

    std::string save_file_name = "pub_save_reduz_magic_100";
    int64_t money1 = 100;  // coins, "pub_money1"
    int64_t money2 = 0;    // "pub_money2"
    int64_t money3 = 0;    // cash, "pub_money3"
    int64_t match3_max_level = 0;  // highest main level passed, "pub_match3_max_level"
    std::map<std::string, ReduzMagicOneCsb> items;
    float money_buyed_total = 0;  // total store spend
    PurchaseState purchase_state = purchase_state_idle;
    VideoState video_state = video_state_none;
    double video_second = 0;  // engine clock when the video state last became playing
    RaceServerState race_server_state = race_server_state_idle;
    double race_server_second = 0;

    // Host callbacks.
    void of_buy_succ(const std::string& store_product_id);
    void of_buy_fail();
    void of_send_message(const std::string& text);

    bool of_christmas_have_today() { return false; }
    void of_set_level_config(const std::string& /*level_text*/) {}
    // The record of that name; an unknown name gets a default record.
    ReduzMagicOneCsb& of_get_magic(const std::string& name);
    void of_load() {}
    std::vector<struct_award_info> of_parse_award_string(const std::string& /*award*/) { return {}; }
    void of_award_by_string(const std::string& /*award*/, const std::string& /*source*/,
                            const std::string& /*id*/) {}
    bool of_cal_life() { return false; }
    void of_save() {}
};
