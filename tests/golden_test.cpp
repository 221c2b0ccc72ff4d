// The game's own pictures against the indexed PNGs kept in tests/golden/, compared as what they
// show (size, palette and every pixel) and not as bytes, so that only a change to a picture
// fails here and a change of the encoder or of zlib does not (the PNG tests hold the encoder's
// bytes): the corridor at every heading from two cells, and the briefcase at every selection.
// A change to anything the game draws shows in review as a changed picture.
//
// The pictures are shots of the real binary, run headless under a key script with the clock
// standing at 12:34:56.78. The briefcase's pictures are drawn from the clock, and this reading
// reaches every part of the seed that counts (the hundredths included), so a fault in the
// clock or the reseeding changes them where midnight, which seeds with zero, would not.
//
// After a deliberate change to a picture (a new font, a changed drawing), write afresh those
// that changed, look at them and commit them with the change:
//     tools/update_golden.sh
// which is the same as
//     VORNHAM_UPDATE_GOLDEN=1 build/tests/vornham_tests --gtest_filter="$FILTER"
// with FILTER 'GoldenPictures/*:Png.ACommittedPictureEncodesToTheSameBytes'. A picture whose
// pixels and palette did not change is left as it is; the one the PNG tests encode again is
// written as the encoder now writes it.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "case_name.h"
#include "golden_files.h"
#include "png_reader.h"
#include "program_runner.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* CLOCK = "12:34:56.78";

struct GoldenCase {
    std::string name;
    std::string file;  // in tests/golden/
    std::string keys;  // the script up to the shot
};

std::string repeated(const std::string& key, int times) {
    std::string keys;
    for (int i = 0; i < times; ++i) keys += key;
    return keys;
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The turns from one heading to another the shorter way round: left turns raise the heading,
// right turns lower it, both wrapping between 20 and 1.
std::string turns(int from, int to) {
    const int left = (to - from + 20) % 20;
    return left <= 10 ? repeated("<Left>", left) : repeated("<Right>", 20 - left);
}

// Every heading, seen from the start cell and from a cell off the middle. In the start cell
// the wall ahead is 10 cells away whichever way the player faces, so only the corner's place
// tells the headings apart. In cell (6, 12), walked to along both axes, the four groups of
// headings see walls 8, 14, 12 and 6 cells away, so that the picture of every heading shows
// which group it belongs to.
std::vector<GoldenCase> corridorCases() {
    struct Cell {
        const char* name;
        const char* file;
        const char* walk;  // the keys from the start cell to this one
        int heading;       // faced at the end of the walk
    };
    const Cell CELLS[] = {
        {"CorridorStart", "corridor-start", "", 1},
        {"CorridorAt6And12", "corridor-6-12",
         "<Left><Left><Left><Left><Left><Up><Up><Left><Left><Left><Left><Left><Up>", 11},
    };
    std::vector<GoldenCase> cases;
    for (const Cell& cell : CELLS)
        for (int heading = 1; heading <= 20; ++heading)
            cases.push_back({cell.name + std::string("Heading") + twoDigits(heading),
                             cell.file + std::string("-heading-") + twoDigits(heading) + ".png",
                             "<Enter>" + std::string(cell.walk) + turns(cell.heading, heading)});
    return cases;
}

// Every selection of the briefcase, opened once and walked to the right from Coke, so that
// each picture is drawn after those of the items before it, as a player would see them.
std::vector<GoldenCase> briefcaseCases() {
    const char* const ITEMS[] = {"Coke",   "Heroin", "Speed",   "Pot", "Acid",
                                 "Smokes", "Ammo",   "Weapons", "Exit"};
    std::vector<GoldenCase> cases;
    for (int selection = 1; selection <= 9; ++selection) {
        std::string item = ITEMS[selection - 1];
        std::string lower = item;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        cases.push_back({"Briefcase" + std::to_string(selection) + item,
                         "briefcase-" + std::to_string(selection) + "-" + lower + ".png",
                         "<Enter>b" + repeated("<Right>", selection - 1)});
    }
    return cases;
}

std::vector<GoldenCase> allCases() {
    std::vector<GoldenCase> cases = corridorCases();
    for (GoldenCase& c : briefcaseCases()) cases.push_back(std::move(c));
    return cases;
}

// What differs between two images, for the failure message; empty when nothing does.
std::string differenceOf(const IndexedImage& expected, const IndexedImage& actual) {
    if (expected.width != actual.width || expected.height != actual.height)
        return "the size is " + std::to_string(actual.width) + " x " + std::to_string(actual.height) +
               " for " + std::to_string(expected.width) + " x " + std::to_string(expected.height);
    std::string difference;
    if (expected.palette != actual.palette) difference = "the palette differs";
    std::size_t wrong = 0, first = 0;
    for (std::size_t i = expected.pixels.size(); i-- > 0;)
        if (expected.pixels[i] != actual.pixels[i]) ++wrong, first = i;
    if (wrong > 0) {
        if (!difference.empty()) difference += ", ";
        difference += std::to_string(wrong) + (wrong == 1 ? " pixel differs" : " pixels differ") +
                      ", the first at (" + std::to_string(first % static_cast<std::size_t>(expected.width)) +
                      ", " + std::to_string(first / static_cast<std::size_t>(expected.width)) + ")";
    }
    return difference;
}

class GoldenPicture : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenPicture, IsTheCommittedOne) {
    const GoldenCase& c = GetParam();
    const TempFolder dir;
    const fs::path shot = dir / c.file;
    const ProgramResult run =
        runProgram({"--headless", "--clock", CLOCK, "--keys", c.keys + "<shot:" + shot.string() + ">"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string picture = fileText(shot);
    ASSERT_FALSE(picture.empty()) << "no shot written: " << run.err;
    const IndexedImage shown = decodeIndexedPng(picture);

    const fs::path golden = goldenPath(c.file);
    std::string difference = "it is missing";
    if (fs::exists(golden)) {
        try {
            difference = differenceOf(decodeIndexedPng(fileText(golden)), shown);
        } catch (const std::runtime_error& e) {
            difference = e.what();
        }
    }
    if (updatingGolden()) {
        if (difference.empty()) return;
        std::ofstream(golden, std::ios::binary) << picture;
        ASSERT_EQ(fileText(golden), picture) << "could not write " << golden;
        return;
    }
    if (difference.empty()) return;
    // Only a picture that differs is kept, for a look.
    const fs::path kept = fs::path(::testing::TempDir()) / ("vornham-golden-" + c.file);
    std::ofstream(kept, std::ios::binary) << picture;
    FAIL() << c.file << ": " << difference << " in the game's picture, kept at " << kept
           << ". If the change is meant, run tools/update_golden.sh and commit the new pictures.";
}

INSTANTIATE_TEST_SUITE_P(GoldenPictures, GoldenPicture, testing::ValuesIn(allCases()), CaseName{});

}  // namespace
