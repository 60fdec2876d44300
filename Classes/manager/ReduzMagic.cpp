#include "manager/ReduzMagic.h"

#include "engine/Director.h"

ReduzMagic::ReduzMagic() {
    const double now = plat::Director::getInstance()->getTotalTime();
    video_second = now;
    race_server_second = now;
}

void ReduzMagic::of_buy_succ(const std::string& /*store_product_id*/) {}

void ReduzMagic::of_buy_fail() { purchase_state = purchase_state_failed; }

void ReduzMagic::of_send_message(const std::string& /*text*/) {}

ReduzMagicOneCsb& ReduzMagic::of_get_magic(const std::string& name) {
    return items[name];
}
