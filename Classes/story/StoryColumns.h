#pragma once
#include <string>

#include "story/StoryRecords.h"
#include "story/StoryTable.h"

// The columns the home catalogue and the festival activity tables share.
namespace story_table {

// Part columns; the names come from the nine columns <lang>_<name_suffix>.
Columns<PartConfig> shared_part_columns(const std::string& name_suffix);
// Skin columns; the price comes from price_column.
Columns<SkinConfig> shared_skin_columns(const char* price_column);

}  // namespace story_table
