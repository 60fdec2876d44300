/*
 * A plain record that ties a text id to its wordings, one field for each language, with no logic
 * of its own.
 */
#pragma once
#include <string>

// One UI text in the nine languages.
struct TextUiContent {
    std::string text_id;
    std::string zh_text_content;
    std::string tc_text_content;
    std::string en_text_content;
    std::string jp_text_content;
    std::string de_text_content;
    std::string es_text_content;
    std::string fr_text_content;
    std::string ru_text_content;
    std::string ko_text_content;
};
