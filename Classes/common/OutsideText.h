#pragma once
#include <string>

// Text the player typed (a name, an account id) without the characters the
// save and request formats use as delimiters: "[", "]", ",", ":", "=", "*",
// "\r" and "\n".
std::string strip_delimiters(const std::string& text);
