#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace plat::host {

// Method signatures the game uses, in the host's notation.
namespace sig {
inline constexpr const char* kLong = "()J";
inline constexpr const char* kString = "()Ljava/lang/String;";
inline constexpr const char* kVoid = "()V";
inline constexpr const char* kTextToVoid = "(Ljava/lang/String;)V";
inline constexpr const char* kTextToLong = "(Ljava/lang/String;)J";
inline constexpr const char* kTextToString = "(Ljava/lang/String;)Ljava/lang/String;";
}  // namespace sig

// One call of a static host method: class path, method name, signature and
// the text argument of the one-argument signatures.
struct HostCall {
    std::string cls;
    std::string name;
    std::string sig;
    std::optional<std::string> arg;
};

// What a host method gave back; only the member matching the signature's
// result kind is meaningful.
struct HostValue {
    int64_t number = 0;
    std::string text;
};

// The host application as the bridge sees it. Methods are found by class,
// name and signature on every call.
class Host {
public:
    virtual ~Host() = default;
    virtual bool hasMethod(const std::string& cls, const std::string& name, const std::string& sig) const = 0;
    // Looks the method up and calls it; nullopt when there is no such method.
    virtual std::optional<HostValue> call(const HostCall& c) = 0;
};

}  // namespace plat::host
