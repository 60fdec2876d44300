/*
 * Forwards requests to methods of a host class, found by name and signature through HostBridge.
 * Queries unwrap an optional result and put a fixed default in its place, so callers get a plain
 * value and cannot tell a failed call from a host that returned that same value. Commands send one
 * text or nothing, and their outcome is dropped except in of_buy, which turns a failure into a
 * purchase state.
 */
#include "common/PFJava.h"

#include "host/HostBridge.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"

using plat::host::HostBridge;
namespace sig = plat::host::sig;

namespace {

std::string call_text(const char* name) {
    return HostBridge::callString(PFJava::BROOK_PUB_CLASS, name, sig::kString).value_or("");
}

// Hands back the bridge's own result, so a caller that needs a fallback can act on false.
bool call_with_text(const char* name, const std::string& arg) {
    return HostBridge::callVoid(PFJava::BROOK_PUB_CLASS, name, sig::kTextToVoid, arg);
}

}  // namespace

// If both day calls fail, today and yesterday are both 0, so test for 0 before comparing them.
int64_t PFJava::of_get_today_number() {
    return HostBridge::callLong(BROOK_PUB_CLASS, "of_get_today_number", sig::kLong).value_or(0);
}

int64_t PFJava::of_get_yesterday_number() {
    return HostBridge::callLong(BROOK_PUB_CLASS, "of_get_yesterday_number", sig::kLong).value_or(0);
}

int64_t PFJava::of_get_weekday() {
    return HostBridge::callLong(BROOK_PUB_CLASS, "of_get_weekday", sig::kLong).value_or(0);
}

std::string PFJava::of_server_get_userid() { return call_text("of_server_get_userid"); }

std::string PFJava::of_server_get_mainlevel_progress() {
    return call_text("of_server_get_mainlevel_progress");
}

std::string PFJava::of_static_call_get_app_version_name() {
    return HostBridge::callString(BROOK_PUB_CLASS, "of_static_call_get_app_version_name", sig::kString)
        .value_or("1.113.1181");
}

std::string PFJava::of_get_assets_package_path(const std::string& pack) {
    return HostBridge::callString(BROOK_PUB_CLASS, "of_get_assets_package_path", sig::kTextToString, pack)
        .value_or("");
}

void PFJava::of_buy(const std::string& store_product_id) {
    if (call_with_text("of_money_buy1", store_product_id)) return;
    // Reached only when the call failed; after a successful one the state stays as it was. With g
    // or its magic null, the failure is not recorded.
    if (g && g->magic) g->magic->purchase_state = purchase_state_failed;
}

void PFJava::of_server_save_mainlevel_progress(const std::string& record) {
    call_with_text("of_server_save_mainlevel_progress", record);
}

void PFJava::of_server_bind_new_userid(const std::string& user_id) {
    call_with_text("of_server_bind_new_userid", user_id);
}

void PFJava::of_satcic_zarvo_set_level(const std::string& text) {
    call_with_text("of_satcic_zarvo_set_level", text);
}

void PFJava::of_satcic_zarvo_track(const std::string& event) { call_with_text("of_satcic_zarvo_track", event); }

void PFJava::of_adjust_track(const std::string& token) { call_with_text("of_adjust_track", token); }

void PFJava::of_toast(const std::string& text) { call_with_text("of_toast", text); }

void PFJava::of_server_login() { of_static_call_pubfun_void("of_server_login"); }

void PFJava::of_static_call_pubfun_void(const std::string& name) { of_static_call_void(BROOK_PUB_CLASS, name); }

// The signature is fixed to no arguments and no result, so name must be a host method of that
// shape.
void PFJava::of_static_call_void(const std::string& class_path, const std::string& name) {
    HostBridge::callVoid(class_path, name, sig::kVoid);
}
