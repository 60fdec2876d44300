#pragma once
#include <string>

// The 30-day pass. Default state; loads nothing by itself.
class GoldenTicketManager {
public:
    GoldenTicketManager() = default;

    std::string save_file_name = "pub_data_golden_ticket";
};
