#pragma once
#include <cstdint>
#include <string>

// Calls to the host's helper class. Each call looks the method up again; a
// method the host does not have gives the default noted beside it.
class PFJava {
public:
    // Fully qualified class path of the host's helper class BrookPub.
    static constexpr const char* BROOK_PUB_CLASS = "com/fernwhistle/game/BrookPub";

    static int64_t of_get_today_number();                        // 0
    static int64_t of_get_yesterday_number();                    // 0
    static int64_t of_get_weekday();                             // 0 (else Sunday 1 .. Saturday 7)
    static std::string of_server_get_userid();                   // ""
    static std::string of_server_get_mainlevel_progress();       // ""
    static std::string of_static_call_get_app_version_name();    // "1.113.1181"
    static std::string of_get_assets_package_path(const std::string& pack);  // ""

    // Starts a store purchase; without the host method the purchase state
    // becomes failed.
    static void of_buy(const std::string& store_product_id);
    static void of_server_save_mainlevel_progress(const std::string& record);
    static void of_server_bind_new_userid(const std::string& user_id);
    static void of_satcic_zarvo_set_level(const std::string& text);
    static void of_satcic_zarvo_track(const std::string& event);
    static void of_adjust_track(const std::string& token);
    // A short notice shown by the host.
    static void of_toast(const std::string& text);
    static void of_server_login();

    // A method "()V" of BrookPub, or of the given class.
    static void of_static_call_pubfun_void(const std::string& name);
    static void of_static_call_void(const std::string& class_path, const std::string& name);
};
