#pragma once
#include <map>
#include <string>
#include <vector>

// The photo album: baby photos of 16 pieces each. Won main levels draw
// pieces of the photos whose start level is reached; a piece drawn again
// becomes piece energy, and every 200 energy make a super piece that fills
// any empty place. The content comes from "config/photo_collect_config.json",
// the progress lives in "photo_collect_progress.json" in the writable
// folder, rewritten whole after every change.

// A piece's state.
enum PhotoPieceStatus : int {
    PIECE_FREE = 0,  // not owned
    PIECE_GOT = 1,   // owned, waiting in the album's tray
    PIECE_OK = 2,    // placed in the photo
};

// One photo: its content and its progress.
struct StructReduzPhotoCollect {
    int id = 0;
    std::string category;
    int date_begin = 0;  // MMDD, date photos only
    int date_end = 0;
    int level_limit = 0;
    int level_begin = 0;  // level photos only
    std::string texture_path_default;
    std::string texture_path_black;
    std::string name;  // UI text keys
    std::string info;
    std::string award;
    int unlock_order = 0;     // 0: locked; 1..n: the order of unlocking
    std::vector<int> pieces;  // 16 PhotoPieceStatus values, by piece id
};

// What a won level's draw gave.
struct PhotoAwardResult {
    int photo_id = -1;  // -1: nothing drawn
    int piece_id = 0;
    bool is_duplicate = false;
    int energy = 0;  // the energy passed in
};

class ReduzPhotoCollect {
public:
    static constexpr const char* kConfigFile = "config/photo_collect_config.json";
    static constexpr const char* kProgressFile = "photo_collect_progress.json";
    static constexpr int kPieceCount = 16;
    // The packed piece id keeps four bits of the photo id.
    static constexpr int kMaxPhotoId = 15;
    static constexpr const char* kDefaultAward =
        "box_key,5;beforesame,15m;beforebombbomb,15m;life_unlimited,30m;";

    std::map<int, StructReduzPhotoCollect> photos;
    int super_piece_count = 0;
    int piece_energy_old = 0;  // energy the album shows, 0..199 after a fold
    int piece_energy_new = 0;  // energy gained since the album last folded it
    int last_photo = 0;        // the photo that got the latest new piece

    void of_load_data();
    void of_load_config();
    void of_load_progress();
    void of_correct_data();
    void of_save();

    bool of_is_valid_photo_id(int photo) const;
    static bool of_is_valid_piece_id(int piece);
    static int of_pack_photo_id_and_piece_id(int photo, int piece);
    static void of_unpack_photo_id_and_piece_id(int packed, int& photo, int& piece);

    PhotoAwardResult of_get_award_piece(int level, int energy);
    void of_work_after_dispatch_piece(int photo, int piece, bool duplicate, int energy);
    void of_set_piece_status(int photo, int piece, int status);

    int of_get_photo_free_piece_count(int photo);
    int of_get_photo_got_piece_count(int photo);
    int of_get_photo_ok_piece_count(int photo);
    std::vector<int> of_get_pieces(int photo);
    std::vector<int> of_get_photo_free_pieces(int photo);
    int of_get_unlock_photo_count() const;
    std::vector<int> of_get_unlocked_photos_order_by_photo_id() const;
    std::vector<int> of_get_unlocked_photos_order_by_unlock_order() const;
    std::vector<int> of_get_will_unlock_photos_id(int today_mmdd, int max_level) const;
    std::vector<int> of_get_date_config_order_by_date() const;
    std::map<int, int> of_get_level_config() const;
    // 0 absent, 1 date photo (its date_begin through date), 2 level photo
    // (its level_begin through level); either output may be null.
    int of_get_photo_type_by_photo_id(int photo, int* level, int* date) const;

    int of_get_super_piece_count() const { return super_piece_count; }
    int of_get_piece_energy_old() const { return piece_energy_old; }
    int of_get_piece_energy_new() const { return piece_energy_new; }
    static int of_get_piece_energy_div() { return 200; }
    void of_add_super_piece();
    void of_use_super_piece();
    // A held super piece fills the free place of an unlocked photo: the
    // piece placed and the super piece spent in one save. False (nothing
    // changes) when there is no super piece or the place is not free.
    bool of_place_super_piece(int photo, int piece);
    int of_get_last_piece_belong_to_which_photo() const { return last_photo; }

    std::string of_get_award_string_after_finish_all_pieces(int photo);
    std::string of_get_white_baby_texture_path(int photo);
    std::string of_get_black_baby_texture_path(int photo);
    std::string of_get_multi_language_photo_name(int photo);
    std::string of_get_multi_language_photo_info(int photo);

private:
    StructReduzPhotoCollect* find(int photo);
    const StructReduzPhotoCollect* find(int photo) const;
    // The photo, or null after the error line for the reporting operation.
    StructReduzPhotoCollect* find_or_log(int photo, const char* operation, int line);
    int count_status(int photo, int status, const char* operation, int line);
    std::string text_field(int photo, std::string StructReduzPhotoCollect::*field, const char* operation,
                           int line);
};
