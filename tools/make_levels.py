#!/usr/bin/env python3
"""Writes the level files of pack "001" from level 31 on, and the pack's level list.

Levels 1 to 30 are written by hand and each shows one feature of the board;
the levels below combine those features on a rising curve: more goals and
fewer spare moves as the pack goes on, the hardest where the game marks a
level hard (39, 49, 55, 59; six colours on 39, 55 and 59), an easier one after
each of them. Level 49 is a little-story level. The treasure streak opens at
level 31 and the little building after level 50.

Run it from anywhere; it rewrites its files under Resources/level/. The build
never runs it: the files it writes are what ships, and are committed.

    python3 tools/make_levels.py          # write the files
    python3 tools/make_levels.py --check  # exit 1 when a shipped file differs

A level is a call of `level(...)`. Grids are given top row first, as the
files hold them, and only as many bottom rows as carry something: the rows
above are filled in. In a symbol grid "." is a random colour and any other
character is the file's own one-letter token ("a" stone, "h" chocolate,
"j" move stone, "w" bottle, "x"/"y" goods, "g"/"m" 2x2 stones, "s"/"r"
cookies, "7" coin, "0".."5" a colour).
"""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVEL_DIR = os.path.join(ROOT, "Resources", "level", "level_001")
LIST_FILE = os.path.join(ROOT, "Resources", "level", "level_config", "levels_001")
HAND_WRITTEN = 30  # levels 1..30 are not written here
BOSS_EVERY = 10


def record(key, value):
    return "[%s]%s[%s]" % (key, value, key)


def block(key, lines):
    return ["[%s]" % key] + list(lines) + ["[%s]" % key]


def pad(bottom, rows, cols, fill):
    """The bottom rows given, with rows of `fill` above them up to `rows`."""
    assert len(bottom) <= rows, bottom
    for line in bottom:
        assert len(line) == cols, (line, cols)
    return [fill * cols] * (rows - len(bottom)) + list(bottom)


def tokens(line):
    return ",".join("*" if ch == "." else ch for ch in line)


def level_text(l):
    rows, cols = l["rows"], l["cols"]
    out = [record("row_count", rows), record("column_count", cols), record("color_count", l["colours"]),
           record("moves_total", l["moves"]), record("time_total", l["time"]), record("need_passed_count", 0)]
    if l["coin"]:
        out.append(record("level_target_type", 1))
    out += [record(key, value) for key, value in l["goals"]]
    out += [record("target_score_star1", 0), record("target_score_star2", 0),
            record("target_score_star3", l["star3"])]
    out += [record("target_%s_auto" % key, 1) for key in l["auto"]]
    if l["radio"]:
        out += block("radio", [record(k, v) for k, v in l["radio"]])
    layers = dict(l["layers"])
    screen = block("map", pad(layers.pop("map", []), rows, cols, "1"))
    if l["symbol"]:
        screen += block("symbol", [tokens(line) for line in pad(l["symbol"], rows, cols, ".")])
    if l["tool"]:
        screen += block("tool", [",".join(line) for line in pad(l["tool"], rows, cols, "0")])
    for key, value in layers.items():
        if isinstance(value, Sparse):
            screen += block(key, value.rows(rows, cols))
        elif value[0] is None:  # a line list
            screen += block(key, value[1])
        else:
            screen += block(key, pad(value[1], rows, cols, value[0]))
    out += block("screen", screen)
    out += block("help", [])
    return "\r\n".join(out) + "\r\n"


LEVELS = []


def level(number, moves=0, time=0, colours=5, star3=10000, rows=9, cols=9, coin=False, goals=(), auto=(),
          radio=(), symbol=(), tool=(), **layers):
    """One level: its budget (moves or seconds), goal records, goals counted
    from the board ("target_<kind>_auto"), generation ratios, the symbol and
    tool grids, and further layers as keyword arguments: a digit or
    character grid (`grid`), a number grid (`sparse`) or a line list (`lines`)."""
    LEVELS.append(dict(number=number, moves=moves, time=time, colours=colours, star3=star3, rows=rows, cols=cols,
                       coin=coin, goals=list(goals), auto=list(auto), radio=list(radio), symbol=list(symbol),
                       tool=list(tool), layers=layers))


def grid(fill, *bottom):
    return (fill, list(bottom))


def lines(*items):
    return (None, list(items))


class Sparse:
    """A number or token grid, "," between cells: `fill` but at the cells
    given as {(row, column): value}, row 0 at the bottom."""

    def __init__(self, fill, cells):
        self.fill, self.cells = fill, cells

    def rows(self, rows, cols):
        for r, c in self.cells:
            assert 0 <= r < rows and 0 <= c < cols, (r, c)
        return [",".join(str(self.cells.get((r, c), self.fill)) for c in range(cols))
                for r in range(rows - 1, -1, -1)]


def sparse(fill, cells):
    return Sparse(fill, cells)


TOOLS_LINES = [("radio_tool_1", 20), ("radio_tool_2", 20), ("bomb_timer_base_number", 30)]

# 31: the treasure streak opens here. Locks over two rows and two colours.
level(31, moves=33, star3=8000,
      goals=[("target_s1", 16), ("target_s3", 16)], auto=["lock"],
      lock=grid("0", "011111110", "000000000", "011111110", "000000000"))

# 32: jelly beside a row of stones.
level(32, moves=30, star3=9000, auto=["stone_0"],
      jelly=grid("0", "111111111", "111111111", "101010101"),
      symbol=[".a.a.a.a."])

# 33: oil along the floor and chocolate in the corners.
level(33, moves=22, star3=9000,
      goals=[("target_s2", 30)], auto=["oil", "chocolate"],
      oil=grid("0", "001111100", "011111110"),
      symbol=["h.......h", "h.......h"])

# 34: bring the goods down through a locked row.
level(34, moves=30, star3=9000,
      goals=[("target_s12", 3), ("target_s13", 1)], auto=["lock"],
      symbol=[".x..y..x.", ".........", "....x....", ".........", ".........", "........."],
      lock=grid("0", "001111100", "000000000", "000000000"))

# 35: specials from the drops, and a colour to clear.
level(35, moves=20, star3=10000,
      goals=[("target_line", 8), ("target_bomb", 4), ("target_s0", 20)],
      radio=[("radio_tool_1", 20), ("radio_tool_2", 20), ("radio_tool_4", 30), ("bomb_timer_base_number", 30)])

# 36: two big stones at the sides, jelly between them.
level(36, moves=32, star3=10000,
      jelly=grid("0", "001111100", "001111100"),
      bigstone=grid("0", "100000020"))

# 37: fireflies and mushrooms on the floor.
level(37, moves=30, star3=10000,
      goals=[("target_s3", 15)], auto=["firefly"],
      firefly=grid("0", "400040004"),
      mushroom=grid("0", "000020000", "020000020"))

# 38: against the clock.
level(38, time=70, star3=12000,
      goals=[("target_s0", 30), ("target_s4", 30)],
      radio=[("radio_tool_4", 30), ("bomb_timer_base_number", 30)])

# 39: hard. Six colours, jelly, locks and double stones.
level(39, moves=38, colours=6, star3=12000, auto=["lock", "stone_0"],
      jelly=grid("0", "011111110", "011111110", "011111110", "011111110"),
      lock=grid("0", "011111110", "000000000", "011111110", "000000000", "000000000"),
      symbol=["b.......b"])

# 40: carpet to spread and move stones to bring down.
level(40, moves=44, star3=12000, auto=["movestone"],
      footcloth=grid("0", "111111111", "000000000", "000000000", "000000000", "111111111"),
      symbol=[".j..j..j.", ".........", ".........", ".........", ".........", ".........",
              ".........", ".........", "........."])

# 41: a coin level: collect what you can before the moves run out.
level(41, moves=26, colours=6, star3=6000, coin=True,
      symbol=[".........", ".7.....7.", ".........", "....7....", ".........", ".7.....7.",
              ".........", ".........", "........."],
      timer=sparse(0, {(5, 2): 30, (5, 6): 30}),
      color2=sparse(-1, {(1, 4): "*", (6, 4): "*"}),
      new_cell_data_step_5=lines("8,1,7,*,*,7", "8,7,*,7,*,*"))

# 42: lotus flowers under a canopy of covers.
level(42, moves=28, star3=11000,
      lotus=grid("0", "200020002"),
      top_covering_type=grid("0", "001121100", "011111110", "000000000", "000000000",
                             "000000000", "000000000"))

# 43: square stones in the corners, coloured stones between them.
level(43, moves=28, star3=11000, auto=["stone_0", "stone_10", "stone_20"],
      symbol=["....b....", "g..aaa..m"],
      stone_0_color=grid("Z", "ZZZZZZZZZ", "ZZZ1Z2ZZZ"))

# 44: hard stones, and two lines crossed.
level(44, moves=22, star3=11000,
      goals=[("target_line_line", 1), ("target_s1", 22)], auto=["hardstone1"],
      radio=[("radio_tool_1", 15), ("radio_tool_2", 15), ("bomb_timer_base_number", 30)],
      hardstone=grid("0", "020020020"),
      tool=["100000000", "200000000"])

# 45: bottles and move stones from the top.
level(45, moves=28, star3=11000,
      goals=[("target_s2", 15)], auto=["bottle", "movestone"],
      symbol=[".........", ".j..j..j.", "..w...w..", "....o....", ".........", ".........",
              ".........", ".........", "........."])

# 46: a gap that the pieces cross through portals, and walls at the floor.
level(46, moves=27, star3=11000,
      goals=[("target_s0", 22), ("target_s4", 22)], auto=["lock"],
      map=["111111111", "111111111", "111111111", "111111111", "000000000", "111111111",
           "111111111", "111111111", "111111111"],
      **{"from": lines(*["3,%d:5,%d" % (c, c) for c in range(9)])},
      bar=lines("0,3,0,4", "0,5,0,4", "1,3,1,4", "1,5,1,4"),
      lock=grid("0", "001111100", "000000000"))

# 47: jelly bears under two rows of jelly, and a locked row above.
level(47, moves=34, star3=12000, auto=["lock"],
      jelly=grid("0", "111111111", "111111111"),
      jelly_bear=grid("-", "b---b----"),
      jelly_bear_auto_move=lines("false"),
      lock=grid("0", "111111111", "000000000", "000000000", "000000000"))

# 48: cookie boxes between a factory and a charger.
level(48, moves=26, star3=12000,
      goals=[("target_cookie_soft", 24), ("target_cookie_hard", 6), ("target_same_line", 1)],
      radio=[("radio_tool_1", 15), ("radio_tool_2", 12), ("bomb_timer_base_number", 30)],
      symbol=[".s.s.s.r."],
      tool=["001000000", "005000000"],
      factory_symbol=grid("Z", "3ZZZZZZZZ"),
      charge_need_color=grid("Z", "ZZZZZZZZ2"),
      charge_tool=grid("0", "000000002"))

# 49: hard, and a little story: three colours to gather.
level(49, moves=22, star3=12000,
      goals=[("target_s1", 26), ("target_s2", 26), ("target_s3", 26)])

# 50: jelly over half the board, chocolate and stones on the floor.
level(50, moves=40, star3=14000, auto=["chocolate", "stone_0"],
      jelly=grid("0", "111111111", "111111111", "011111110", "011101110"),
      symbol=["h.......h", "h...a...i"])

# 51: the little building opens here. Stones that slide and stones that
# stay, on a row of move-oil, with a bomb and a line to start with.
level(51, moves=18, star3=12000,
      goals=[("target_s0", 26)], auto=["move_static_stone", "hard_move_stone"],
      radio=TOOLS_LINES,
      move_static_stone=grid("0", "001000100", "000000000", "000000000", "000000000", "000000000"),
      hard_move_stone=grid("0", "000010000", "000000000"),
      moveoil=grid("0", "011111110", "000000000", "000000000"),
      tool=["410000000"])

# 52: a diamond of a board with jelly at its heart.
DIAMOND = ["000111000", "001111100", "011111110", "111111111", "111111111", "111111111",
           "011111110", "001111100", "000111000"]
level(52, moves=20, star3=12000,
      goals=[("target_s4", 20)],
      map=DIAMOND,
      new=lines("5,0", "6,1", "7,2", "8,3", "8,4", "8,5", "7,6", "6,7", "5,8"),
      map_top_half=grid("0", "000111000"),
      jelly=grid("0", "000010000", "000111000", "001111100", "011111110", "001111100",
                 "000111000", "000000000"))

# 53: against the clock, with specials to make.
level(53, time=65, star3=14000,
      goals=[("target_bomb", 5), ("target_line", 8), ("target_s2", 20)],
      radio=[("radio_tool_1", 20), ("radio_tool_2", 20), ("radio_tool_4", 25), ("bomb_timer_base_number", 30)])

# 54: fireflies and lotus flowers side by side.
level(54, moves=34, star3=13000, auto=["firefly"],
      firefly=grid("0", "500000005"),
      lotus=grid("0", "002020200"),
      mushroom=grid("0", "000010000", "000000000"))

# 55: hard. A great stone at the floor and a locked row, six colours.
level(55, moves=34, colours=6, star3=14000,
      goals=[("target_s0", 15)], auto=["lock"],
      bigstone=grid("0", "000500000"),
      lock=grid("0", "111111111", "000000000", "000000000", "000000000", "000000000"))

# 56: goods through the gap.
level(56, moves=27, star3=13000,
      goals=[("target_s12", 2), ("target_s13", 1), ("target_s3", 18)],
      map=["111111111", "111111111", "111111111", "111111111", "000000000", "111111111",
           "111111111", "111111111", "111111111"],
      **{"from": lines(*["3,%d:5,%d" % (c, c) for c in range(9)])},
      symbol=["..x.y.x..", ".........", ".........", ".........", ".........", ".........",
              ".........", ".........", "........."])

# 57: covered corners, stones on the floor and a conveyor through the middle.
level(57, moves=20, star3=13000,
      goals=[("target_s2", 36)], auto=["stone_0"],
      symbol=["...ccc..."],
      covering=lines("0,0,2,3,1,20", "0,6,2,3,3,20"),
      road=lines("4,0,4,1,4,2,4,3,4,4,4,5,4,6,4,7,4,8"))

# 58: square bears under jelly, and oil above them.
level(58, moves=27, star3=14000, auto=["oil"],
      jelly=grid("0", "111111111", "111111111", "111111111"),
      jelly_bear=grid("-", "W-----W--"),
      jelly_bear_auto_move=lines("false"),
      oil=grid("0", "011111110", "000000000", "000000000", "000000000", "000000000"))

# 59: hard. Six colours: jelly, locks and square stones.
level(59, moves=38, colours=6, star3=15000, auto=["lock", "stone_10", "stone_20"],
      jelly=grid("0", "001111100", "001111100", "001111100"),
      lock=grid("0", "111111111", "000000000", "000000000", "000000000"),
      symbol=["g......m."])

# 60: the end of the pack. Jelly, a great firefly and goods to bring down.
level(60, moves=32, star3=16000,
      goals=[("target_s12", 2), ("target_s13", 1)], auto=["firefly"],
      jelly=grid("0", "111101111", "111101111"),
      firefly=grid("0", "000060000"),
      symbol=[".x..y..x.", ".........", ".........", ".........", ".........", ".........",
              ".........", ".........", "........."])


def list_text(count):
    bosses = ",".join(str(n) for n in range(BOSS_EVERY, count + 1, BOSS_EVERY))
    out = [record("level_count", count), record("boss", bosses), "",
           "Levels %d on are written by tools/make_levels.py." % (HAND_WRITTEN + 1),
           "Level files of this pack:"]
    out += ["level/level_001/grade_001_%04d.txt" % n for n in range(1, count + 1)]
    return "\r\n".join(out) + "\r\n"


def outputs():
    numbers = [l["number"] for l in LEVELS]
    assert numbers == list(range(HAND_WRITTEN + 1, HAND_WRITTEN + 1 + len(LEVELS))), numbers
    files = {os.path.join(LEVEL_DIR, "grade_001_%04d.txt" % l["number"]): level_text(l) for l in LEVELS}
    files[LIST_FILE] = list_text(HAND_WRITTEN + len(LEVELS))
    return files


def main(argv):
    check = "--check" in argv[1:]
    stale = []
    for path, text in sorted(outputs().items()):
        old = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                old = f.read().decode("ascii")
        if old == text:
            continue
        stale.append(path)
        if not check:
            with open(path, "wb") as f:
                f.write(text.encode("ascii"))
    for path in stale:
        print(("differs: " if check else "wrote: ") + os.path.relpath(path, ROOT))
    return 1 if check and stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
