/*
 * Turns the argument list into an AppOptions or a single error message, and holds the text that
 * --help prints. ParseCommandLine settles the command from the leading word, walks the arguments
 * once from left to right, and then tests the combinations that involve more than one option.
 * Nothing is run or opened here: AppMain looks at `ok` first, exits with status 2 on an error, and
 * otherwise switches on the command. Option names, ranges and defaults are repeated in HelpText,
 * so parser and text have to change together.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

#include "app/BotSkill.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/input/InputScript.h"

namespace {
// The finite test matters to the callers: a NaN would slip through comparisons such as `< 0.0`,
// which are false for it.
bool ParseDouble(const std::string& s, double& v) {
  if (s.empty()) return false;
  return NumberText::Parse(s, v) && std::isfinite(v);
}

// The whole string must be the number: from_chars stops at the first character it cannot use, so
// "12x" leaves the pointer short of the end and is refused. Leading spaces, a plus sign and values
// too large for the type fail as well. `v` may already hold 12 when "12x" returns false, so
// callers must not use it after a failure.
template <class I>
bool ParseInt(const std::string& s, I& v) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The engine never lets a frame last longer than this (a stall is capped), so a fixed
// step above it could not be honoured.
constexpr double kMaxFixedDt = 1.0 / 3.0;
// A frame shorter than this would make a run of any length take billions of frames
// (and below float precision the step reads as zero): 10,000 frames a second is far
// past any display.
constexpr double kMinFixedDt = 1e-4;
// Bounds both the picture size and the safe-area insets, which also keeps the sum of two insets
// (at most 32768) far from overflowing an int.
constexpr int kMaxSize = 16384;
}  // namespace

// When an option is repeated the later value replaces the earlier one, except for --screenshot-at,
// which collects. The first error ends the parse, and the options read up to then stay in the
// result, so they mean nothing unless `ok` is set.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineResult res;
  AppOptions& o = res.options;
  // `res` is captured by reference but returned by value, so a branch can write `return fail(...)`
  // and hand the caller a finished result.
  auto fail = [&](const std::string& message) {
    res.ok = false;
    res.error = "chromashot: " + message;
    return res;
  };

  size_t i = 0;
  // The command word counts only as the first argument. In `--verbose validate` the command stays
  // as it was and the word ends up as an unexpected argument.
  if (!args.empty() && args[0] == "validate") {
    o.command = AppOptions::Command::Validate;
    i = 1;
  } else if (!args.empty() && args[0] == "bake-nav") {
    o.command = AppOptions::Command::BakeNav;
    i = 1;
  } else if (!args.empty() && args[0] == "layout-check") {
    o.command = AppOptions::Command::LayoutCheck;
    i = 1;
  }

  for (; i < args.size(); ++i) {
    std::string flag = args[i];
    std::string inlineValue;
    bool hasInline = false;
    // rfind with position 0 is a prefix test. The split is at the first '=', so `--save-dir=a=b`
    // gives the value "a=b"; a short option such as -h is not split.
    if (flag.rfind("--", 0) == 0) {
      const size_t eq = flag.find('=');
      if (eq != std::string::npos) {
        inlineValue = flag.substr(eq + 1);
        flag = flag.substr(0, eq);
        hasInline = true;
      }
    }
    // The next value of a flag that takes one; `what` says what is expected.
    std::string value;
    // An inline value wins and leaves `i` alone; otherwise the next argument is consumed, even one
    // that starts with dashes. `--frames --stats` therefore takes "--stats" as the value and fails
    // as a number. `--scene=` counts as a value that is present but empty, which is why the
    // branches for names and files test for empty themselves.
    auto take = [&](const char* what) -> bool {
      if (hasInline) {
        value = inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    auto missing = [&](const char* what) { return fail(flag + " expects " + what); };
    // Quotes `value`, so it belongs after a successful take() or an assignment to `value`.
    auto bad = [&](const char* what) { return fail(flag + ": expected " + what + ", got '" + Quoted(value, 60) + "'"); };
    auto noValue = [&]() -> bool { return !hasInline; };

    // Returns at once: later arguments are not read and the checks after the loop are skipped, so
    // help still comes up when the rest of the line is wrong. An error before it on the line is
    // reported instead.
    if (flag == "--help" || flag == "-h") {
      o.command = AppOptions::Command::Help;
      return res;
    } else if (flag == "--headless" || flag == "--stats" || flag == "--verbose" || flag == "--bot" ||
               flag == "--bot-idle" || flag == "--draw-every-frame") {
      // Refuses `--stats=off`, which would otherwise switch the overlay on.
      if (!noValue()) return fail(flag + " takes no value");
      if (flag == "--bot") o.bot = true;
      // An idle bot is still a bot, so both fields are set and --bot need not be given as well.
      if (flag == "--bot-idle") o.bot = o.botIdle = true;
      if (flag == "--headless") o.headless = true;
      if (flag == "--stats") o.stats = true;
      if (flag == "--draw-every-frame") o.drawEveryFrame = true;
      if (flag == "--verbose") o.verbose = true;
    } else if (flag == "--color-symbols") {
      if (!take("on|off")) return missing("on or off");
      if (value == "on") o.colorSymbols = 1;
      else if (value == "off") o.colorSymbols = 0;
      else return bad("on or off");
    } else if (flag == "--fixed-dt") {
      if (!take("S")) return missing("a frame time in seconds (e.g. 0.016667)");
      double v;
      // The range is tested on the double, before it narrows to float. 0.333 passes because the
      // limit is a full third, while 0.334 is refused.
      if (!ParseDouble(value, v) || v < kMinFixedDt || v > kMaxFixedDt)
        return bad("a frame time in seconds, from 0.0001 to 0.333");
      o.fixedDt = float(v);
    } else if (flag == "--seed") {
      if (!take("N")) return missing("a seed (a whole number >= 0)");
      if (!ParseInt(value, o.seed)) return bad("a seed (a whole number >= 0)");
    } else if (flag == "--frames") {
      if (!take("N")) return missing("a number of frames");
      // ParseInt accepts a minus sign for a signed type, so "-5" parses and needs the second test.
      // 0 is allowed.
      if (!ParseInt(value, o.frames) || o.frames < 0) return bad("a number of frames (a whole number >= 0)");
    } else if (flag == "--seconds") {
      if (!take("S")) return missing("a duration in seconds");
      if (!ParseDouble(value, o.seconds) || o.seconds < 0.0) return bad("a duration in seconds (a number >= 0)");
    } else if (flag == "--scene") {
      if (!take("NAME")) return missing("a scene name");
      // The name becomes part of a file path under scenes/, so separators and a leading dot are
      // refused: "Game" passes, "scenes/Game" and ".." do not. The empty test comes first, ahead
      // of the look at the first character.
      if (value.empty() || value.find('/') != std::string::npos || value.find('\\') != std::string::npos ||
          value[0] == '.')
        return bad("a scene name (no path, e.g. Game)");
      o.scene = value;
    } else if (flag == "--level") {
      if (!take("N")) return missing("a level index");
      if (!ParseInt(value, o.level) || o.level < 0) return bad("a level index (a whole number >= 0)");
    } else if (flag == "--bot-levels") {
      if (!take("N")) return missing("a number of levels");
      // Unlike a level index, a count of 0 is refused. Giving a count also switches the bot on, as
      // naming a skill does below.
      if (!ParseInt(value, o.botLevels) || o.botLevels < 1) return bad("a number of levels (a whole number >= 1)");
      o.bot = true;
    } else if (flag == "--bot-skill") {
      if (!take("NAME")) return missing("a skill profile (perfect, regular or novice)");
      const std::vector<std::string>& names = BotSkill::Names();
      // Checked against the same list BotSkill::Load uses, so a wrong name is caught here, before
      // the engine is created.
      if (std::find(names.begin(), names.end(), value) == names.end())
        return bad("a skill profile (perfect, regular or novice)");
      o.botSkill = value;
      o.bot = true;
    } else if (flag == "--save-dir" || flag == "--script" || flag == "--record" || flag == "--dump-state" ||
               flag == "--audio-out") {
      if (!take("PATH")) return missing(flag == "--save-dir" ? "a directory" : "a file");
      if (value.empty()) return bad(flag == "--save-dir" ? "a directory" : "a file name");
      // Chooses the field the path goes to. The last arm stands for --dump-state, so an option
      // added to the condition above needs an arm of its own here or its path would land in
      // dumpState.
      std::string& dest = flag == "--save-dir"     ? o.saveDir
                          : flag == "--script"     ? o.script
                          : flag == "--record"     ? o.record
                          : flag == "--audio-out"  ? o.audioOut
                                                   : o.dumpState;
      dest = value;
    } else if (flag == "--screenshot-at") {
      // The usual take() handles one value, so this option counts its two arguments itself and has
      // no '=' form.
      if (hasInline) return fail("--screenshot-at takes two values: --screenshot-at S FILE");
      if (i + 2 >= args.size()) return fail("--screenshot-at expects a time in seconds and a file: --screenshot-at S FILE");
      // Stored in `value` rather than read straight into the request, so that bad() can quote it.
      value = args[++i];
      ScreenshotRequest r;
      // A screenshot keeps a headless run going until its time: bounded like a script's.
      if (!ParseDouble(value, r.time) || r.time < 0.0 || r.time > kMaxScriptTime)
        return bad("a time in seconds, from 0 to 86400");
      r.path = args[++i];
      // Catches a forgotten file name: in `--screenshot-at 2 --stats` the next option would
      // otherwise become the file.
      if (r.path.empty() || r.path.rfind("--", 0) == 0)
        return fail("--screenshot-at: expected a file after the time, got '" + r.path + "'");
      // Appends, so repeating the option asks for several pictures in one run.
      o.screenshots.push_back(r);
    } else if (flag == "--size") {
      if (!take("WxH")) return missing("a size in pixels, WIDTHxHEIGHT (e.g. 720x1280)");
      const size_t x = value.find('x');
      int w = 0, h = 0;
      // The missing 'x' is ruled out first, because the substr calls need a real position.
      // "720x1280" splits into 720 and 1280; in "720x1280x2" the second part is "1280x2", which
      // ParseInt refuses. The numbers go to locals, so a bad size leaves the options as they were.
      if (x == std::string::npos || !ParseInt(value.substr(0, x), w) || !ParseInt(value.substr(x + 1), h) || w < 1 ||
          h < 1 || w > kMaxSize || h > kMaxSize)
        return bad("a size in pixels, WIDTHxHEIGHT, each 1 to 16384 (e.g. 720x1280)");
      o.width = w;
      o.height = h;
    } else if (flag == "--safe-area") {
      if (!take("L,T,R,B")) return missing("insets in pixels, LEFT,TOP,RIGHT,BOTTOM (e.g. 0,47,0,34)");
      int v[4] = {0, 0, 0, 0};
      size_t start = 0;
      bool good = true;
      for (int k = 0; k < 4 && good; ++k) {
        const size_t comma = value.find(',', start);
        const bool last = k == 3;
        // Exactly four numbers are wanted: the first three must be followed by a comma and the
        // fourth must not. "1,2,3" fails at k = 2, where no comma is found, and "1,2,3,4,5" fails
        // at k = 3, where one is. In "1,2,3," the last part is empty and ParseInt refuses it.
        if (last != (comma == std::string::npos)) good = false;
        const std::string part = value.substr(start, last ? std::string::npos : comma - start);
        good = good && ParseInt(part, v[k]) && v[k] >= 0 && v[k] <= kMaxSize;
        // When no comma was found this wraps to 0, which does no harm: the loop ends there, either
        // on the fourth number or because `good` is false.
        start = comma + 1;
      }
      if (!good) return bad("insets in pixels, LEFT,TOP,RIGHT,BOTTOM, each 0 to 16384 (e.g. 0,47,0,34)");
      o.safeLeft = v[0], o.safeTop = v[1], o.safeRight = v[2], o.safeBottom = v[3];
    } else if (flag == "--sheet") {
      // The command was settled before the loop, so this test works wherever the option stands
      // after the command word.
      if (o.command != AppOptions::Command::LayoutCheck) return fail("--sheet belongs to 'chromashot layout-check'");
      if (!take("FILE")) return missing("a PNG file for the contact sheet");
      if (value.empty()) return bad("a file name");
      o.sheet = value;
    } else if (flag.rfind("-", 0) == 0) {
      // Comes before the folder branch so that a mistyped option after `validate` is reported and
      // not taken for a folder. A folder whose name begins with a dash can be given as ./-name.
      return fail("unknown option '" + Quoted(flag, 60) + "'");
    } else if ((o.command == AppOptions::Command::Validate || o.command == AppOptions::Command::BakeNav) &&
               o.validateDir.empty()) {
      // Both validate and bake-nav keep their folder in this field. Once it is filled, a second
      // name falls through to the error below.
      o.validateDir = flag;
    } else {
      return fail("unexpected argument '" + Quoted(flag, 60) + "'");
    }
  }

  // Combinations are tested after the loop, so the order of the options does not matter. Since 0
  // is a legal value for both, the tests use >= 0 and `--frames 0 --seconds 5` is refused too.
  if (o.frames >= 0 && o.seconds >= 0.0) return fail("--frames and --seconds cannot be used together");
  // Has to wait for the final size, as --size may follow --safe-area. Equality is refused as well:
  // on a view 720 wide, insets of 400 and 320 leave nothing, while 400 and 319 leave one column.
  if (o.safeLeft + o.safeRight >= o.width || o.safeTop + o.safeBottom >= o.height)
    return fail("--safe-area leaves nothing of the " + std::to_string(o.width) + "x" + std::to_string(o.height) +
                " view: the insets must be smaller than the size");
  // Recording into the file being played would destroy the script.
  if (!o.script.empty() && o.script == o.record) return fail("--record would overwrite the --script file '" + o.script + "'");
  // Testing for an empty script first matters: with neither option given both strings are empty
  // and would compare equal.
  if (!o.script.empty() && o.script == o.audioOut)
    return fail("--audio-out would overwrite the --script file '" + o.script + "'");
  return res;
}

// A raw string, printed exactly as it stands, line breaks and indentation included. It opens on
// the same line as the delimiter so that the output does not begin with a blank line, and the text
// must not contain a closing parenthesis directly followed by a double quote, which would end it.
// The limits in it are typed by hand: 0.0001 and 0.333, for example, mirror kMinFixedDt and
// kMaxFixedDt and do not follow them when they change.
std::string HelpText() {
  return R"(Usage: chromashot [options]
       chromashot validate [DIR]
       chromashot bake-nav [DIR]
       chromashot layout-check [--sheet FILE]

Plays Chromashot in a window (720x1280, portrait). Press and drag to aim, release to
fire. Escape pauses the game (its pause screen quits), closing the window quits; F3 shows or hides the statistics.

Options:
  --headless            run without a window (audio on the dummy driver); frames
                        last 1/60 s unless --fixed-dt says otherwise
  --fixed-dt S          every frame lasts exactly S seconds (0.0001 to 0.333), so a run
                        repeats exactly from the same inputs and seed
  --seed N              seed of the game's random numbers (default 0)
  --frames N            stop after N frames
  --seconds S           stop after S seconds of unscaled time
                        (headless default: 10 s, longer if the script or a
                        screenshot needs it)
  --scene NAME          start in this scene (default: Loader, which opens Game)
  --level N             play level N (counting from 0) without changing saved progress
  --save-dir DIR        keep progress, settings and the analytics log in DIR
                        (default: $XDG_DATA_HOME/chromashot or ~/.local/share/chromashot)
  --script FILE         play timed pointer input from FILE, one event a line:
                          TIME press X Y | TIME move X Y | TIME release
                          | TIME key NAME (escape, space, f1, a, 0, ...)
                        TIME in seconds of unscaled time, X Y in pixels from the
                        bottom-left corner; '#' starts a comment line
  --record FILE         write the pointer input of this run to FILE, in that format
  --screenshot-at S FILE
                        write a PNG of the frame at S seconds (repeatable; headless
                        runs render offscreen)
  --dump-state FILE     write the game's state as JSON to FILE at exit
  --audio-out FILE      write what the player hears to FILE (16-bit mono WAV,
                        44.1 kHz) in game time: the same file from the same seed
                        and --fixed-dt, headless or in a window
  --bot                 the playtest bot plays with pointer input (prints a line
                        per level: index, outcome, shots, misses, game seconds)
  --bot-levels N        the bot plays N levels in a row, then the run ends
  --bot-skill NAME      how well the bot plays: perfect (the default: instant and
                        exact), regular or novice (a person's reaction, aim spread,
                        thumb speed and mistakes, from assets/botskills/NAME.json);
                        a lost level's line ends with its cause
  --bot-idle            the bot only starts each level and never fires; its line
                        adds the game time from the first touch to the outcome
                        (how long a player has before the enemies arrive)
  --stats               show the statistics overlay (frame time, draw calls, bodies,
                        agents) and print a frame report at exit: simulation and
                        drawn-frame times (p50, p99, max), draw calls, triangles and
                        overdraw a drawn frame, peak bodies, voxels and memory
  --draw-every-frame    headless, draw every frame offscreen (by default a headless
                        run draws only the frames it captures), so --stats measures
                        the drawing without writing pictures
  --color-symbols on|off
                        mark every colour with its own symbol (on body parts, the
                        missile, the crosshair, the HUD), or not; stored with the
                        settings, as the pause screen's switch does
  --size WxH            window or offscreen size in pixels (default 720x1280)
  --safe-area L,T,R,B   keep buttons and text this many pixels from the left, top,
                        right and bottom edges, as a notch or a system bar would
                        (default 0,0,0,0; the browser gives its own)
  --verbose             log more
  --help                show this text

Commands:
  validate [DIR]        check every data file under DIR (default: the assets folder)
                        and list the problems; exits 1 when there are any
  bake-nav [DIR]        build the navigation mesh of every level of the game config
                        ahead, into DIR/navmesh/baked (default: the assets folder),
                        and remove the baked meshes no level uses (validate tells
                        when a level's ground, obstacles or agent settings changed)
  layout-check [--sheet FILE]
                        open every screen at every screen shape of the check
                        (phones, a tablet, landscape, desktop windows) and check
                        that buttons and text stay inside the safe area, do not
                        overlap, are big enough for a thumb and read against what
                        is behind them; exits 1 naming screen, shape, element and
                        rule; --sheet writes one PNG of every screen at every shape

Exit status: 0 on a normal end or quit, 1 when the run failed (a screenshot, the
state dump or the audio file could not be written, validation found problems), 2
for a bad command line or script file.
)";
}
