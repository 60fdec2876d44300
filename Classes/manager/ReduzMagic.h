#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Types.h"
#include "manager/AwardString.h"

namespace plat {
class Node;
}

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

// One item of the wallet: its pack, the count owned, the per-level flags and
// button, and the second its unlimited use ends.
class ReduzMagicOneCsb {
public:
    ReduzMagicOneCsb() = default;
    ReduzMagicOneCsb(const std::string& name, int64_t pack_price, int64_t pack_count,
                     const std::string& description);

    std::string name;
    std::string description;
    int64_t pack_price = 100;  // coins for one pack
    int64_t pack_count = 3;    // items in one pack
    int64_t count = 1;         // items owned, saved as name + "_csb"
    bool is_selected = false;  // armed in the level, or chosen before it
    bool is_gaming_allowed = true;
    bool is_select_allowed = false;
    int32_t button_kind = 1;              // 1 in-level button, 2 pre-level button
    plat::Node* button_node = nullptr;    // not owned; cleared at every level start
    int64_t time_end = 0;                 // unlimited until this second, saved as name + "time_end"

    bool of_is_unlimited() const;
    int64_t of_cal_unlimited_seconds() const;
    // Selects the item while its unlimited time runs; true when it did.
    bool of_set_select_doing_by_unlimited();
    void of_add_unlimited_second(int64_t seconds);
    // "`" and the time left while unlimited; "" otherwise.
    std::string of_get_unlimited_left_time_string() const;

    // The item's two save records, each followed by one more "\n".
    std::string of_get_save_string() const;
    // The same records appended to out.
    void append_save_string(std::string& out) const;
    // Reads the two records from the whole save text; an empty value keeps the field.
    void of_load(const std::string& text);

    // Shows the item's picture in its button (and the selection effect of an in-level button).
    void of_init_gaming();
    // Redraws the button from the count, the flags and the unlimited time.
    void of_set_gaming_state();
};

// A named counter: what is held and what was spent.
struct CollectionInfo {
    std::string name;
    int64_t count = 0;
    int64_t used = 0;
};

// One store product.
class BuyPoint {
public:
    BuyPoint(const std::string& buy_key, const std::string& store_id, float price, int64_t coins,
             int64_t extra1, int64_t extra2, bool extra_flag, const std::string& award,
             const std::string& currency_symbol, const std::string& price_text);

    std::string buy_key;   // the game's key ("buy0099")
    std::string store_id;  // the host's product id ("fernwhistle.coins.0099")
    float price;           // reference price in dollars
    int64_t coins;         // coin count of the award
    int64_t extra1;
    int64_t extra2;
    bool extra_flag;
    std::string award;            // goods granted
    std::string currency_symbol;  // replaced by the host's price list
    std::string price_text;       // replaced by the host's price list
};

// The store's rows. Every wallet starts with the same ones, shared until a
// wallet changes its own (the host's price list does): edit() gives the
// wallet a copy of its own first.
class StoreRows {
public:
    StoreRows() = default;
    explicit StoreRows(std::shared_ptr<const std::vector<BuyPoint>> rows) : rows_(std::move(rows)) {}

    size_t size() const { return rows_ ? rows_->size() : 0; }
    bool empty() const { return size() == 0; }
    const BuyPoint& operator[](size_t i) const { return (*rows_)[i]; }
    std::vector<BuyPoint>::const_iterator begin() const { return rows().begin(); }
    std::vector<BuyPoint>::const_iterator end() const { return rows().end(); }
    // The rows to change, this wallet's own.
    std::vector<BuyPoint>& edit();

private:
    const std::vector<BuyPoint>& rows() const;
    std::shared_ptr<const std::vector<BuyPoint>> rows_;
    bool own_ = false;  // rows_ was made by edit()
};

// The player's wallet and bag: currencies, lives, items, the current level's
// item and charge settings, the store, and the states that waiting screens poll.
// Built without reading a file.
class ReduzMagic {
public:
    ReduzMagic();

    std::string save_file_name = "pub_save_reduz_magic_100";
    int64_t max_life = 5;      // 8 with the VIP pass; not saved
    int64_t life_second = 900;  // seconds per refilled life
    int64_t money1 = 100;      // coins
    int64_t money2 = 0;        // festival currency
    int64_t money3 = 0;        // cash
    int64_t cash_using = 0;    // cash counted down by the home bar's animation
    int64_t cash_spend = 0;    // cash of the home part being paid
    plat::Vec2 cash_point;     // where the spent cash flies from
    int64_t life = 5;
    int64_t last_life_second = 0;      // the next refilled life counts from here
    int64_t last_tiger_second = 0;     // last prize-wheel spin
    int64_t last_discount_second = 0;  // end of the current discount offer
    int64_t life_free_second = 0;      // end of unlimited lives
    std::map<std::string, ReduzMagicOneCsb> items;
    std::string role_has_all = "role1";
    std::string role_current = "role1";
    int64_t box_key_count = 0;
    int64_t dice_normal = 0;
    int64_t dice_super = 0;
    int64_t piece_milk = 0;
    int64_t piece_cloth = 0;
    int64_t piece_water = 0;
    int64_t match3_max_level = 0;  // highest match-3 level reached
    // Charge meter of the current level.
    bool charge_enabled = true;
    int32_t charge_need = 300;
    int32_t charge_tool = 5;
    int32_t charge_color = 0;
    int32_t charge_count = 0;
    int32_t charge_price = 100;
    std::vector<std::pair<int64_t, int64_t>> christmas_windows;  // yyyymmdd ranges
    StoreRows store_products;
    float money_buyed_total = 0;  // total store spend in dollars
    PurchaseState purchase_state = purchase_state_idle;
    std::string room_asset_paths;
    std::string room_asset_down_state;
    std::string last_purchase_award;  // goods of the last confirmed purchase
    std::string last_purchase_store_id;  // its store product id
    int64_t statis_count_open_coin = 0;
    int64_t static_count_open_buy = 0;
    int64_t can_goon_times = 0;
    VideoState video_state = video_state_none;
    int32_t story_skip_clicked = 0;
    double video_second = 0;  // engine clock when the video state last became playing
    std::vector<CollectionInfo> collections;
    RaceServerState race_server_state = race_server_state_idle;
    double race_server_second = 0;

    // Items and lives.
    // The record of that name; an unknown name gets a default record.
    ReduzMagicOneCsb& of_get_magic(std::string name);
    // Spends one of the item unless it is free now; false when it cannot be used.
    bool of_use_magic(std::string name);
    bool is_have_doing_tool_wait_touch() const;
    // Adds the lives refilled since last_life_second; true (and saved) when lives changed.
    bool of_cal_life();
    // Refills, then spends one life unless lives are unlimited; saves.
    bool of_use_life_do();
    bool is_life_free_time() const;
    // Extends unlimited lives and fills lives; the caller saves.
    void of_add_life_free(int64_t seconds);
    std::string of_get_life_second_string(const std::string& text);
    void of_cal_other_second(bool tiger, bool b, bool c);
    bool is_tiger_enabeld() const { return false; }
    std::string of_get_tiger_second_string() const;
    bool is_discount_enabled() const;
    std::string of_get_discount_second_string() const;

    // Save file and collections.
    void of_save();
    void of_load();
    // A save text the loader reads: longer than 19 characters, with a record of the wallet.
    bool of_save_readable(const std::string& text) const;
    void of_collection_load();
    void of_collection_save();
    void of_collection_add(const std::string& name, int64_t n);
    int64_t of_collection_get_count(const std::string& name) const;
    bool of_collection_use(const std::string& name, int64_t n);

    // Level item configuration, from the level's key records.
    void of_set_level_config(std::string level_text);
    void of_init_magic_charge(std::string& level_text);

    // Festival sales.
    bool is_buyed_current_year(const std::string& buy_key);
    void of_set_buyed_state_current_year(const std::string& buy_key);
    std::string of_get_dialog_msg_halloween();
    std::string of_get_dialog_msg_allsoulssale();
    std::string of_get_dialog_msg_autumn();
    std::string of_get_dialog_msg_thanksday();
    std::string of_get_dialog_msg_christmas();
    std::string of_get_dialog_msg_blackfriday();
    std::string of_get_dialog_msg_newyear();
    std::string of_get_dialog_msg_circus();
    std::string of_get_dialog_msg_valentine();
    std::string of_get_dialog_msg_easter();
    std::string of_get_dialog_msg_spring();
    std::pair<int64_t, int64_t> of_christmas_get_current();
    bool of_christmas_have_today() { return false; }
    bool of_christmas_need_show_shop() { return false; }
    void of_save_christmas_bell_have_award(const std::string& name, int64_t count);
    bool of_christmas_bell_need_award(const std::string& name, int64_t n);

    // Store and purchases.
    // Starts the purchase of a row; false for an index outside the table.
    bool of_buy(int32_t index);
    // Host callbacks.
    void of_buy_succ(std::string store_id);
    void of_buy_fail();
    void of_send_message(const std::string& text);
    std::string of_get_price_string_with_currency_symbol(const std::string& buy_key);
    void of_save_buy_log(std::string store_id);
    // The 48 products in store order, with the reference prices.
    static std::vector<BuyPoint> of_create_store_products();
    // The same, as the rows every new wallet shares.
    static std::shared_ptr<const std::vector<BuyPoint>> made_store_rows();
    // The time left of a seasonal sale ("halloween", "autumn", "allsouls",
    // "christmas", "thanksgiving", "blackfriday", "newyear", "circus",
    // "valentine", "easter", "spring") on the day (yyyymmdd); "" for a sale
    // without an end that year.
    static std::string of_get_sale_countdown(const std::string& sale, int64_t today);

    // Award texts (AwardString.cpp). The goods of a text in order; empty when
    // any item names an unknown good.
    std::vector<struct_award_info> of_parse_award_string(const std::string& award);
    // Adds the goods to the wallet, reports each to the tracker, then saves.
    void of_award_by_string(std::string award, const std::string& reason, const std::string& reason_id);
};
