// Parsing and checking the command line, and the help text.
#include "app/options/options.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/host/folders.h"

namespace {

// Far more than any key script typed or recorded with --record.
constexpr std::size_t KEYS_FILE_LIMIT = std::size_t{16} << 20;

// One walk over the command line and what it has gathered so far. run() takes the arguments in
// order and hands each to option(), which fills `options` or calls fail(); the checks that compare
// options with each other wait until the walk has ended without an error. A Parser serves one
// parse: nothing in it is reset.
struct Parser {
    explicit Parser(const std::vector<std::string>& arguments) : args(arguments) {}

    // A reference, not a copy: the caller's vector has to outlive the Parser.
    const std::vector<std::string>& args;
    // The first argument not yet taken. run() and value() both move it on, so a value is never
    // read as an option: with "--scale 2 --headless", run() takes 0, value() takes 1, and the loop
    // goes on at 2.
    std::size_t next = 0;
    Options options;
    // Empty while all is well; the loop in run() stops as soon as it is not.
    std::string error;
    // Set by --keys and --keys-file alike, which is how the one shuts out the other.
    std::optional<std::string> keysFrom;    // the option that gave the script
    std::optional<std::string> keysFile;    // the file it came from, for --keys-file
    // Names without their values, dashes included: "--scale=2" is kept as "--scale".
    std::set<std::string> given;            // the names of the options given so far
    std::optional<RecordingHeader> header;  // the script's, when it is a recording

    // Spelled as in `given`, where they are looked up. A window option left out of this list would
    // be taken in a headless run without a word.
    static constexpr std::array<const char*, 4> windowOnly = {"--fullscreen", "--speak", "--scale",
                                                              "--shot-dir"};
    // The options refused when they come a second time, since one of the two values would be lost.
    // A flag is not here: given again, it sets the same field to true again.
    static constexpr std::array<const char*, 8> withValue = {"--keys",    "--keys-file", "--clock",
                                                             "--scale",   "--shot-dir",  "--record",
                                                             "--capture", "--transcript"};

    // The result is always false, so a caller can refuse and return in one statement. The first
    // message stays and later ones are dropped, which lets a check call this several times and
    // still report a single line.
    bool fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }

    // The value of an option given as "--name value" or "--name=value".
    std::optional<std::string> value(const std::string& name, const std::optional<std::string>& inline_) {
        // An inline value counts even when it is empty: "--record=" gives an empty string here,
        // and the next argument is left alone.
        if (inline_) return inline_;
        if (next >= args.size()) {
            fail(name + " needs a value (see --help)");
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like: "--record --headless" names a file
        // called "--headless".
        return args[next++];
    }

    // `name` is the option, kept for a later clash; `where` is what a fault in the script is
    // reported under, which for a keys file includes its path.
    bool takeScript(const std::string& name, const std::string& text, const std::string& where) {
        if (keysFrom) return fail(name + ": the keys are already given by " + *keysFrom);
        keysFrom = name;
        // Kept apart from the steps because an empty script is still a script: --keys "" leaves
        // `options.script` empty just as no option would.
        options.scriptGiven = true;
        ParsedScript parsed = parseScript(text);
        if (parsed.error) {
            // The offset counts from the start of `text`, from which a byte-order mark has already
            // been cut, so the columns of a file's first line do not count it.
            auto [line, column] = position(text, parsed.error->offset);
            return fail(where + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                        ": " + parsed.error->message);
        }
        options.script = std::move(parsed.steps);
        header = parsed.header;
        return true;
    }

    // The whole of a keys file. A folder cannot be read, and a file longer than any key
    // script (an endless one such as /dev/zero, say) would take all memory: both are refused.
    // (C's streams, not C++'s: the page's build parses its options here too, and C++'s file
    // streams would be most of its download.)
    bool readKeysFile(const std::string& path, std::string& text) {
        // The pointer closes the file on each way out below. Binary mode keeps the bytes as they
        // are on hosts that would translate line ends.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
        if (!in) return fail("--keys-file: cannot read '" + path + "': " + std::strerror(errno));
        std::array<char, 65536> chunk;
        // A read of 0 bytes ends the loop both at the end of the file and on an error. The limit
        // is tested after each chunk, so `text` outgrows it by 64 KiB at most; a file of exactly
        // 16 MiB still passes.
        while (std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in.get())) {
            text.append(chunk.data(), got);
            if (text.size() > KEYS_FILE_LIMIT)
                return fail("--keys-file: '" + path + "' is longer than a key script can be (16 MiB)");
        }
        // Tells an error from the end of the file. Without it a folder, which Linux lets fopen
        // open for reading, would pass as an empty script.
        if (std::ferror(in.get()))
            return fail("--keys-file: cannot read '" + path + "': " + std::strerror(errno));
        return true;
    }

    static std::pair<int, int> position(const std::string& text, std::size_t offset) {
        int line = 1, column = 1;
        for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
            if (text[i] == '\n') ++line, column = 1;
            else ++column;
        }
        return {line, column};
    }

    // Takes one option, its name already split from any inline value. False means fail() has been
    // called; run() does not look at the result but at `error`.
    bool option(const std::string& name, const std::optional<std::string>& inline_) {
        // A flag refuses any inline value, even an empty one, so "--headless=0" is an error and
        // does not quietly turn the flag on.
        auto flag = [&](bool& field) {
            if (inline_) return fail(name + " takes no value");
            field = true;
            return true;
        };
        if (name == "--headless") return flag(options.headless);
        if (name == "--fullscreen") return flag(options.fullscreen);
        if (name == "--speak") return flag(options.speak);
        if (name == "--help") return flag(options.help);
        if (name == "--version") return flag(options.version);
        if (name == "--keys") {
            auto v = value(name, inline_);
            // When the value is missing, value() has already said so; the script is then not
            // touched.
            return v && takeScript(name, *v, "--keys");
        }
        if (name == "--keys-file") {
            auto v = value(name, inline_);
            if (!v) return false;
            std::string text;
            if (!readKeysFile(*v, text)) return false;
            // Editors on Windows open a UTF-8 file with a byte-order mark.
            if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
            // Set once the file has been read, for refuseOneFileNamedTwice() and for the words of
            // a refused clock.
            keysFile = *v;
            return takeScript(name, text, "--keys-file " + *v);
        }
        if (name == "--clock") {
            auto v = value(name, inline_);
            if (!v) return false;
            options.clock = parseClock(*v);
            if (!options.clock) return fail("--clock: '" + *v + "' is not a time HH:MM:SS.CC");
            return true;
        }
        if (name == "--scale") {
            auto v = value(name, inline_);
            if (!v) return false;
            int n = 0;
            // from_chars takes no leading space or plus sign and stops at the first character that
            // does not fit, so the end has to be checked too: "2x" reads 2 but stops before the x.
            // An empty value or one too large for an int sets `ec`, and "-3" is read whole and
            // fails the range.
            auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            if (ec != std::errc{} || end != v->data() + v->size() || n < 1 || n > 16)
                return fail("--scale: '" + *v + "' is not a whole number from 1 to 16");
            // At least 1 here, so 0 is left to mean that no scale was given.
            options.scale = n;
            return true;
        }
        if (name == "--shot-dir") {
            auto v = value(name, inline_);
            if (!v) return false;
            struct stat st {};
            // stat follows links, so a link to a folder will do. An empty value names nothing and
            // is refused here.
            if (stat(v->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                return fail("--shot-dir: '" + *v + "' is not a folder");
            // Kept as typed; settingsToRemember() makes it absolute if it is to outlast this run.
            options.shotDir = *v;
            return true;
        }
        // The options that name a file the run writes.
        static constexpr std::array<std::pair<std::string_view, std::string Options::*>, 3> OUTPUTS{{
            {"--capture", &Options::capturePath},
            {"--transcript", &Options::transcriptPath},
            {"--record", &Options::recordPath},
        }};
        // Each name is paired with the field it fills, so one body serves all of OUTPUTS. A new
        // output also needs its place in `withValue` and in refuseOneFileNamedTwice().
        for (const auto& [option, path] : OUTPUTS) {
            if (name != option) continue;
            auto v = value(name, inline_);
            if (!v) return false;
            // An empty path in these fields means that no such file was asked for, so "--record="
            // would otherwise be taken and then do nothing.
            if (v->empty()) return fail(name + " needs a file name");
            options.*path = *v;
            return true;
        }
        return fail("unknown option '" + name + "' (see --help)");
    }

    // Options that only a window gives a meaning to are refused without one, instead of
    // being taken and doing nothing.
    void refuseWindowOptionsWhenHeadless() {
        if (!options.headless) return;
        // The order of `windowOnly`, not of the command line, decides which is named: "--headless
        // --scale 2 --fullscreen" reports --fullscreen.
        for (const char* name : windowOnly)
            if (given.contains(name))
                fail(std::string(name) + " needs a window; --headless runs without one");
    }

    // Two outputs in one file would be spliced into each other, and an output in the keys
    // file would write over the script. Shots to one file replace each other, as asked.
    void refuseOneFileNamedTwice() {
        struct Named {
            std::string path;
            std::string words;  // how the command line names it
            bool shot = false;
        };
        // The order of filling decides which name comes first in the message: the keys file, then
        // the outputs, then the script's shots.
        std::vector<Named> files;
        if (keysFile) files.push_back({*keysFile, "--keys-file '" + *keysFile + "'"});
        if (!options.recordPath.empty())
            files.push_back({options.recordPath, "--record '" + options.recordPath + "'"});
        if (!options.capturePath.empty())
            files.push_back({options.capturePath, "--capture '" + options.capturePath + "'"});
        if (!options.transcriptPath.empty())
            files.push_back({options.transcriptPath, "--transcript '" + options.transcriptPath + "'"});
        for (const ScriptStep& step : options.script)
            if (const auto* shot = std::get_if<ShotStep>(&step))
                files.push_back({shot->path, "<shot:" + shot->path + ">", true});
        // Holds pointers into `files`, so nothing may be added to that vector from here on:
        // growing could move its elements.
        std::map<std::string, const Named*> first;  // each file's first name, by its identity
        for (const Named& file : files) {
            // try_emplace leaves an entry that is already there as it is, and `earlier` then
            // points at the first file with this identity. With --record a.txt and a step
            // <shot:a.txt>, the shot finds the recording's entry, which is no shot, and is
            // refused.
            const auto [earlier, fresh] = first.try_emplace(fileIdentity(file.path), &file);
            if (fresh || (file.shot && earlier->second->shot)) continue;
            fail(earlier->second->words + " and " + file.words +
                 " are the same file; give each a file of its own");
            return;
        }
    }

    // A recording is played at the clock it was made at. Another --clock would draw other
    // pictures than its checks hold, so it is refused rather than taken (the header can be
    // deleted to play its keys at any clock).
    void takeRecordedClock() {
        if (!header) return;
        // The clocks are compared in their written form, the same text the message shows.
        const std::string recorded = clockNotation(header->clock);
        if (options.clock && clockNotation(*options.clock) != recorded)
            fail("--clock " + clockNotation(*options.clock) + " is not the clock " + recorded + " that " +
                 (keysFile ? "'" + *keysFile + "'" : *keysFrom) + " was recorded at; leave --clock out");
        // Stored whether or not --clock was given, so the rest of the program sees one clock and
        // need not know about the header.
        options.clock = header->clock;
    }

    // Walks the arguments up to the first error, then makes the checks that need them all. The
    // check for shared files is not among them; parseOptions() adds it.
    void run() {
        while (next < args.size() && error.empty()) {
            const std::string& arg = args[next++];
            // The short form every program answers to.
            if (arg == "-h") {
                // Goes past `given`, which matters to no check: --help is neither a window option
                // nor one with a value.
                option("--help", std::nullopt);
                continue;
            }
            if (!arg.starts_with("--")) {
                fail("unexpected argument '" + arg + "' (see --help)");
                return;
            }
            // The first equals sign splits, and later ones belong to the value: "--keys=a=b" is
            // the option --keys with "a=b".
            std::size_t eq = arg.find('=');
            const std::string name = eq == std::string::npos ? arg : arg.substr(0, eq);
            // Has to be asked before the name is inserted below, or every option with a value
            // would count as given twice.
            if (given.contains(name) &&
                std::find(withValue.begin(), withValue.end(), name) != withValue.end()) {
                fail(name + " is given twice; give it once");
                return;
            }
            given.insert(name);
            if (eq == std::string::npos) option(arg, std::nullopt);
            else option(name, arg.substr(eq + 1));
        }
        // Left until the walk is over because the options come in any order: "--scale 2
        // --headless" is refused just as "--headless --scale 2" is, and --clock may stand before
        // or after the recording it is compared with.
        if (error.empty()) refuseWindowOptionsWhenHeadless();
        if (error.empty()) takeRecordedClock();
    }
};

}  // namespace

// The settings a window run starts with: the remembered ones, with the command line laid over
// them. The two flags can turn a setting on but not off, so a remembered full screen stands when
// --fullscreen is not given.
WindowSettings windowSettingsFor(const Options& options, const WindowSettings& remembered) {
    WindowSettings settings = remembered;
    if (options.fullscreen) settings.fullscreen = true;
    if (options.speak) settings.speech = true;
    if (options.shotDir) settings.shotDir = options.shotDir;
    // A remembered size would compete with the scale, so it is dropped; the remembered position
    // stays.
    if (options.scale > 0) settings.size.reset();
    return settings;
}

// The settings to keep after a window run. They start from the remembered ones, so what is not set
// here carries over: --speak, for one, holds for its own run and does not change the stored
// speech. Full screen is taken as it was at closing, whichever way it was switched on.
WindowSettings settingsToRemember(const WindowSettings& remembered, const Options& options,
                                  const WindowPlace& closed) {
    WindowSettings settings = remembered;
    settings.size = closed.size;
    settings.position = closed.position;
    settings.fullscreen = closed.fullscreen;
    if (options.shotDir) {
        // A relative folder would mean another place when the next run starts from elsewhere.
        const std::string folder = absoluteFolder(*options.shotDir);
        // A folder that cannot be remembered leaves the earlier one in the settings; this run has
        // used its own all the same.
        if (rememberable(folder)) settings.shotDir = folder;
    }
    return settings;
}

// The options may be half filled when there is an error, so a caller looks at `error` first. Files
// are compared last, once the script's steps and the output paths are all known.
ParsedOptions parseOptions(const std::vector<std::string>& args) {
    Parser parser(args);
    parser.run();
    if (parser.error.empty()) parser.refuseOneFileNamedTwice();
    return {std::move(parser.options), std::move(parser.error)};
}

// The same parse without the comparison of files: here two outputs may bear one name.
ParsedOptions parsePageOptions(const std::vector<std::string>& args) {
    Parser parser(args);
    parser.run();
    return {std::move(parser.options), std::move(parser.error)};
}

namespace {

// The lines of the help that differ from host to host: where the settings are kept, and the
// variables of the environment that only one host has.
#ifdef _WIN32
constexpr const char* HOST_SETTINGS_FILE = R"(%APPDATA%\vornham\settings)";
constexpr const char* HOST_ENVIRONMENT = "";
#else
constexpr const char* HOST_SETTINGS_FILE =
    "$XDG_CONFIG_HOME/vornham/settings, else ~/.config/vornham/settings";
// Ends with its own newline, as the lines it follows in the help do, so that it can be left empty
// without a gap in the text.
constexpr const char* HOST_ENVIRONMENT =
    R"(  JOURNAL_STREAM        when it names standard output (a start from a desktop menu, whose
                        output is the session's log), that counts as the screen: a break
                        or a fault shows in the window and waits for a key
)";
#endif

}  // namespace

// The text repeats what the code above decides, such as the range of --scale, the option names and
// the exit statuses, so both have to change together. The first piece is made a std::string
// because two plain literals cannot be joined with +. Inside the raw literals a closing bracket
// followed at once by a double quote would end the text. It closes with a newline because show()
// in main.cpp writes it out as it is.
std::string helpText() {
    return std::string(R"(Usage: vornham [OPTION]...
Walk the room of a small demo game from the days of the 16-colour screen.

Options:
  --headless            no window; the screen lives only in memory
  --keys SCRIPT         keys to press, in the key notation below; the script is the
                        game's only input: a redirected standard input is not read
  --keys-file FILE      the same, read from FILE (a UTF-8 byte-order mark at its start is
                        skipped)
  --clock HH:MM:SS.CC   the time of day the clock reads; it stands still
  --fullscreen          start in full screen (Alt+Enter switches); window only
  --speak               say what each screen shows aloud, through the system's speech
                        service (F2 switches; without a service, one line says so);
                        window only
  --scale N             open the window at N x (640 x 480), N from 1 to 16; window only
  --shot-dir DIR        where Print Screen and F12 save screenshots (default: .);
                        window only
  --record FILE         write every key the game receives to FILE in the key notation,
                        after a header naming the clock the run started at, with checks
                        of the picture shown; --keys-file FILE plays the session again at
                        that clock (another --clock is refused) and ends with status 1 if
                        a picture is not the one recorded
  --capture FILE        record every picture the run shows, with how long it stood, in
                        FILE as an animated GIF: real time in a window; headless, each key
                        takes 250 ms and each <pause:MS> its MS, so that the same keys and
                        --clock make the same file
  --transcript FILE     write what each screen shows, and each change to it, in words to
                        FILE, a line each after the run's time (as --capture times it), for
                        braille displays, terminals and tests
  --help, -h            show this help and exit
  --version             show the version and exit
Each option is given once; the files of --keys-file, --record, --capture, --transcript
and the script's shots are each a file of its own.

Keys in play: the arrow keys turn and walk, b opens the briefcase (arrows select, Space on
Exit closes it), x ends the game. In a window, Alt+Enter switches full screen and Print
Screen or F12 saves a screenshot, F2 turns speech on and off and F3 says the whole screen
again. A game controller plays too: the D-pad or the left stick
are the arrows, A is Space, B and Start are Enter, Y is b and Back is x.

Key notation: a printable character stands for itself (a space is the Space bar); newlines,
tabs and CR are ignored; names are case-insensitive:
  <lt>                  the < key
  <Enter> <Esc> <Backspace> <Tab> <Space> <Up> <Down> <Left> <Right> <Home> <End>
  <PgUp> <PgDn> <Ins> <Del> <F1> ... <F12>
  <Ctrl+K> <Alt+K> <Shift+K>   K a letter, a digit or one of the names above; a space
                        does for the + (<Ctrl Break>): a page address reads + as a space
  <Ctrl+Break>
  <code:N>              the key with character code N (1-255), as typed with Alt and the keypad
  <scan:N>              a key reported as code 0 plus scan code N (0-255)
  <shot:PATH>           save the screen as it stands now to PATH as an indexed PNG
  <pause:MS>            wait MS milliseconds with nothing pressed
  <describe>            say the whole screen again in the transcript
  <check:HEX>           the screen as it stands now has this check (16 hexadecimal
                        digits, as --record writes them); checks left when the game ends
                        are of its last picture
Each step is taken when the game waits for a key with nothing queued. Headless, the game
ends as x ends it when the script is used up; in a window the keyboard takes over.

Environment:
  VORNHAM_LATENCY=1     in a window, report for every key typed in it, on standard error,
                        the time from its arrival to the picture that answers it
)") + HOST_ENVIRONMENT +
           R"(
Files:
  )" + HOST_SETTINGS_FILE +
           R"(:
    the window's size, place, full screen and shot folder as the last window run left
    them, and "speech = on" when the window is to speak from the start; the options above
    win over it, and a line in it that is not a setting is named and the defaults are used

Exit status:
  0  the game ended: by x, at the end of a redirected standard input, after a fault
     report, or by a break
  1  no window could be opened, or something asked for could not be written: a shot,
     the recording, the capture, the transcript, the help or the version; a capture or
     recording that can no longer be written ends the run at once. A file that could not
     be written is left as it was (or not made at all), never in part. Also a replay whose
     picture failed a check of its script (one line names the first key after which it
     did).
  2  a bad option, script or clock, or a --record, --capture or --transcript file that
     cannot be written; the game did not start
  128+N  a signal numbered N ended the run (129 for HUP, 130 for INT, 131 for QUIT, 143
     for TERM), as closing the window ends it: the capture and the recording are
     finished and kept. SIGPIPE and SIGXFSZ do not end the run; a write they would stop
     fails and is reported.
)";
}
