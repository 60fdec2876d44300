/*
 * Checks an outbound call against its signature and passes it to the installed host. The three
 * typed calls go through invoke(), which tests the signature's shape first, then that a host is
 * there, and lets the host look up the method. An empty result covers all of these failures alike;
 * the log tells them apart.
 */
#include "host/HostBridge.h"

#include "engine/Log.h"

namespace plat::host {
namespace {

Host* g_host = nullptr;

enum class Kind { Void, Long, String };

struct SigShape {
    bool takes_text;
    Kind returns;
};

// Only the six signatures listed in Host.h have a shape; any other text gives nullopt, which
// invoke() refuses.
std::optional<SigShape> shapeOf(const std::string& s) {
    if (s == sig::kLong) return SigShape{false, Kind::Long};
    if (s == sig::kString) return SigShape{false, Kind::String};
    if (s == sig::kVoid) return SigShape{false, Kind::Void};
    if (s == sig::kTextToVoid) return SigShape{true, Kind::Void};
    if (s == sig::kTextToLong) return SigShape{true, Kind::Long};
    if (s == sig::kTextToString) return SigShape{true, Kind::String};
    return std::nullopt;
}

std::optional<HostValue> invoke(const std::string& cls, const std::string& name, const std::string& s,
                                const std::optional<std::string>& arg, Kind want) {
    auto shape = shapeOf(s);
    // Tested before the host, so a wrong call is warned about even when none is installed. For
    // example, callLong() with "()V" fails on the result kind, and "()J" with an argument fails on
    // the text.
    if (!shape || shape->returns != want || shape->takes_text != arg.has_value()) {
        logWarning("HostBridge: signature %s does not fit the call of %s", s.c_str(), name.c_str());
        return std::nullopt;
    }
    if (!g_host) {
        log(LogLevel::Debug, "host", "no host for %s%s", name.c_str(), s.c_str());
        return std::nullopt;
    }
    auto result = g_host->call(HostCall{cls, name, s, arg});
    if (!result) log(LogLevel::Debug, "host", "host has no method %s%s", name.c_str(), s.c_str());
    return result;
}

}  // namespace

// Only the pointer is kept, so the host must outlive its installation; remove it with nullptr
// before destroying it.
void HostBridge::setHost(Host* host) { g_host = host; }
Host* HostBridge::getHost() { return g_host; }

bool HostBridge::hasMethod(const std::string& cls, const std::string& name, const std::string& sig) {
    return g_host && g_host->hasMethod(cls, name, sig);
}

std::optional<int64_t> HostBridge::callLong(const std::string& cls, const std::string& name, const std::string& sig,
                                            const std::optional<std::string>& arg) {
    auto v = invoke(cls, name, sig, arg, Kind::Long);
    if (!v) return std::nullopt;
    return v->number;
}

std::optional<std::string> HostBridge::callString(const std::string& cls, const std::string& name,
                                                  const std::string& sig, const std::optional<std::string>& arg) {
    auto v = invoke(cls, name, sig, arg, Kind::String);
    if (!v) return std::nullopt;
    // The text is a member of a local, not a local itself, so without the move it would be copied.
    return std::move(v->text);
}

bool HostBridge::callVoid(const std::string& cls, const std::string& name, const std::string& sig,
                          const std::optional<std::string>& arg) {
    return invoke(cls, name, sig, arg, Kind::Void).has_value();
}

}  // namespace plat::host
