#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/PF.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "host/Host.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "support/AppRun.h"
#include "support/GameTest.h"
#include "track/ReduzZarvoTrack.h"

// One analytics event as the host got it: its lines, each split at its first "=".
struct TrackEvent {
    std::vector<std::pair<std::string, std::string>> lines;
    bool well_formed = true;  // every line ended with "\r\n" and held an "="

    std::string name() const { return lines.empty() ? "" : lines[0].second; }
    bool has(const std::string& line) const {
        for (const auto& l : lines)
            if (l.first == line) return true;
        return false;
    }
    // The value of the first line of that name; "<none>" when there is none.
    std::string operator[](const std::string& line) const {
        for (const auto& l : lines)
            if (l.first == line) return l.second;
        return "<none>";
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& l : lines) out.push_back(l.first);
        return out;
    }
};

inline TrackEvent parse_event(const std::string& text) {
    TrackEvent e;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            e.well_formed = false;
            break;
        }
        const std::string line = text.substr(at, end - at);
        const size_t eq = line.find('=');
        if (eq == std::string::npos || line.find('\r') != std::string::npos || line.find('\n') != std::string::npos)
            e.well_formed = false;
        e.lines.emplace_back(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
        at = end + 2;
    }
    return e;
}

// A process of the app on a fresh folder whose host takes the analytics
// calls, tells the day (settable) and its app version.
class TrackTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        for (const char* m : {"of_satcic_zarvo_track", "of_adjust_track", "of_satcic_zarvo_set_level"})
            host().answerVoid(m, plat::host::sig::kTextToVoid);
        host().answer("of_get_today_number", plat::host::sig::kLong,
                      [this](const plat::host::HostCall&) { return plat::host::HostValue{day, {}}; });
        host().answerString("of_static_call_get_app_version_name", version);
        new_process();
    }
    void TearDown() override {
        run_.reset();
        GameTest::TearDown();
    }

    // A new process on the same folder; the tracker not loaded yet.
    void new_process() {
        plat::FileUtils::getInstance()->flushSaves();
        run_.reset();
        run_ = std::make_unique<AppRun>();
        g->magic->last_life_second = plat::Clock::now();
    }
    ReduzZarvoTrack& tracker() { return *g->tracker; }
    void set_version(const std::string& v) { host().answerString("of_static_call_get_app_version_name", v); }

    // The events the host got since the last clear, in order.
    std::vector<TrackEvent> events() const {
        std::vector<TrackEvent> out;
        for (const auto& r : const_cast<TrackTest*>(this)->host().callsTo("of_satcic_zarvo_track"))
            out.push_back(parse_event(r.arg.value_or("")));
        return out;
    }
    std::vector<std::string> event_names() const {
        std::vector<std::string> out;
        for (const TrackEvent& e : events()) out.push_back(e.name());
        return out;
    }
    std::vector<std::string> tokens() {
        std::vector<std::string> out;
        for (const auto& r : host().callsTo("of_adjust_track")) out.push_back(r.arg.value_or(""));
        return out;
    }
    void clear_calls() { host().clearCalls(); }
    std::string saved(const std::string& name) { return PF::read_string(name); }

    int64_t day = 20240312;
    std::string version = "2.0.1";

private:
    std::unique_ptr<AppRun> run_;
};
