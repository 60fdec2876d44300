/*
 * Checks how a level's text configures the wallet and how an item's button reflects the item's
 * state. of_set_level_config reads values enclosed by two copies of the same bracketed tag, sets
 * permission flags on the items and charge settings on the wallet, and clears what the previous
 * level left. The button tests build a small node tree, attach it to an item, set the item's
 * fields and call of_init_gaming or of_set_gaming_state. Results are then read from node
 * visibility, label text and draw order.
 */
#include <cstdlib>
#include <set>

#include "ItemsTest.h"
#include "common/PUI.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

class LevelConfigTest : public ItemsTest {
protected:
    // Names of the items with the flag set, in map order, joined by ",".
    std::string allowed(bool ReduzMagicOneCsb::*flag) {
        std::string out;
        for (const auto& entry : wallet().items) {
            if (entry.second.*flag) out += (out.empty() ? "" : ",") + entry.first;
        }
        return out;
    }
};

TEST_F(LevelConfigTest, ItemListsAreSearchedAsPlainText) {
    struct Case {
        const char* level_text;
        const char* before;
        const char* during;
    };
    // A name is allowed when it occurs anywhere in the section's text, so beforebombbomb alone
    // also allows bomb. Stray spaces and line ends do not matter, and an empty [magic_gaming]
    // section gives the defaults just as a missing one does.
    const Case cases[] = {
        // The defaults; "bomb" and "same" occur inside the pre-level names.
        {"", "beforebombbomb,beforelineline,beforesame,bomb,same", "bomb,hammer"},
        {"[magic_gaming]hammer,bomb,same[magic_gaming]", "beforebombbomb,beforelineline,beforesame,bomb,same",
         "bomb,hammer,same"},
        {"[magic_select] beforesame\r\n[magic_select][magic_gaming]same[magic_gaming]", "beforesame,same", "same"},
        {"[magic_select]beforebombbomb[magic_select]", "beforebombbomb,bomb", "bomb,hammer"},
        {"[magic_gaming][magic_gaming]", "beforebombbomb,beforelineline,beforesame,bomb,same", "bomb,hammer"},
    };
    for (const Case& c : cases) {
        // The wallet is not renewed between cases, so the call has to clear flags as well as set
        // them: beforesame, allowed by the third case, must be gone in the fourth.
        wallet().of_set_level_config(c.level_text);
        EXPECT_EQ(allowed(&ReduzMagicOneCsb::is_select_allowed), c.before) << c.level_text;
        EXPECT_EQ(allowed(&ReduzMagicOneCsb::is_gaming_allowed), c.during) << c.level_text;
    }
}

TEST_F(LevelConfigTest, EachLevelClearsSelectionsAndButtons) {
    // Items store a plain pointer to the button, so this reference keeps the node alive while they
    // point at it.
    plat::RefPtr<plat::Node> button(plat::Node::create());
    for (auto& entry : wallet().items) {
        entry.second.is_selected = true;
        entry.second.button_node = button.get();
    }
    wallet().charge_count = 250;
    wallet().of_set_level_config("");
    for (const auto& entry : wallet().items) {
        EXPECT_FALSE(entry.second.is_selected) << entry.first;
        EXPECT_EQ(entry.second.button_node, nullptr) << entry.first;
    }
    EXPECT_EQ(wallet().charge_count, 0);
}

TEST_F(LevelConfigTest, ChargeSettingsAndTheirCorrections) {
    struct Case {
        const char* level_text;
        bool enabled;
        int32_t need, tool, color, price;
    };
    // A missing or rejected tool (0, 3, 9) becomes 5, and with 5 or 7 the colour ends up as 8
    // whatever the text says. For the other tools the colour is limited to 0..7, so 12 becomes 7
    // and -3 becomes 0. A need of 299 is raised to 300, a price of -5 gives the default 100, and
    // 99999999999 is capped at the largest int32_t. In these cases only a lower-case false, with
    // blanks around it ignored, switches charging off.
    const Case cases[] = {
        {"[magic_charge_color]1[magic_charge_color]", true, 300, 5, 8, 100},
        {"[magic_charge_use]false[magic_charge_use][magic_charge_need]450[magic_charge_need]"
         "[magic_charge_tool]2[magic_charge_tool][magic_charge_color]4[magic_charge_color]"
         "[magic_charge_price]250[magic_charge_price]",
         false, 450, 2, 4, 250},
        {"[magic_charge_use] false \r\n[magic_charge_use][magic_charge_tool]1[magic_charge_tool]"
         "[magic_charge_color]3[magic_charge_color]",
         false, 300, 1, 3, 100},
        {"[magic_charge_use]False[magic_charge_use][magic_charge_tool]4[magic_charge_tool]"
         "[magic_charge_color]0[magic_charge_color]",
         true, 300, 4, 0, 100},
        {"[magic_charge_use]no[magic_charge_use][magic_charge_need]299[magic_charge_need]"
         "[magic_charge_tool]6[magic_charge_tool][magic_charge_color]2[magic_charge_color]",
         true, 300, 6, 2, 100},
        {"[magic_charge_tool]3[magic_charge_tool][magic_charge_color]2[magic_charge_color]", true, 300, 5, 8, 100},
        {"[magic_charge_tool]9[magic_charge_tool][magic_charge_color]2[magic_charge_color]", true, 300, 5, 8, 100},
        {"[magic_charge_tool]0[magic_charge_tool][magic_charge_color]2[magic_charge_color]", true, 300, 5, 8, 100},
        {"[magic_charge_tool]7[magic_charge_tool][magic_charge_color]2[magic_charge_color]", true, 300, 7, 8, 100},
        {"[magic_charge_tool]2[magic_charge_tool][magic_charge_color]12[magic_charge_color]", true, 300, 2, 7, 100},
        {"[magic_charge_tool]2[magic_charge_tool][magic_charge_color]-3[magic_charge_color]"
         "[magic_charge_price]-5[magic_charge_price]",
         true, 300, 2, 0, 100},
        {"[magic_charge_tool]2[magic_charge_tool][magic_charge_color]5[magic_charge_color]"
         "[magic_charge_need]99999999999[magic_charge_need]",
         true, 2147483647, 2, 5, 100},
    };
    for (const Case& c : cases) {
        wallet().of_set_level_config(c.level_text);
        EXPECT_EQ(wallet().charge_enabled, c.enabled) << c.level_text;
        EXPECT_EQ(wallet().charge_need, c.need) << c.level_text;
        EXPECT_EQ(wallet().charge_tool, c.tool) << c.level_text;
        EXPECT_EQ(wallet().charge_color, c.color) << c.level_text;
        EXPECT_EQ(wallet().charge_price, c.price) << c.level_text;
    }
}

TEST_F(LevelConfigTest, ChargeColourIsDrawnFromTheLevelsColours) {
    struct Case {
        const char* color_count;
        int32_t colours;
    };
    // The count is held between 3 and 8: 2 gives three colours and 10 gives eight. An empty value
    // gives three.
    const Case cases[] = {{"", 3}, {"2", 3}, {"5", 5}, {"8", 8}, {"10", 8}};
    for (const Case& c : cases) {
        std::set<int32_t> seen;
        // Tool 2 leaves the colour open, and without a [magic_charge_color] section it is drawn at
        // random. Tool 5 or 7 would fix it at 8.
        const std::string text = std::string("[magic_charge_tool]2[magic_charge_tool][color_count]") +
                                 c.color_count + "[color_count]";
        // Enough draws to make a missed colour negligible: with eight equally likely colours, the
        // chance that one stays unseen is about 8 * (7/8)^300, or 3e-17.
        for (int i = 0; i < 300; ++i) {
            wallet().of_set_level_config(text);
            seen.insert(wallet().charge_color);
        }
        EXPECT_EQ(static_cast<int32_t>(seen.size()), c.colours) << c.color_count;
        // A lowest value of 0, a highest of n - 1 and n distinct integers together prove that
        // exactly 0..n-1 occur.
        EXPECT_EQ(*seen.begin(), 0) << c.color_count;
        EXPECT_EQ(*seen.rbegin(), c.colours - 1) << c.color_count;
    }
}

// An item button with the node names the screens' layouts give it.
class ItemButtonTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        root_ = plat::Node::create();
        normal_ = add(root_.get(), "node_magic_normal");
        add(normal_, "magic_gaming_hammer");
        add(normal_, "magic_gaming_bomb");
        selected_ = add(root_.get(), "node_magic_selected");
        add(selected_, "sp_selected");
        for (const char* name : {"sp_magic_add", "sp_magic_count_frame", "sp_lock", "button_magic_for_touch",
                                 "sp_magic_count_unlimited"})
            add(root_.get(), name);
        for (const char* name : {"label_magic_count", "label_magic_unlimited_left"}) {
            // These two must be TextBMFont nodes, since label casts to that type without checking.
            plat::ui::TextBMFont* label = plat::ui::TextBMFont::create();
            label->setName(name);
            root_->addChild(label);
        }
    }

    static plat::Node* add(plat::Node* parent, const char* name) {
        plat::Node* node = plat::Node::create();
        node->setName(name);
        parent->addChild(node);
        return node;
    }

    plat::Node* find(const std::string& name) { return PUI::of_find_by_name(root_.get(), name); }

    // The names of the state nodes that are shown, in a fixed order.
    std::string shown() {
        std::string out;
        // Expected strings must list names in this order, not in tree order. All of them have to
        // exist in the tree from SetUp, because the result of find is used directly.
        for (const char* name : {"node_magic_normal", "node_magic_selected", "sp_magic_add",
                                 "sp_magic_count_frame", "sp_lock", "button_magic_for_touch",
                                 "sp_magic_count_unlimited"}) {
            if (find(name)->isVisible()) out += (out.empty() ? "" : " ") + std::string(name);
        }
        return out;
    }

    std::string label(const char* name) { return static_cast<plat::ui::TextBMFont*>(find(name))->getString(); }

    // Points the item at root_ and picks the rules its button follows: kind 1 is the in-level
    // button, kind 2 the pre-level one. The returned reference is the wallet's own entry.
    ReduzMagicOneCsb& attach(const char* item, int32_t kind) {
        ReduzMagicOneCsb& m = wallet().of_get_magic(item);
        m.button_node = root_.get();
        m.button_kind = kind;
        return m;
    }

    plat::RefPtr<plat::Node> root_;
    plat::Node* normal_ = nullptr;
    plat::Node* selected_ = nullptr;
};

TEST_F(ItemButtonTest, InLevelButtonStates) {
    struct Case {
        bool allowed, selected;
        int64_t count;
        const char* shown;
        int z;
    };
    // The lock overrides everything else, even a selection with a stock of 3. Otherwise the
    // selected node replaces the normal one, and the stock decides between sp_magic_add and
    // sp_magic_count_frame.
    const Case cases[] = {
        {true, false, 2, "node_magic_normal sp_magic_count_frame button_magic_for_touch", 0},
        {true, false, 0, "node_magic_normal sp_magic_add button_magic_for_touch", 0},
        {true, true, 0, "node_magic_selected sp_magic_add button_magic_for_touch", 9},
        {true, true, 1, "node_magic_selected sp_magic_count_frame button_magic_for_touch", 9},
        {false, true, 3, "sp_lock", 0},
    };
    for (const Case& c : cases) {
        ReduzMagicOneCsb& item = attach("hammer", 1);
        item.is_gaming_allowed = c.allowed;
        item.is_selected = c.selected;
        item.count = c.count;
        // An allowed button starts at 5, which no case expects, so both the drop to 0 and the rise
        // to 9 show that the call set the order. A locked one starts at the 0 it should end with.
        root_->setLocalZOrder(c.allowed ? 5 : 0);
        item.of_set_gaming_state();
        EXPECT_EQ(shown(), c.shown) << c.allowed << c.selected << c.count;
        EXPECT_EQ(root_->getLocalZOrder(), c.z) << c.allowed << c.selected << c.count;
        EXPECT_FALSE(find("sp_selected")->isVisible());
        EXPECT_EQ(label("label_magic_count"), PF::tostring(c.count));
    }
}

TEST_F(ItemButtonTest, PreLevelButtonStates) {
    struct Case {
        bool allowed, selected;
        int64_t count, time_end;
        const char* shown;
        const char* left;
    };
    // Unlimited time hides both count and selection, so the first case lacks node_magic_selected
    // although the item is selected. Without unlimited time, a selected item keeps
    // node_magic_normal visible, unlike an in-level button, and shows no count. The time text is
    // filled in even under the lock: 90 seconds give `1:30.
    const Case cases[] = {
        {true, true, 1, T + 90, "node_magic_normal button_magic_for_touch sp_magic_count_unlimited", "`1:30"},
        {true, false, 0, T, "node_magic_normal button_magic_for_touch sp_magic_count_unlimited", ""},
        {true, true, 1, 0, "node_magic_normal node_magic_selected button_magic_for_touch", ""},
        {true, false, 1, 0, "node_magic_normal sp_magic_count_frame button_magic_for_touch", ""},
        {true, false, 0, 0, "node_magic_normal sp_magic_add button_magic_for_touch", ""},
        {false, false, 1, T + 90, "sp_lock", "`1:30"},
    };
    for (const Case& c : cases) {
        ReduzMagicOneCsb& item = attach("beforesame", 2);
        item.is_select_allowed = c.allowed;
        item.is_selected = c.selected;
        item.count = c.count;
        item.time_end = c.time_end;
        item.of_set_gaming_state();
        EXPECT_EQ(shown(), c.shown) << c.allowed << c.selected << c.count << " " << c.time_end;
        EXPECT_EQ(label("label_magic_unlimited_left"), c.left);
    }
}

TEST_F(ItemButtonTest, SetUpShowsTheItemsPictureAndTheEffectOfInLevelButtons) {
    ReduzMagicOneCsb& hammer = attach("hammer", 1);
    hammer.of_init_gaming();
    EXPECT_TRUE(find("magic_gaming_hammer")->isVisible());
    EXPECT_FALSE(find("magic_gaming_bomb")->isVisible());
    EXPECT_NE(find("effect_hammer_selected"), nullptr);
    EXPECT_EQ(find("effect_hammer_selected")->getParent(), selected_);

    ReduzMagicOneCsb& bomb = attach("bomb", 2);
    // Taken after the hammer's setup, which already added its effect here, so an equal count
    // proves that a kind 2 button adds none.
    const size_t before = selected_->getChildrenCount();
    bomb.of_init_gaming();
    EXPECT_TRUE(find("magic_gaming_bomb")->isVisible());
    EXPECT_FALSE(find("magic_gaming_hammer")->isVisible());
    EXPECT_EQ(selected_->getChildrenCount(), before);
}

TEST_F(ItemButtonTest, MissingNodesAreSkipped) {
    ReduzMagicOneCsb& item = wallet().of_get_magic("hammer");
    // No expectations follow for the null button: the two calls only have to return normally.
    item.button_node = nullptr;
    item.of_init_gaming();
    item.of_set_gaming_state();

    // With no children, the lookups by name find nothing, and setup must neither use the absent
    // parts nor create any.
    plat::RefPtr<plat::Node> bare(plat::Node::create());
    item.button_node = bare.get();
    item.of_init_gaming();
    item.of_set_gaming_state();
    EXPECT_EQ(bare->getChildrenCount(), 0u);
}
