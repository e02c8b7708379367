// The command line: every flag read right, every mistake named.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {
// Feeds argument lists to the command-line parser and checks what comes back: the options when a
// line is accepted, the exact message when it is refused. The lists begin with the first real
// argument, not the program's name, so an empty list is a valid line that means plain play. Most
// tests go through Parse, which forwards to ParseCommandLine, and the table of mistakes calls that
// function directly. No state passes between calls, so each result depends on its own list alone.
CommandLineResult Parse(std::vector<std::string> args) { return ParseCommandLine(args); }
}  // namespace

// An empty line must give a complete set of options, with "not given" told apart from any value a
// user can type.
TEST(CommandLine, DefaultsPlayInAWindowAtPortraitSize) {
  CommandLineResult r = Parse({});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.options.command, AppOptions::Command::Play);
  EXPECT_FALSE(r.options.headless);
  EXPECT_EQ(r.options.width, 720);
  EXPECT_EQ(r.options.height, 1280);
  // 0 is a legal count for --frames and a legal index for --level, so absence needs a value
  // outside their range, and -1 is it.
  EXPECT_EQ(r.options.frames, -1);
  // Only the sign is checked: --seconds accepts numbers from 0 up, so a negative duration can only
  // mean that none was given.
  EXPECT_LT(r.options.seconds, 0.0);
  EXPECT_EQ(r.options.level, -1);
  EXPECT_TRUE(r.options.scene.empty());
}

// One long line shows that the flags do not disturb each other, and that a value may follow its
// flag as the next argument or after an equals sign, as in --seed=42. Flags that cannot join that
// line, or whose several values need several parses, are tried alone at the end.
TEST(CommandLine, EveryFlagIsRead) {
  CommandLineResult r =
      Parse({"--headless", "--fixed-dt", "0.02", "--seed=42", "--frames", "300", "--scene", "Game", "--level", "3",
             "--save-dir", "/tmp/s", "--script", "in.txt", "--record", "out.txt", "--screenshot-at", "2.5", "a.png",
             "--screenshot-at", "0", "b.png", "--dump-state", "d.json", "--stats", "--size", "1280x720", "--verbose", "--audio-out", "mix.wav", "--safe-area", "132,0,120,34"});
  ASSERT_TRUE(r.ok) << r.error;
  const AppOptions& o = r.options;
  EXPECT_TRUE(o.headless);
  // 0.02 has no exact binary form, so this comparison allows for float rounding; 2.5 and 1.5 are
  // exact and can be compared with plain equality.
  EXPECT_FLOAT_EQ(o.fixedDt, 0.02f);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.frames, 300);
  EXPECT_EQ(o.scene, "Game");
  EXPECT_EQ(o.level, 3);
  EXPECT_EQ(o.saveDir, "/tmp/s");
  EXPECT_EQ(o.script, "in.txt");
  EXPECT_EQ(o.record, "out.txt");
  // --screenshot-at takes two arguments, a time and a file, and may be repeated; the shots keep
  // the order given. The count is asserted because the lines below index into the list and would
  // read past its end if a shot were lost.
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[0].time, 2.5);
  EXPECT_EQ(o.screenshots[0].path, "a.png");
  EXPECT_EQ(o.screenshots[1].path, "b.png");
  EXPECT_EQ(o.dumpState, "d.json");
  EXPECT_EQ(o.audioOut, "mix.wav");
  // The insets come as left, top, right, bottom. The four numbers all differ, so any two swapped
  // sides would show. They also fit the 1280x720 view asked for on the same line: 132 + 120 = 252
  // across and 0 + 34 = 34 down.
  EXPECT_EQ(o.safeLeft, 132);
  EXPECT_EQ(o.safeTop, 0);
  EXPECT_EQ(o.safeRight, 120);
  EXPECT_EQ(o.safeBottom, 34);
  EXPECT_TRUE(o.stats);
  // The size is the default 720x1280 turned round, so neither check can pass on a value left at
  // its default.
  EXPECT_EQ(o.width, 1280);
  EXPECT_EQ(o.height, 720);
  EXPECT_TRUE(o.verbose);

  // Parsed alone because --seconds is refused together with --frames, which the long line uses.
  EXPECT_EQ(Parse({"--seconds", "1.5"}).options.seconds, 1.5);
  // Three states: -1 when the flag is absent, 1 for on, 0 for off.
  EXPECT_EQ(Parse({}).options.colorSymbols, -1) << "the stored setting stands";
  EXPECT_EQ(Parse({"--color-symbols", "on"}).options.colorSymbols, 1);
  EXPECT_EQ(Parse({"--color-symbols=off"}).options.colorSymbols, 0);
  // Help wins even with an unknown option after it, which would be refused on a line without
  // --help.
  EXPECT_EQ(Parse({"--help", "--bogus"}).options.command, AppOptions::Command::Help);
  EXPECT_EQ(Parse({"-h"}).options.command, AppOptions::Command::Help);
}

// The sheet is accepted here because the command word comes with it; the same flag alone is
// refused in MistakesAreNamed.
TEST(CommandLine, LayoutCheckTakesASheet) {
  CommandLineResult r = Parse({"layout-check", "--sheet", "docs/sheet.png"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.options.command, AppOptions::Command::LayoutCheck);
  EXPECT_EQ(r.options.sheet, "docs/sheet.png");
}

// Both validate and bake-nav take at most one folder and store it in the same field, validateDir,
// so the command must be read to know what the folder is for.
TEST(CommandLine, ValidateTakesAnOptionalFolder) {
  CommandLineResult a = Parse({"validate"});
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.options.command, AppOptions::Command::Validate);
  EXPECT_TRUE(a.options.validateDir.empty());
  // A flag after the folder is still read as a flag, not counted as a second folder.
  CommandLineResult b = Parse({"validate", "tests/fixtures", "--verbose"});
  ASSERT_TRUE(b.ok) << b.error;
  EXPECT_EQ(b.options.validateDir, "tests/fixtures");
  EXPECT_FALSE(Parse({"validate", "a", "b"}).ok);
  CommandLineResult c = Parse({"bake-nav", "tests/fixtures"});
  ASSERT_TRUE(c.ok) << c.error;
  EXPECT_EQ(c.options.command, AppOptions::Command::BakeNav);
  EXPECT_EQ(c.options.validateDir, "tests/fixtures");
  EXPECT_FALSE(Parse({"bake-nav", "a", "b"}).ok);
}

TEST(CommandLine, TheBotFlags) {
  CommandLineResult plain = Parse({"--bot"});
  ASSERT_TRUE(plain.ok) << plain.error;
  EXPECT_TRUE(plain.options.bot);
  // 0 stands for no count given. It cannot be mistaken for a request, since --bot-levels 0 is
  // refused.
  EXPECT_EQ(plain.options.botLevels, 0);
  CommandLineResult levels = Parse({"--bot-levels", "5"});  // implies --bot
  ASSERT_TRUE(levels.ok) << levels.error;
  EXPECT_TRUE(levels.options.bot);
  EXPECT_EQ(levels.options.botLevels, 5);
  EXPECT_FALSE(levels.options.botIdle);
  CommandLineResult idle = Parse({"--bot-idle"});  // implies --bot
  ASSERT_TRUE(idle.ok) << idle.error;
  EXPECT_TRUE(idle.options.bot);
  EXPECT_TRUE(idle.options.botIdle);
  EXPECT_FALSE(Parse({}).options.bot);
  EXPECT_EQ(Parse({"--bot"}).options.botSkill, "perfect");
  CommandLineResult skill = Parse({"--bot-skill=novice"});  // implies --bot
  ASSERT_TRUE(skill.ok) << skill.error;
  EXPECT_TRUE(skill.options.bot);
  EXPECT_EQ(skill.options.botSkill, "novice");
}

// Rows cover missing values, text that is no number, values out of range and flags that clash. In
// the size row '0x10', the text reads as width 0, height 10, and 0 is below the least of 1. In the
// last safe-area row, 400 + 400 = 800 pixels of inset exceed the default width of 720.
TEST(CommandLine, MistakesAreNamed) {
  struct Case {
    std::vector<std::string> args;
    // The whole message, program name included, so a change of wording or of a limit in the parser
    // has to be made here too.
    const char* error;
  } cases[] = {
      {{"--bogus"}, "chromashot: unknown option '--bogus'"},
      {{"-x"}, "chromashot: unknown option '-x'"},
      {{"play"}, "chromashot: unexpected argument 'play'"},
      {{"--fixed-dt"}, "chromashot: --fixed-dt expects a frame time in seconds (e.g. 0.016667)"},
      {{"--fixed-dt", "abc"}, "chromashot: --fixed-dt: expected a frame time in seconds, from 0.0001 to 0.333, got 'abc'"},
      {{"--fixed-dt", "0"}, "chromashot: --fixed-dt: expected a frame time in seconds, from 0.0001 to 0.333, got '0'"},
      {{"--fixed-dt", "0.5"}, "chromashot: --fixed-dt: expected a frame time in seconds, from 0.0001 to 0.333, got '0.5'"},
      {{"--fixed-dt", "1e-30"}, "chromashot: --fixed-dt: expected a frame time in seconds, from 0.0001 to 0.333, got '1e-30'"},
      {{"--fixed-dt", "1e-50"}, "chromashot: --fixed-dt: expected a frame time in seconds, from 0.0001 to 0.333, got '1e-50'"},
      {{"--fixed-dt", "nan"}, "chromashot: --fixed-dt: expected a frame time in seconds, from 0.0001 to 0.333, got 'nan'"},
      {{"--seed", "-1"}, "chromashot: --seed: expected a seed (a whole number >= 0), got '-1'"},
      {{"--seed", "99999999999999999999999"}, "chromashot: --seed: expected a seed (a whole number >= 0), got '99999999999999999999999'"},
      {{"--frames", "ten"}, "chromashot: --frames: expected a number of frames (a whole number >= 0), got 'ten'"},
      {{"--frames", "1.5"}, "chromashot: --frames: expected a number of frames (a whole number >= 0), got '1.5'"},
      {{"--seconds", "-2"}, "chromashot: --seconds: expected a duration in seconds (a number >= 0), got '-2'"},
      {{"--frames", "5", "--seconds", "1"}, "chromashot: --frames and --seconds cannot be used together"},
      {{"--scene", "../etc/passwd"}, "chromashot: --scene: expected a scene name (no path, e.g. Game), got '../etc/passwd'"},
      {{"--level", "-3"}, "chromashot: --level: expected a level index (a whole number >= 0), got '-3'"},
      {{"--bot-levels", "0"}, "chromashot: --bot-levels: expected a number of levels (a whole number >= 1), got '0'"},
      {{"--bot-levels"}, "chromashot: --bot-levels expects a number of levels"},
      {{"--bot=yes"}, "chromashot: --bot takes no value"},
      {{"--bot-skill"}, "chromashot: --bot-skill expects a skill profile (perfect, regular or novice)"},
      {{"--bot-skill", "expert"}, "chromashot: --bot-skill: expected a skill profile (perfect, regular or novice), got 'expert'"},
      {{"--bot-skill", "../novice"}, "chromashot: --bot-skill: expected a skill profile (perfect, regular or novice), got '../novice'"},
      {{"--script"}, "chromashot: --script expects a file"},
      {{"--save-dir="}, "chromashot: --save-dir: expected a directory, got ''"},
      {{"--screenshot-at", "1"}, "chromashot: --screenshot-at expects a time in seconds and a file: --screenshot-at S FILE"},
      {{"--screenshot-at", "soon", "a.png"}, "chromashot: --screenshot-at: expected a time in seconds, from 0 to 86400, got 'soon'"},
      {{"--screenshot-at", "1e9", "a.png"}, "chromashot: --screenshot-at: expected a time in seconds, from 0 to 86400, got '1e9'"},
      {{"--screenshot-at", "1", "--stats"}, "chromashot: --screenshot-at: expected a file after the time, got '--stats'"},
      {{"--size", "720"}, "chromashot: --size: expected a size in pixels, WIDTHxHEIGHT, each 1 to 16384 (e.g. 720x1280), got '720'"},
      {{"--size", "0x10"}, "chromashot: --size: expected a size in pixels, WIDTHxHEIGHT, each 1 to 16384 (e.g. 720x1280), got '0x10'"},
      {{"--size", "99999x10"}, "chromashot: --size: expected a size in pixels, WIDTHxHEIGHT, each 1 to 16384 (e.g. 720x1280), got '99999x10'"},
      {{"--headless=yes"}, "chromashot: --headless takes no value"},
      {{"--script", "s.txt", "--record", "s.txt"}, "chromashot: --record would overwrite the --script file 's.txt'"},
      {{"--audio-out"}, "chromashot: --audio-out expects a file"},
      {{"--color-symbols"}, "chromashot: --color-symbols expects on or off"},
      {{"--color-symbols", "yes"}, "chromashot: --color-symbols: expected on or off, got 'yes'"},
      {{"--script", "s.txt", "--audio-out", "s.txt"}, "chromashot: --audio-out would overwrite the --script file 's.txt'"},
      {{"--safe-area"}, "chromashot: --safe-area expects insets in pixels, LEFT,TOP,RIGHT,BOTTOM (e.g. 0,47,0,34)"},
      {{"--safe-area", "0,47,0"}, "chromashot: --safe-area: expected insets in pixels, LEFT,TOP,RIGHT,BOTTOM, each 0 to 16384 (e.g. 0,47,0,34), got '0,47,0'"},
      {{"--safe-area", "0,47,0,34,5"}, "chromashot: --safe-area: expected insets in pixels, LEFT,TOP,RIGHT,BOTTOM, each 0 to 16384 (e.g. 0,47,0,34), got '0,47,0,34,5'"},
      {{"--safe-area", "0,-4,0,0"}, "chromashot: --safe-area: expected insets in pixels, LEFT,TOP,RIGHT,BOTTOM, each 0 to 16384 (e.g. 0,47,0,34), got '0,-4,0,0'"},
      {{"--safe-area", "a,b,c,d"}, "chromashot: --safe-area: expected insets in pixels, LEFT,TOP,RIGHT,BOTTOM, each 0 to 16384 (e.g. 0,47,0,34), got 'a,b,c,d'"},
      {{"--safe-area", "400,0,400,0"}, "chromashot: --safe-area leaves nothing of the 720x1280 view: the insets must be smaller than the size"},
      {{"--sheet", "s.png"}, "chromashot: --sheet belongs to 'chromashot layout-check'"},
  };
  for (const Case& c : cases) {
    CommandLineResult r = ParseCommandLine(c.args);
    // The first argument labels a failure, so every row needs at least one argument.
    EXPECT_FALSE(r.ok) << c.args[0];
    EXPECT_EQ(r.error, c.error);
  }
}

// Each entry is searched for as plain text, so the help may be reordered or laid out anew, but a
// flag must keep its value's placeholder right after it, as in '--seed N'. The last entry is a
// line of the input script's format, not a flag.
TEST(CommandLine, HelpListsEveryFlag) {
  const std::string help = HelpText();
  for (const char* flag : {"--headless", "--fixed-dt S", "--seed N", "--frames N", "--seconds S", "--scene NAME",
                           "--level N", "--save-dir DIR", "--script FILE", "--record FILE", "--screenshot-at S FILE",
                           "--dump-state FILE", "--audio-out FILE", "--bot-skill NAME", "--stats", "--color-symbols on|off", "--size WxH", "--safe-area L,T,R,B", "--verbose", "--help", "validate [DIR]", "layout-check [--sheet FILE]",
                           "TIME press X Y"})
    EXPECT_NE(help.find(flag), std::string::npos) << flag;
}
