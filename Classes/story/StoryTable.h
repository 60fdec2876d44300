#pragma once
// The story tables are read with the shared table kit.
#include "common/JsonTable.h"

namespace story_table {
using namespace json_table;
}  // namespace story_table
