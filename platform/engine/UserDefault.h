#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace plat {

// Key-value store of small settings, kept as one JSON file
// ("UserDefault.json") in the writable directory. Setters change memory;
// flush() hands the whole store to the save writer (FileUtils::saveFile).
class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.json";

    // Loaded from the current writable directory on first use.
    static UserDefault* getInstance();
    // Drops the store without writing; the next getInstance() reads the file
    // again (what a restart of the process sees).
    static void destroyInstance();

    // A key that is absent or holds another type gives the default
    // (integers and doubles convert into each other).
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setDoubleForKey(const std::string& key, double value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    // Writes the store, off the frame. A file found unreadable at load is
    // first copied aside as "<name>.corrupt". A failed write logs a warning
    // and leaves the old file whole.
    void flush();

    // Full path of the store's file.
    const std::string& getFilePath() const { return path_; }

private:
    struct Entry {
        enum class Type { Bool, Int, Double, String } type = Type::Bool;
        bool b = false;
        int64_t i = 0;
        double d = 0;
        std::string s;
    };

    explicit UserDefault(std::string path);
    void load();
    const Entry* find(const std::string& key, Entry::Type type) const;

    std::string path_;
    std::map<std::string, Entry> entries_;
};

}  // namespace plat
