#pragma once

// Developer tool: reads the per-level histograms of "config/level_history.txt"
// (1000 rows x 201 cells: level, a copied value, 199 buckets) and writes, per
// level, the median bucket and the 70 %, 80 % and 90 % intervals around it to
// "pub_level_history" in the writable directory.
void pub_fun_generate_level_data();
