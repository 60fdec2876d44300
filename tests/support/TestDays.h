#pragma once
#include <cstdint>
#include <vector>

#include "common/DialogPub.h"
#include "host/RecordingHost.h"

namespace testsupport {

// yyyymmdd of the test clock (local time, UTC in game tests).
int64_t today();
// Sets the test clock to 10:30 UTC of that day.
void setDay(int year, int month, int day);
// The host tells today() as its day number.
void answerToday(plat::host::RecordingHost& host);
// Seconds from the test clock to the end of that day (UTC).
int64_t secondsToEndOf(int year, int month, int day);

// A dialog listener that records the codes it hears with their senders and
// closes nothing.
struct RecordingListener : DialogListener {
    void doDialogAction(DialogPub* sender, DialogAction code) override {
        codes.push_back(code);
        senders.push_back(sender);
    }
    std::vector<int> codes;
    std::vector<DialogPub*> senders;
};

}  // namespace testsupport
