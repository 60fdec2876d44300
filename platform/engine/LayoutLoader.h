#pragma once
#include <cstddef>
#include <string>

#include "engine/ActionTimeline.h"
#include "engine/Node.h"

namespace plat {

// Loads UI layouts: JSON documents (the form is in platform/README.md) with a
// node tree and an optional timeline. A name is looked up through the asset
// search paths with its extension replaced by ".json" first ("csb/a.csb" ->
// "csb/a.json"), then as it stands.
class LayoutLoader {
public:
    // Nested layout files deeper than this are not loaded (cycles end here).
    static constexpr int kMaxNesting = 8;
    // Nested layouts one load reads, at all depths together, beyond which the
    // rest are not loaded (a file that includes itself twice would otherwise
    // double at every depth).
    static constexpr int kMaxNestedLayouts = 64;
    // Node trees deeper than this within one file are malformed.
    static constexpr int kMaxTreeDepth = 64;

    // The node tree, autoreleased; nullptr (with a warning, said once) when
    // the file is missing or malformed.
    static Node* createNode(const std::string& path);
    // The file's timeline, autoreleased and not yet played; nullptr when the
    // file is missing, does not parse or has no valid timeline.
    static ActionTimeline* createTimeline(const std::string& path);
    // The name that holds the layout, "" when neither name exists.
    static std::string findLayoutFile(const std::string& path);

    // Each file is read and parsed once and kept, as is a name that does
    // not load; they are read again after a change of the asset search paths
    // or a purge (for files changed on the disk).
    static void purgeCache();

    // Starts reading the layout into the cache on a worker thread, its text
    // read here and now; true when it did. A name kept already or being read
    // is left as it is, and a missing file is kept as missing at once.
    // Whoever asks for the layout meanwhile waits for the worker and gets
    // what a read of that text gives, the same warnings included.
    static bool readAhead(const std::string& path);
    // Takes into the cache what the workers have read (the timelines are
    // made on this thread) and says how many reads are still going.
    static size_t takeReadAhead();
};

}  // namespace plat
