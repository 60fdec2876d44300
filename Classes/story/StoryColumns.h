#pragma once
#include <cstdint>
#include <string>

#include "story/StoryRecords.h"
#include "story/StoryTable.h"

// The columns the home catalogue and the festival activity tables share.
namespace story_table {

// Part columns; the names come from the nine columns <lang>_<name_suffix>.
Columns<PartConfig> shared_part_columns(const std::string& name_suffix);
// Skin columns; the price comes from price_column.
Columns<SkinConfig> shared_skin_columns(const char* price_column);
// Most pieces a part may have.
constexpr int64_t kMaxPartNodes = 99;
// A part row read with those columns; a price below 0 or beyond any count,
// and a number of pieces below 0 or above kMaxPartNodes, read as 0.
void read_part_row(const rapidjson::Value& row, const Columns<PartConfig>& columns, PartConfig& part);

}  // namespace story_table
