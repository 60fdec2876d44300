#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The save files in a data folder: their names relative to it, sorted, with
// unfinished temporary files (".tmp") left out.
std::vector<std::string> save_files(const std::string& folder);

// A signature of the folder's saves: a 64-bit FNV-1a hash over each save's
// name and bytes, in name order, as 16 hex digits.
std::string saves_signature(const std::string& folder);
