#pragma once
#include <string>

#include "support/TempDir.h"

// A small home catalogue for the tests, written into a content folder.
//
// Map area "map" (first sub-area "map_mainhouse"):
//   mainhouse_001  map_mainhouse  price 100
//   mainhouse_002  map_mainhouse  price 80, after mainhouse_001
//   mainhouse_004  map_mainhouse  price 150, gate to "map_playground", after mainhouse_002
//   mainhouse_005  map_mainhouse  price 0 (one of the parts the main house gate builds,
//                                 when they stand in the sub-area it opens)
//   playground_001 map_playground price 150
//   playground_002 map_playground price 150, gate to "map_field"
//   field_001      map_field      price 200
// Room "kitchen" (first sub-area "kitchen_a", then "living_room"):
//   kitchen_001 kitchen_a price 50; kitchen_002 kitchen_a after kitchen_001;
//   kitchen_003 kitchen_a gate to "kitchen_b"; kitchen_004 kitchen_b.
// Room "living_room": livingroom_001 (a parent of livingroom_002), livingroom_002.
// Every part has the skins <part>_s0 and <part>_s1 (link ids <part>_l0, <part>_l1).
namespace story_fixture {

std::string map_area_table();
std::string map_part_table();
std::string house_area_table();
std::string house_part_table();
// Skins for every map part ("map") or house part (anything else), in part order.
std::string skin_table(const std::string& which);

// Writes the six catalogue tables.
void write_catalogue(const testsupport::TempDir& dir);

}  // namespace story_fixture
