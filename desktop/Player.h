#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/Node.h"
#include "host/DesktopRunner.h"

class DialogPub;
class DialogGoldenTicket;
class DialogPhoto;
class DialogRoomMenu;
class DialogKeyBoxMain;
class LayerGame;
struct PartConfig;

// A player of the whole game, through its screens, from the first scene
// on: it watches the opening story, presses the play button, plays level
// after level from the map and the result panel, builds the next part of
// the home with the task list whenever the cash allows (and where the
// home's tutorial points), enters the next room through the room menu once
// the area on show is finished, places the album's waiting pieces, opens
// the settings once a run, waits for a life when it has none, and answers
// every dialog as a person who never pays would (start, next, continue
// declined, the baby's look confirmed, a full baby task claimed, the pass
// and key boxes, close), entering every race the game offers. In a level it
// makes the board's own hint move with a finger at the cells' screen
// positions whenever the board takes one.
//
// It only reads the game (nodes, the board's hint, the counters it prints)
// and acts through taps, drags and the Back key. act() runs before each
// frame. It writes one line for each thing it does (a level, a part built,
// a room entered, a race entered and ended, a visit of a screen), each once
// the step's saves are written, and with `show_board` the board after every
// move.
class Player {
public:
    struct Options {
        int levels = 5;           // level attempts to play
        bool show_board = false;  // draw the board after every move
        bool colour = false;      // terminal colours in the board
    };

    Player(std::FILE* out, const Options& options);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void act();
    // The levels are played and the scene after the last result is up.
    bool done() const { return done_; }
    // Why the player gave up, or empty.
    const std::string& stuck() const { return stuck_; }
    // The level file the game would not start, as its warning says it
    // ("level file ... is missing or unreadable; ..."), or empty.
    const std::string& bad_level() const { return bad_level_; }
    int levels_played() const { return played_; }
    // The run is over: the screens the player held go, and the lines not
    // said yet are said, once the saves are written.
    void finish();
    int levels_won() const { return won_; }

private:
    // One attempt at a level, as the player saw it.
    struct Attempt {
        plat::RefPtr<plat::Node> layer;  // the level's layer
        int64_t number = 0;
        int64_t moves_used = 0;
        int64_t left = 0;  // moves, or seconds on a timed level
        bool timed = false;
        bool over = false;          // the counts are taken
        int moves = 0;              // hint moves made
        int refused = 0;            // hint moves in a row that the board did not take
        bool board_shown = false;   // since the last move
        std::string last_move;      // the last move made, as words
        int colours = 0;            // the level's colours as it began
        int64_t result_frame = -1;  // when the result panel came
        bool pass_seen = false;     // the pass was opened from the result
        bool tasks_seen = false;    // the baby task board was opened from the result
        bool said = false;          // the level's line is said
        std::pair<int64_t, int64_t> counts{-1, -1};  // moves used and score when last seen
    };

    // The first scene, the map scene and the dialogs (Player.cpp).
    void on_menu();
    void on_map();
    bool answer_dialog();
    bool answer(DialogPub& dialog);
    bool build_next_part(plat::Node& task_list);
    // A line for each race entered and each race that ends (won or lost,
    // with the rank).
    void note_races();
    // The next part of the task list when it is not built and the cash covers it.
    static const PartConfig* affordable_part();
    void note_built_parts();

    // The live events (PlayerEvents.cpp): on the map, the pass when it has
    // something to claim or a season to start, and the key boxes when there
    // are keys, once a visit;
    // their dialogs and the season notice. answer_event is true for an event
    // dialog, with `answered` set when it pressed something.
    bool on_map_events();
    bool answer_event(DialogPub& dialog, bool& answered);
    bool answer_pass(DialogGoldenTicket& pass);
    bool answer_key_boxes(DialogKeyBoxMain& boxes);

    // The home's other screens (PlayerHome.cpp): on the map, the room menu
    // when the area on show is finished, the album when a piece waits, the
    // settings once a run; the baby's look and task board. A line for each
    // room entered.
    bool on_map_home();
    bool answer_home(DialogPub& dialog, bool& answered);
    bool answer_room_menu(DialogRoomMenu& menu);
    bool answer_album(DialogPhoto& album);
    void note_rooms();
    // The area the room menu leads to once the one on show is finished, or empty.
    static std::string next_room();

    // The level scene (PlayerLevel.cpp).
    void on_level(LayerGame& layer);
    bool answer_result(LayerGame& layer);
    void make_move(LayerGame& layer);
    // The counts as the level ends, before the bonus phase spends what is left.
    void note_counts();
    // The level's line, as its result panel has been read; the result
    // answered.
    void say_result(bool won);
    void note_result(bool won);
    // The board under a heading: the move made, the moves or seconds left
    // and the score; `won` for the board of a won level at its result, after
    // the bonus phase.
    void draw_board(bool won = false);

    // A line of what the player did. It is written once what it reports is
    // on the disk: when no save group is open, after the saves handed over
    // are written; until then it waits, with every line and board after it.
    void say(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Text to write after the lines before it, and the lines that wait.
    void put(const std::string& text);
    void speak(bool at_end = false);

    // Frames between two presses, and before a new dialog is answered (0.3 s).
    static constexpr int kThink = 18;
    // A press done: the player waits before the next one.
    void pressed(int frames = kThink);
    // A tutorial tap or a purchase done: the player watches what it sets going.
    void watch();
    void progress();

    std::FILE* out_;
    std::string unsaid_;  // lines and boards that wait for their saves
    bool holding_ = false;  // lines are held for after the level's line
    std::string held_;
    Options options_;
    int64_t frame_ = 0;
    int64_t last_progress_ = 0;
    int wait_ = 0;
    // Screens the player has seen are held, so that a new one made where an
    // old one was freed is never taken for it.
    plat::RefPtr<plat::Scene> scene_;
    // What the player last found in the scene, with the tree version it was
    // found at: the main layer (the level's, or whether it is the map's or
    // the menu's) and the dialog on top. A freed node changes the version.
    uint64_t main_at_ = 0;
    const plat::Scene* main_scene_ = nullptr;
    plat::Node* main_ = nullptr;
    LayerGame* level_ = nullptr;
    bool main_map_ = false;
    bool main_menu_ = false;
    uint64_t top_at_ = 0;
    const plat::Node* top_scene_ = nullptr;
    DialogPub* top_seen_ = nullptr;
    plat::RefPtr<plat::Node> dialog_;  // the dialog on top when last seen
    int64_t dialog_since_ = 0;  // frame it came on top
    Attempt attempt_;
    int played_ = 0;
    int won_ = 0;
    plat::RefPtr<plat::Scene> last_result_scene_;
    bool done_ = false;
    std::string stuck_;
    std::string bad_level_;
    std::string part_to_build_;
    std::set<std::string> built_;
    bool parts_known_ = false;
    bool waiting_for_life_ = false;
    int64_t watch_end_ = 0;       // till then the player on the map watches a part being built
    int64_t last_life_try_ = -1;  // frame of the last try to start without a life
    bool legend_shown_ = false;
    std::map<std::string, int> race_states_;  // race type: state when last seen
    std::array<std::map<std::string, int>::iterator, 6> race_state_at_;  // of each race looked at, in order
    bool pass_seen_ = false;   // the pass was opened on this visit of the map
    bool boxes_seen_ = false;  // the key boxes were
    bool rooms_seen_ = false;  // the room menu was
    bool album_seen_ = false;  // the album was
    bool settings_seen_ = false;  // the settings were, in this run
    bool settings_open_ = false;  // the settings button was pressed: the next dialog is theirs
    std::string room_;  // the area on show when last seen
    int idle_looks_ = 0;
    int award_looks_ = 0;
    bool levels_finished_ = false;  // said: every level of the pack is won
    bool home_finished_ = false;    // said: every part is built  // at a won race's standings
    int placed_ = 0;  // pieces placed in this visit of the album
    std::set<int> photos_tried_;   // photos shown in this visit
    std::set<int> photos_placed_;  // photos that got a piece in it
    int album_left_with_ = -1;    // pieces waiting when a visit placed none
    plat::RefPtr<plat::Node> event_dialog_;  // the event dialog being answered
    int claims_ = 0;
    int pass_drags_ = 0;
    int64_t box_keys_at_open_ = 0;
    int64_t box_keys_seen_ = 0;
    int boxes_idle_ = 0;
};

// A count and its noun in plain words: "1 move", "2 moves".
std::string counted(int64_t n, const std::string& noun);

// Steps the game in frames of 1/60 s as `run` says (its beforeFrame first),
// the player acting before each frame and the host's clock moving with game
// time (one second every 60 frames), until the player is done or stuck;
// returns the frames of game time stepped. The frames of a build in steps
// are stepped too but are no game time: the player and beforeFrame wait,
// the clock stands, and `run.frames` counts only the others.
uint64_t run_player(Player& player, plat::host::DesktopRunner::RunOptions run);
