// Where the install came from: the host's attribution message and the class made of it.
#include "TrackTest.h"
#include "support/GameTest.h"

namespace {

// Checks how one host message becomes the tracker's attribution fields, the class derived from
// them and the saved attribution file. The helper joins five texts with four separators, so an
// empty text still holds its place. Each test sends that string behind the
// ON_ADJUST_USER_INFO_GET: prefix, then reads the tracker or the file; the second test also
// reloads after a simulated restart.
std::string payload(const std::string& token, const std::string& network, const std::string& campaign,
                    const std::string& adgroup, const std::string& creative) {
    const std::string s = "+:::::+";
    return token + s + network + s + campaign + s + adgroup + s + creative;
}

TEST_F(TrackTest, TheSourceClassTakesTheFirstStrategyAndThemeOfTheirLists) {
    struct Case {
        const char* name;
        std::string payload;
        const char* expected;
    };
    // List order decides, not position in the text: "c-INS-and-IAA" gives "-IAA" although INS
    // comes first. The strategy is written before the theme, so "x-MIX-dress-y-IAP" becomes
    // "-IAP-MIX-dress".
    const Case cases[] = {
        {"organic network alone", payload("", "Organic", "", "", ""), "Organic"},
        {"lower-case organic", payload("", "organic", "", "", ""), ""},
        {"theme before strategy in the text", payload("", "net", "x-MIX-dress-y-IAP", "", ""), "-IAP-MIX-dress"},
        {"two strategies", payload("", "net", "c-INS-and-IAA", "", ""), "-IAA"},
        {"codes spread over the texts", payload("-NAT", "net", "", "g-VOIAA", ""), "-VOIAA-NAT"},
        {"short code on an organic network", payload("t-AD", "Organic", "", "", ""), "Organic"},
        {"short code and a theme on an organic network", payload("t-AD", "Organic", "", "", "-AMO-mini"),
         "-AD-AMO-mini"},
        {"nothing", payload("", "", "", "", ""), ""},
    };
    // The cases share one tracker, so every message must replace the previous class: "organic"
    // expects an empty result straight after a case that left "Organic".
    for (const Case& c : cases) {
        testsupport::sendHostMessage("ON_ADJUST_USER_INFO_GET:" + c.payload);
        EXPECT_EQ(tracker().user_from_type, c.expected) << c.name;
    }
}

TEST_F(TrackTest, AnAttributionPayloadNeedsFiveParts) {
    testsupport::sendHostMessage("ON_ADJUST_USER_INFO_GET:" + payload("tok", "net", "camp-IAP", "grp", "cre"));
    const std::string first = saved(ReduzZarvoTrack::kAttributionFile);
    EXPECT_EQ(PF::key(first, "is_user_campaign"), "camp-IAP");

    // Three separators: ignored, nothing written.
    testsupport::sendHostMessage("ON_ADJUST_USER_INFO_GET:a+:::::+b+:::::+c+:::::+d");
    EXPECT_EQ(tracker().user_tracktoken, "tok");
    // Comparing the whole file with the earlier copy also catches a partial write.
    EXPECT_EQ(saved(ReduzZarvoTrack::kAttributionFile), first);

    // Four texts each followed by the separator: an empty creative; more parts are ignored.
    testsupport::sendHostMessage("ON_ADJUST_USER_INFO_GET:a+:::::+b+:::::+c+:::::+d+:::::+");
    EXPECT_EQ(tracker().user_adgroup, "d");
    EXPECT_EQ(tracker().user_creative, "");
    testsupport::sendHostMessage("ON_ADJUST_USER_INFO_GET:" + payload("1", "2", "3", "4", "5") + "+:::::+6");
    EXPECT_EQ(tracker().user_creative, "5");

    // Read back at the next start, the class made again from what was saved.
    new_process();
    tracker().of_load_track_info();
    // "1" comes from the last accepted message, so it must have overwritten "tok" and "a" in
    // storage.
    EXPECT_EQ(tracker().user_tracktoken, "1");
    EXPECT_EQ(tracker().user_creative, "5");
}

}  // namespace
