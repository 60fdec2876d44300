#pragma once
#include <functional>
#include <string>

namespace plat::host {

// The entry points the host calls (on the main thread): a purchase went
// through (store product id), a purchase failed, a message. They go at once
// to the handlers the game registered; with none registered the call is
// logged and dropped.
class Inbound {
public:
    struct Handlers {
        std::function<void(const std::string& productId)> buyItemOk;
        std::function<void()> buyItemFail;
        std::function<void(const std::string& message)> sendMessage;
    };

    static void setHandlers(Handlers handlers);
    static Handlers getHandlers();
    static void clearHandlers();

    static void buyItemOk(const std::string& productId);
    static void buyItemFail();
    static void sendMessage(const std::string& message);
};

}  // namespace plat::host
