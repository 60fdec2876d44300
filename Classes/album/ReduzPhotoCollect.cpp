/*
 * Loads, repairs, changes and saves the collection, held as one map from photo id to a record that
 * mixes content and progress. of_load_data runs the steps in order: the config creates the
 * records, the progress file fills in their pieces and unlock numbers, and a correction pass makes
 * the two agree. A draw then goes from of_get_award_piece to of_work_after_dispatch_piece, which
 * marks a new piece or banks energy for a duplicate, and of_add_super_piece later turns that
 * energy into super pieces. The getters look a photo up by id and answer an unknown one with a
 * fallback value instead of failing.
 */
#include "album/ReduzPhotoCollect.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "common/DamagedSaves.h"
#include "common/JsonTable.h"
#include "common/PF.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

const char kSource[] = "Classes/album/ReduzPhotoCollect.cpp";

// The line is the caller's __LINE__, so one shared text still tells which check spoke.
void report(const char* operation, int line) {
    plat::log(plat::LogLevel::Error, "photo_collect", "[photo_collect_error] %s %s %d", kSource, operation, line);
}

using json_table::member;

// The columns of both photo lists; a list's rows lack the other's columns.
const json_table::Columns<StructReduzPhotoCollect>& photo_columns() {
    using P = StructReduzPhotoCollect;
    // Built at the first call and shared by later ones; the member pointers let json_table fill a
    // record by column name.
    static const json_table::Columns<P> columns = {
        {"id", &P::id},
        {"category", &P::category},
        {"date_begin", &P::date_begin},
        {"date_end", &P::date_end},
        {"level_limit", &P::level_limit},
        {"level_begin", &P::level_begin},
        {"texture_path_default", &P::texture_path_default},
        {"texture_path_black", &P::texture_path_black},
        {"name", &P::name},
        {"info", &P::info},
        {"award", &P::award},
    };
    return columns;
}

// Loading and saving both build the key here, so the two stay in step: photo 7 is kept under
// "photo_7_pieces".
std::string pieces_key(int id) { return "photo_" + std::to_string(id) + "_pieces"; }

// Sums that a save could push past the int range stay at its end.
int add_capped(int a, int64_t b) {
    // Widened before adding, because signed int overflow is undefined: INT_MAX - 10 plus 200 is
    // summed in 64 bits and comes back as INT_MAX.
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

}  // namespace

// The order matters: progress is stored on records the config has created, and the correction
// compares pieces with unlock numbers, so both must be in place.
void ReduzPhotoCollect::of_load_data() {
    of_load_config();
    of_load_progress();
    of_correct_data();
}

void ReduzPhotoCollect::of_load_config() {
    // Pieces and unlock numbers live in the records and go with them, so of_load_progress has to
    // follow. The super piece, energy and last_photo members are not touched here.
    photos.clear();
    const std::string text = plat::FileUtils::getInstance()->getStringFromFile(kConfigFile);
    if (text.empty()) {
        plat::logWarning("photo album: %s is missing; the album has no photos", kConfigFile);
        return;
    }
    rapidjson::Document doc;
    if (!json_table::parse_object(text, doc)) {
        plat::logWarning("photo album: %s does not read; the album has no photos", kConfigFile);
        return;
    }
    // Both lists land in one map. A later row with the same id replaces the whole earlier record,
    // so an id found in both lists keeps its level row. A list that is absent or no array is
    // passed over and the other is still read.
    for (const char* list : {"type_date", "type_level"}) {
        const rapidjson::Value* rows = member(doc, list);
        if (!rows || !rows->IsArray()) continue;
        for (const rapidjson::Value& row : rows->GetArray()) {
            if (!row.IsObject()) continue;
            StructReduzPhotoCollect photo;
            json_table::read_row(row, photo_columns(), photo);
            // A packed piece id carries four bits of the photo id: a larger
            // id would credit its pieces to another photo.
            if (photo.id < 0 || photo.id > kMaxPhotoId) {
                plat::logWarning("photo album: photo id %d in %s is outside 0..%d; left out", photo.id, list,
                                 kMaxPhotoId);
                continue;
            }
            photos[photo.id] = photo;
        }
    }
}

// Whichever way it returns, each photo has exactly kPieceCount pieces, so later code can index
// them by piece id.
void ReduzPhotoCollect::of_load_progress() {
    auto all_free = [this] {
        for (auto& entry : photos) entry.second.pieces.assign(kPieceCount, PIECE_FREE);
    };
    const std::string text = PF::read_string(kProgressFile);
    // No text is the ordinary first start and gets no warning. Unlock numbers need no reset,
    // because records fresh from of_load_config stand at 0.
    if (text.empty()) {
        all_free();
        return;
    }
    rapidjson::Document doc;
    if (!json_table::parse_object(text, doc)) {
        plat::logWarning("photo album: %s does not read; kept aside, the album starts empty", kProgressFile);
        // Has to happen before play goes on: the next of_save writes a new file under this same
        // name.
        DamagedSaves::keep_aside(kProgressFile);
        all_free();
        return;
    }
    if (const rapidjson::Value* order = member(doc, "unlock_order"); order && order->IsArray()) {
        // The file lists ids and the number comes from the position among known ones: [7, 99, 3]
        // without a photo 99 gives photo 7 the number 1 and photo 3 the number 2. An id listed
        // twice keeps its later number, and of_correct_data closes the gap this leaves.
        int counter = 1;
        for (const rapidjson::Value& v : order->GetArray()) {
            if (!v.IsInt() || v.GetInt() < 0) continue;
            StructReduzPhotoCollect* photo = find(v.GetInt());
            if (!photo) continue;
            photo->unlock_order = counter++;
        }
    }
    for (auto& entry : photos) {
        StructReduzPhotoCollect& photo = entry.second;
        photo.pieces.resize(kPieceCount, PIECE_FREE);
        const rapidjson::Value* saved = member(doc, pieces_key(photo.id).c_str());
        // A list of any other length is ignored as a whole and the photo starts with all places
        // free. In a list of the right length, a bad entry frees just its own place.
        const bool whole = saved && saved->IsArray() && saved->Size() == kPieceCount;
        for (int i = 0; i < kPieceCount; ++i) {
            int status = PIECE_FREE;
            if (whole) {
                const rapidjson::Value& v = (*saved)[static_cast<rapidjson::SizeType>(i)];
                if (v.IsInt() && v.GetInt() >= PIECE_FREE && v.GetInt() <= PIECE_OK) status = v.GetInt();
            }
            photo.pieces[static_cast<size_t>(i)] = status;
        }
    }
    // Pairs of key and member pointer let one check serve three counters. A missing, negative or
    // non-int value leaves the member as it was.
    for (auto field : {std::make_pair("super_piece_count", &ReduzPhotoCollect::super_piece_count),
                       std::make_pair("piece_energy_old", &ReduzPhotoCollect::piece_energy_old),
                       std::make_pair("piece_energy_new", &ReduzPhotoCollect::piece_energy_new)}) {
        const rapidjson::Value* v = member(doc, field.first);
        if (v && v->IsInt() && v->GetInt() >= 0) this->*field.second = v->GetInt();
    }
    const rapidjson::Value* last = member(doc, "last_photo");
    // Accepted just for a photo the config still has, so a removed photo is not named as the
    // latest.
    if (last && last->IsInt() && find(last->GetInt())) last_photo = last->GetInt();
}

// Restores two rules: a photo has a positive unlock number exactly when it owns a piece, and the
// numbers run from 1 upwards without gaps or repeats.
void ReduzPhotoCollect::of_correct_data() {
    bool changed = false;
    for (auto& entry : photos) {
        StructReduzPhotoCollect& photo = entry.second;
        const bool owns = std::any_of(photo.pieces.begin(), photo.pieces.end(),
                                      [](int s) { return s == PIECE_GOT || s == PIECE_OK; });
        // The pieces decide. A number without pieces is taken away; pieces without a number get 1,
        // which may tie with another photo until the renumbering below settles it.
        if (photo.unlock_order >= 1 && !owns) {
            photo.unlock_order = 0;
            report("of_correct_data", __LINE__);
            changed = true;
        } else if (photo.unlock_order <= 0 && owns) {
            photo.unlock_order = 1;
            report("of_correct_data", __LINE__);
            changed = true;
        }
    }
    std::vector<std::pair<int, int>> unlocked;  // (unlock_order, id), ascending id
    for (const auto& entry : photos) {
        if (entry.second.unlock_order > 0) unlocked.emplace_back(entry.second.unlock_order, entry.first);
    }
    // The stable sort keeps equal numbers in ascending id order. If photo 5 holds 1 and photo 2
    // was just given 1, the pairs (1, 2) and (1, 5) leave photo 2 with 1 and move photo 5 to 2.
    std::stable_sort(unlocked.begin(), unlocked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < unlocked.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (unlocked[i].first == number) continue;
        photos[unlocked[i].second].unlock_order = number;
        report("of_correct_data", __LINE__);
        changed = true;
    }
    // A load that found nothing to repair writes nothing.
    if (changed) of_save();
}

// The keys written here are the ones of_load_progress reads, so a change to one side needs the
// same change on the other.
void ReduzPhotoCollect::of_save() {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> out(buffer);
    out.StartObject();
    out.Key("unlock_order");
    out.StartArray();
    // Sorting by number turns numbers into list positions: photo 7 with 1 and photo 3 with 2 are
    // written as [7, 3]. The numbers themselves are not stored.
    std::map<int, int> by_order;  // of two photos with one number the higher id stays
    for (const auto& entry : photos) {
        if (entry.second.unlock_order > 0) by_order[entry.second.unlock_order] = entry.first;
    }
    for (const auto& entry : by_order) out.Int(entry.second);
    out.EndArray();
    for (const auto& entry : photos) {
        out.Key(pieces_key(entry.first).c_str());
        out.StartArray();
        for (int status : entry.second.pieces) out.Int(status);
        out.EndArray();
    }
    out.Key("super_piece_count");
    out.Int(super_piece_count);
    out.Key("piece_energy_old");
    out.Int(piece_energy_old);
    out.Key("piece_energy_new");
    out.Int(piece_energy_new);
    out.Key("last_photo");
    out.Int(last_photo);
    out.EndObject();
    PF::save_string(kProgressFile, std::string(buffer.GetString(), buffer.GetSize()));
}

bool ReduzPhotoCollect::of_is_valid_photo_id(int photo) const { return find(photo) != nullptr; }

bool ReduzPhotoCollect::of_is_valid_piece_id(int piece) { return piece >= 0 && piece < kPieceCount; }

// Photo 3 and piece 5 give 3 * 16 + 5 = 53. Neither argument is checked; photo and piece ids of
// 0..15 give 0..255.
int ReduzPhotoCollect::of_pack_photo_id_and_piece_id(int photo, int piece) { return photo * 16 + piece; }

void ReduzPhotoCollect::of_unpack_photo_id_and_piece_id(int packed, int& photo, int& piece) {
    // Undoes the packing: 53 & 15 is piece 5 and 53 >> 4 is photo 3. Bits above the lowest eight
    // are dropped, so 256 reads as photo 0.
    piece = packed & 15;
    photo = (packed >> 4) & 15;
}

// Picks one piece at random and applies it at once, so progress is saved before the caller sees
// the result. The result repeats the energy passed in even when the piece is new and no energy is
// credited.
PhotoAwardResult ReduzPhotoCollect::of_get_award_piece(int level, int energy) {
    PhotoAwardResult result;
    result.energy = energy;
    std::vector<int> candidates;
    for (const auto& entry : photos) {
        const int begin = entry.second.level_begin;
        // Photos without a start level stay out of the draw. At level 30, start levels 10, 25 and
        // 40 leave two photos and 32 candidates. Pieces already owned stay in the pool, which is
        // how duplicates come about.
        if (begin <= 0 || begin > level) continue;
        for (int piece = 0; piece < kPieceCount; ++piece)
            candidates.push_back(of_pack_photo_id_and_piece_id(entry.first, piece));
    }
    // Returns with photo_id -1, and keeps the remainder below from dividing by zero.
    if (candidates.empty()) return result;
    const int drawn = candidates[static_cast<size_t>(std::rand()) % candidates.size()];
    int photo = 0, piece = 0;
    of_unpack_photo_id_and_piece_id(drawn, photo, piece);
    StructReduzPhotoCollect* record = find(photo);
    if (!record) return result;
    record->pieces.resize(kPieceCount, PIECE_FREE);
    result.photo_id = photo;
    result.piece_id = piece;
    // Read before the next call, which sets a new piece to PIECE_GOT and would make it look like a
    // duplicate.
    result.is_duplicate = record->pieces[static_cast<size_t>(piece)] > PIECE_FREE;
    of_work_after_dispatch_piece(photo, piece, result.is_duplicate, energy);
    return result;
}

// Takes duplicate as given without comparing it to the stored status, so the caller has to derive
// it from that status first. An unknown photo or piece changes nothing and saves nothing.
void ReduzPhotoCollect::of_work_after_dispatch_piece(int photo, int piece, bool duplicate, int energy) {
    StructReduzPhotoCollect* record = find(photo);
    if (!record || !of_is_valid_piece_id(piece)) return;
    record->pieces.resize(kPieceCount, PIECE_FREE);
    if (duplicate) {
        // The energy waits in this counter until of_add_super_piece folds it into super pieces. A
        // duplicate leaves last_photo alone.
        piece_energy_new = add_capped(piece_energy_new, energy);
    } else {
        // Must run before the status is written: kPieceCount free places mean this is the photo's
        // first piece. With three photos unlocked it gets number 4; being locked, it does not
        // count itself.
        if (std::count(record->pieces.begin(), record->pieces.end(), PIECE_FREE) == kPieceCount)
            record->unlock_order = of_get_unlock_photo_count() + 1;
        record->pieces[static_cast<size_t>(piece)] = PIECE_GOT;
        last_photo = photo;
    }
    of_save();
}

// Moves a piece to any of the three states, in either direction. Unlock numbers, the super piece
// count and last_photo stay as they are.
void ReduzPhotoCollect::of_set_piece_status(int photo, int piece, int status) {
    StructReduzPhotoCollect* record = find(photo);
    if (!record || !of_is_valid_piece_id(piece) || status < PIECE_FREE || status > PIECE_OK) {
        report("of_set_piece_status", __LINE__);
        return;
    }
    record->pieces.resize(kPieceCount, PIECE_FREE);
    record->pieces[static_cast<size_t>(piece)] = status;
    of_save();
}

int ReduzPhotoCollect::count_status(int photo, int status, const char* operation, int line) {
    StructReduzPhotoCollect* record = find_or_log(photo, operation, line);
    if (!record) return 0;
    // A record has no pieces between of_load_config and of_load_progress. It counts as wholly free
    // then, where a plain count over the empty list would give 0.
    if (record->pieces.empty() && status == PIECE_FREE) return kPieceCount;
    return static_cast<int>(std::count(record->pieces.begin(), record->pieces.end(), status));
}

// This getter and the next two pass their own name and line, so an error names the question asked
// and not the shared helper.
int ReduzPhotoCollect::of_get_photo_free_piece_count(int photo) {
    return count_status(photo, PIECE_FREE, "of_get_photo_free_piece_count", __LINE__);
}

int ReduzPhotoCollect::of_get_photo_got_piece_count(int photo) {
    return count_status(photo, PIECE_GOT, "of_get_photo_got_piece_count", __LINE__);
}

int ReduzPhotoCollect::of_get_photo_ok_piece_count(int photo) {
    return count_status(photo, PIECE_OK, "of_get_photo_ok_piece_count", __LINE__);
}

// Hands out a copy, so changing it does not change the album; of_set_piece_status does that. An
// unknown photo gives an empty list.
std::vector<int> ReduzPhotoCollect::of_get_pieces(int photo) {
    StructReduzPhotoCollect* record = find_or_log(photo, "of_get_pieces", __LINE__);
    return record ? record->pieces : std::vector<int>();
}

std::vector<int> ReduzPhotoCollect::of_get_photo_free_pieces(int photo) {
    std::vector<int> free;
    StructReduzPhotoCollect* record = find_or_log(photo, "of_get_photo_free_pieces", __LINE__);
    if (!record) return free;
    // The position is the piece id, so the ids come out in ascending order.
    for (size_t i = 0; i < record->pieces.size(); ++i)
        if (record->pieces[i] == PIECE_FREE) free.push_back(static_cast<int>(i));
    return free;
}

int ReduzPhotoCollect::of_get_unlock_photo_count() const {
    return static_cast<int>(std::count_if(photos.begin(), photos.end(),
                                          [](const auto& entry) { return entry.second.unlock_order > 0; }));
}

std::vector<int> ReduzPhotoCollect::of_get_unlocked_photos_order_by_photo_id() const {
    std::vector<int> ids;
    // The map is walked by key, which gives ascending ids without a sort.
    for (const auto& entry : photos)
        if (entry.second.unlock_order > 0) ids.push_back(entry.first);
    return ids;
}

std::vector<int> ReduzPhotoCollect::of_get_unlocked_photos_order_by_unlock_order() const {
    std::vector<int> ids = of_get_unlocked_photos_order_by_photo_id();
    // The ids were just taken from photos, so find cannot return null here. Photos with equal
    // numbers keep the lower id first.
    std::stable_sort(ids.begin(), ids.end(),
                     [this](int a, int b) { return find(a)->unlock_order < find(b)->unlock_order; });
    return ids;
}

// Gives at most two locked photos: the date photo running or next to come, then the next level
// photo. Either may be missing, so the size alone does not tell which kind an entry is.
std::vector<int> ReduzPhotoCollect::of_get_will_unlock_photos_id(int today_mmdd, int max_level) const {
    std::vector<int> coming;
    const std::vector<int> dates = of_get_date_config_order_by_date();
    auto first_date = [&](auto&& fits) {
        for (int id : dates) {
            const StructReduzPhotoCollect* photo = find(id);
            if (photo->unlock_order == 0 && fits(*photo)) return id;
        }
        return -1;
    };
    // A photo running today wins over one that starts later. On 214 a photo of 210..220 fits; on
    // 301 it no longer does, and the second search takes one that starts on 501.
    int date = first_date([today_mmdd](const StructReduzPhotoCollect& p) {
        return p.date_begin <= today_mmdd && today_mmdd <= p.date_end;
    });
    if (date < 0) date = first_date([today_mmdd](const StructReduzPhotoCollect& p) { return p.date_begin >= today_mmdd; });
    // Photo id 0 is valid, which is why "none" is -1 and the test includes 0.
    if (date >= 0) coming.push_back(date);
    for (const auto& entry : of_get_level_config()) {
        const StructReduzPhotoCollect* photo = find(entry.second);
        // Levels come in ascending order, so the first hit is the nearest. With max_level 30 and
        // start levels 10, 25 and 40 it is the photo of 40; one of 25 is passed over even while
        // locked.
        if (photo->unlock_order == 0 && entry.first >= max_level) {
            coming.push_back(entry.second);
            break;
        }
    }
    return coming;
}

std::vector<int> ReduzPhotoCollect::of_get_date_config_order_by_date() const {
    std::map<int, int> by_date;
    // Keyed by start date, so the map does the sorting. Of two photos with one start date the
    // higher id stays, as ids are visited in ascending order.
    for (const auto& entry : photos)
        if (entry.second.date_begin > 0) by_date[entry.second.date_begin] = entry.first;
    std::vector<int> ids;
    for (const auto& entry : by_date) ids.push_back(entry.second);
    return ids;
}

std::map<int, int> ReduzPhotoCollect::of_get_level_config() const {
    std::map<int, int> by_level;
    // Maps start level to photo id. Of photos sharing a level the highest id stays; the draw walks
    // photos itself and still includes both.
    for (const auto& entry : photos)
        if (entry.second.level_begin > 0) by_level[entry.second.level_begin] = entry.first;
    return by_level;
}

int ReduzPhotoCollect::of_get_photo_type_by_photo_id(int photo, int* level, int* date) const {
    const StructReduzPhotoCollect* record = find(photo);
    if (!record) return 0;
    // A missing start level alone makes a date photo. Just the output of the matching kind is
    // written and the other keeps the caller's value.
    if (record->level_begin <= 0) {
        if (date) *date = record->date_begin;
        return 1;
    }
    if (level) *level = record->level_begin;
    return 2;
}

// Folds the new energy into super pieces and a remainder. With 450 new and 170 old energy, 450 /
// 200 gives 2 super pieces, the rest of 50 makes 220 with the old, and that gives a third and
// leaves 20.
void ReduzPhotoCollect::of_add_super_piece() {
    if (piece_energy_new <= 0) return;
    const int64_t n = piece_energy_new;
    const int64_t div = of_get_piece_energy_div();
    piece_energy_new = 0;
    super_piece_count = add_capped(super_piece_count, n / div);
    int64_t old = static_cast<int64_t>(piece_energy_old) + n % div;
    if (old > div - 1) {
        // Divides instead of adding one, because a saved piece_energy_old may itself hold several
        // times the divisor.
        super_piece_count = add_capped(super_piece_count, old / div);
        old %= div;
    }
    piece_energy_old = static_cast<int>(old);
    of_save();
}

// Spends a super piece without placing anything; of_place_super_piece does its own subtraction, so
// calling both would spend two.
void ReduzPhotoCollect::of_use_super_piece() {
    if (super_piece_count <= 0) return;
    super_piece_count -= 1;
    of_save();
}

bool ReduzPhotoCollect::of_place_super_piece(int photo, int piece) {
    StructReduzPhotoCollect* record = find(photo);
    // Only photos reached by a drawn piece show their places.
    if (super_piece_count <= 0 || !record || record->unlock_order <= 0 || !of_is_valid_piece_id(piece)) return false;
    record->pieces.resize(kPieceCount, PIECE_FREE);
    // The reference is taken after the resize, which may move the list's storage.
    int& status = record->pieces[static_cast<size_t>(piece)];
    if (status != PIECE_FREE) return false;
    // Goes straight to placed and skips the tray state. last_photo is left alone.
    status = PIECE_OK;
    super_piece_count -= 1;
    of_save();
    return true;
}

// An unknown photo and a photo without an award both give kDefaultAward, each with an error line,
// so the caller gets an award text either way.
std::string ReduzPhotoCollect::of_get_award_string_after_finish_all_pieces(int photo) {
    StructReduzPhotoCollect* record = find_or_log(photo, "of_get_award_string_after_finish_all_pieces", __LINE__);
    if (!record) return kDefaultAward;
    if (record->award.empty()) {
        report("of_get_award_string_after_finish_all_pieces", __LINE__);
        return kDefaultAward;
    }
    return record->award;
}

std::string ReduzPhotoCollect::text_field(int photo, std::string StructReduzPhotoCollect::*field,
                                          const char* operation, int line) {
    // The member pointer picks the text, so the four getters below share one lookup. An unknown
    // photo gives an empty string after the error line.
    StructReduzPhotoCollect* record = find_or_log(photo, operation, line);
    return record ? record->*field : std::string();
}

std::string ReduzPhotoCollect::of_get_white_baby_texture_path(int photo) {
    return text_field(photo, &StructReduzPhotoCollect::texture_path_default, "of_get_white_baby_texture_path",
                      __LINE__);
}

std::string ReduzPhotoCollect::of_get_black_baby_texture_path(int photo) {
    return text_field(photo, &StructReduzPhotoCollect::texture_path_black, "of_get_black_baby_texture_path",
                      __LINE__);
}

// Returns the text key as the config holds it; no translation happens here.
std::string ReduzPhotoCollect::of_get_multi_language_photo_name(int photo) {
    return text_field(photo, &StructReduzPhotoCollect::name, "of_get_multi_language_photo_name", __LINE__);
}

std::string ReduzPhotoCollect::of_get_multi_language_photo_info(int photo) {
    return text_field(photo, &StructReduzPhotoCollect::info, "of_get_multi_language_photo_info", __LINE__);
}

// The pointer leads into the map. It survives inserts of other photos, but not the clear in
// of_load_config, so it should not be held across a reload.
StructReduzPhotoCollect* ReduzPhotoCollect::find(int photo) {
    auto it = photos.find(photo);
    return it == photos.end() ? nullptr : &it->second;
}

const StructReduzPhotoCollect* ReduzPhotoCollect::find(int photo) const {
    auto it = photos.find(photo);
    return it == photos.end() ? nullptr : &it->second;
}

// For ids a caller is expected to know; plain find suits questions where an absent photo is a
// normal answer.
StructReduzPhotoCollect* ReduzPhotoCollect::find_or_log(int photo, const char* operation, int line) {
    StructReduzPhotoCollect* record = find(photo);
    if (!record) report(operation, line);
    return record;
}
