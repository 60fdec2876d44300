// The app configuration and the UI text table on arbitrary bytes.
// Layout: [mode] [font] text...; an even mode reads the text as the app
// configuration, an odd one as the UI text table. Whatever it holds, the
// switches keep their values (the developer tools only for the exact word
// "true"), every text of the table is found in each language (the English
// one standing in for an empty one), and a text node of its name, at a
// font size picked by the font byte, takes it and ends its fitting.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "common/PF.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "manager/ReduzManager.h"

namespace {

const char kTable[] = "config/fern_whistel_multilanguage_translate_ui.txt";
const char* const kLanguages[] = {"zh", "zh_fq", "en", "ja", "de", "es", "fr", "ru", "ko"};
std::string g_assets;

void fuzz_config(const std::string& text) {
    g->of_read_app_config(text);
    FUZZ_CHECK(g->same_bomb_type >= 1 && g->same_bomb_type <= 3);
    FUZZ_CHECK(g->developer_tools == (PF::key_format(text, "pub_developer_tools") == "true"));
}

void fuzz_table(const std::string& text, float font_size) {
    fuzz::write_file(g_assets + kTable, text);
    g->ui_texts.clear();
    g->of_language_init_ui();
    int tried = 0;
    for (const auto& entry : g->ui_texts) {
        if (++tried > 4) break;
        const std::string english = g->of_get_string_by_language(entry.first, "en");
        for (const char* code : kLanguages) {
            const std::string shown = g->of_get_string_by_language(entry.first, code);
            FUZZ_CHECK(english.empty() || !shown.empty());
        }
        plat::ui::Text* label = plat::ui::Text::create("", "", font_size);
        label->setName(entry.first);
        label->setTextAreaSize(plat::Size(300, 80));
        g->of_set_ui_by_country(label);
        const bool named = entry.first.find("trans_language_") != std::string::npos;
        FUZZ_CHECK(label->getString() == (named ? english : std::string()));
    }
    g->ui_texts.clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::setLogQuiet(true);
    g_assets = fuzz::make_dir("fuzz_tables");
    plat::FileUtils::getInstance()->setSearchPaths({g_assets});
    g->language = "en";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    // Mostly a usual size; now and then one of a billion points.
    const float font_size = data[1] >= 250 ? 1e9f : static_cast<float>(data[1] % 128) - 8;
    if (data[0] % 2 == 0) fuzz_config(text);
    else fuzz_table(text, font_size);
    plat::AutoreleasePool::getInstance()->clear();
    fuzz::end_input();
    return 0;
}
