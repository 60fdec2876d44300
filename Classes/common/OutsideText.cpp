/*
 * Copies the text byte by byte without the delimiters, in unchanged order: "a[1]=b" comes back as
 * "a1b".
 */
#include "common/OutsideText.h"

std::string strip_delimiters(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '[': case ']': case ',': case ':': case '=': case '*': case '\r': case '\n':
                break;
            default:
                out += c;
        }
    }
    return out;
}
