// The tracker's saved facts: install facts, level facts, attribution texts
// and the payment total, across starts.
#include <filesystem>

#include "TrackTest.h"

namespace {

// Checks what the tracker keeps between starts: the install facts, the highest and last level, the
// attribution texts and the payment total. The tests write the files with PF, or let a first load
// create them, then load the tracker and compare its fields with the saved keys. A later start is
// played by new_process(), which flushes the saves and builds a fresh app on the same folder.
// Damaged files are covered too: they are copied aside and the facts begin anew.
const char* const kInfo = ReduzZarvoTrack::kTrackInfoFile;

TEST_F(TrackTest, AFirstStartWritesTheInstallFactsAndLaterStartsKeepThem) {
    tracker().of_load_track_info();
    EXPECT_EQ(tracker().install_date, "20240312");
    EXPECT_EQ(tracker().install_time, testsupport::kFixedEpoch);
    EXPECT_EQ(tracker().install_version_name, "2.0.1");
    // The whole text is kept, so that the second start can be compared with it to the last
    // character.
    const std::string first = saved(kInfo);
    EXPECT_EQ(PF::key(first, "il_max_level"), "0");
    EXPECT_EQ(PF::key(first, "is_last_model"), "001");

    // Days later, with a new app version.
    day = 20240320;
    set_version("2.1.0");
    // Day, version and clock all change before the new process is built, so no part of the later
    // start sees old values. Eight days match the step from 20240312 to 20240320.
    plat::Clock::advance(8 * 86400);
    new_process();
    tracker().of_load_track_info();
    EXPECT_EQ(tracker().install_date, "20240312");
    EXPECT_EQ(tracker().install_time, testsupport::kFixedEpoch);
    EXPECT_EQ(tracker().install_version_name, "2.0.1");
    // The second load must leave the file as it was: neither the new version nor the new day gets
    // in.
    EXPECT_EQ(saved(kInfo), first);
}

TEST_F(TrackTest, AFactsFileOfTwoCharactersCountsAsAFirstStart) {
    // So short a text is taken as no facts at all, and the install facts are written as on an
    // empty folder.
    PF::save_string(kInfo, "\r\n");
    tracker().of_load_track_info();
    EXPECT_EQ(tracker().install_date, "20240312");
    EXPECT_EQ(PF::key(saved(kInfo), "is_install_date"), "20240312");
}

TEST_F(TrackTest, AFactsFileWithoutARecordIsKeptAsideAndTheFactsStartAfresh) {
    // A marker without its closing one (a save cut short) is no record.
    for (const char* text : {"garbage that holds no record at all", "[il_max_level]57", "[is_install_date]2023"}) {
        SCOPED_TRACE(text);
        // Gives each text a tracker that has not loaded yet; the one from the round before already
        // holds facts.
        new_process();
        PF::save_string(kInfo, text);
        tracker().of_load_track_info();
        // The half-written 2023 of the last text must not be taken for a date, nor the 57 of the
        // second for a level.
        EXPECT_EQ(tracker().install_date, "20240312");
        EXPECT_EQ(tracker().max_level, 0);
        plat::FileUtils::getInstance()->flushSaves();
        // The copy holds the damaged text unchanged, while the facts file itself has been written
        // anew with its defaults.
        EXPECT_EQ(PF::read_string(std::string(kInfo) + ".corrupt"), text);
        EXPECT_EQ(PF::key(saved(kInfo), "is_last_model"), "001");
    }
}

TEST_F(TrackTest, AnAttributionFileOfAMarkerAloneIsKeptAside) {
    PF::save_string(ReduzZarvoTrack::kAttributionFile, "[is_user_network]Organic");
    tracker().of_load_track_info();
    EXPECT_EQ(tracker().user_network, "");
    // The copy is made before the file's next write.
    tracker().of_save_adjust_info();
    // Brings both the copy and the new attribution file to the disk before the copy is read.
    plat::FileUtils::getInstance()->flushSaves();
    EXPECT_EQ(PF::read_string(std::string(ReduzZarvoTrack::kAttributionFile) + ".corrupt"), "[is_user_network]Organic");
}

TEST_F(TrackTest, SavedFactsReadBackNumbersAsNumbersAndTextsWithoutBlanks) {
    // Numbers and texts are read differently: "not a number" gives 0 and -7 is kept as it is,
    // while " 0 02" with its tab loses the blanks and becomes "002".
    PF::save_string(kInfo, PF::create_key("il_max_level", "41") + PF::create_key("il_last_level", "not a number") +
                               PF::create_key("is_last_model", " 0 02\t") +
                               PF::create_key("is_install_date", "20230101") +
                               PF::create_key("il_money3_used_count", "-7"));
    PF::save_string(ReduzZarvoTrack::kAttributionFile,
                    PF::create_key("is_user_campaign", "spring sale -IAP") + PF::create_key("is_user_network", "Net work"));
    tracker().of_load_track_info();
    EXPECT_EQ(tracker().max_level, 41);
    EXPECT_EQ(tracker().last_level, 0);
    EXPECT_EQ(tracker().last_model, "002");
    EXPECT_EQ(tracker().install_date, "20230101");
    // The file has an install date but no version, and the gap stays empty: the running version is
    // not filled in for an install that is already on record.
    EXPECT_EQ(tracker().install_version_name, "");
    EXPECT_EQ(tracker().money3_used_count, -7);
    EXPECT_EQ(tracker().user_campaign, "springsale-IAP");
    // The class is computed from the cleaned texts.
    EXPECT_EQ(tracker().user_network, "Network");
    // Neither file stores a class, so it has to come from the campaign, whose cleaned text ends in
    // -IAP.
    EXPECT_EQ(tracker().user_from_type, "-IAP");
}

TEST_F(TrackTest, ALevelStartRaisesTheHighestMainLevelTellsTheHostAndClearsTheLevelFacts) {
    struct Case {
        const char* pack;
        int64_t level;
        int64_t max_after;
        const char* host_text;
    };
    // The rows run on one tracker and their order matters: 30 sets the highest level, 12 does not
    // lower it, 99 belongs to pack 002 and does not count, and 31 raises it. The last field of the
    // host text stays old001 even for pack 002.
    const Case cases[] = {
        {"001", 30, 30, "30,001,old001,"},
        {"001", 12, 30, "12,001,old001,"},
        {"002", 99, 30, "99,002,old001,"},
        {"001", 31, 31, "31,001,old001,"},
    };
    tracker().of_load_track_info();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pack) + " " + std::to_string(c.level));
        // Leaves a tool and nine seconds behind, so that the clearing by of_start_level can be
        // seen.
        tracker().of_add_magic_used("hammer");
        tracker().level_second_used = 9;
        g->model = c.pack;
        g->level_number = c.level;
        clear_calls();
        tracker().of_start_level();
        EXPECT_EQ(tracker().max_level, c.max_after);
        EXPECT_EQ(host().lastArg("of_satcic_zarvo_set_level"), c.host_text);
        EXPECT_EQ(tracker().level_tools_used, "");
        EXPECT_EQ(tracker().level_second_used, 0);
        const std::string facts = saved(kInfo);
        // The last level and pack are saved for any pack, unlike the highest level: after the
        // third row the file holds 99 and 002 beside a highest level of 30.
        EXPECT_EQ(PF::key(facts, "il_last_level"), std::to_string(c.level));
        EXPECT_EQ(PF::key(facts, "is_last_model"), c.pack);
        EXPECT_EQ(PF::key(facts, "il_max_level"), std::to_string(c.max_after));
    }
}

TEST_F(TrackTest, ToolsOfALevelAreListedEachWithAComma) {
    // A use is appended, not counted, so the same tool stands twice in the list; the call also
    // sends a tool_use event, three in all.
    tracker().of_add_magic_used("hammer");
    tracker().of_add_magic_used("hammer");
    tracker().of_add_magic_used("goon_coin");
    EXPECT_EQ(tracker().level_tools_used, "hammer,hammer,goon_coin,");
    EXPECT_EQ(event_names(), (std::vector<std::string>{"tool_use", "tool_use", "tool_use"}));
}

TEST_F(TrackTest, ThePaymentTotalKeepsEveryCentAcrossStarts) {
    struct Case {
        const char* file;  // nullptr: no file
        double read;
    };
    // A number at the front is enough, so "12.5abc" reads as 12.5, and the exponent form is
    // accepted. A text without a number gives 0, and so does "inf", which would otherwise spoil
    // every later sum.
    const Case cases[] = {
        {nullptr, 0},       {"123.457", 123.457}, {"1.25e+06", 1250000}, {"12.5abc", 12.5},
        {"no number", 0},   {"inf", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "none");
        // Without this the file of an earlier row could stand in for a missing one.
        writableDir().remove(ReduzZarvoTrack::kPayTotalFile);
        if (c.file) PF::save_string(ReduzZarvoTrack::kPayTotalFile, c.file);
        tracker().of_load_pay_total_verified();
        EXPECT_DOUBLE_EQ(tracker().user_pay_total_verified, c.read);
    }
    // Above ten thousand, cents survive a save and a load.
    tracker().user_pay_total_verified = 12345.67;
    // Six significant digits, as in the event text, would turn 12345.67 into 12345.7, so the file
    // needs a longer form.
    tracker().of_save_pay_total_verified();
    // Cleared so that the value below can come from nowhere but the file.
    tracker().user_pay_total_verified = 0;
    tracker().of_load_pay_total_verified();
    // Compared exactly, not within a tolerance: the saved text must give back the very same
    // double.
    EXPECT_EQ(tracker().user_pay_total_verified, 12345.67);
}

}  // namespace
