// The endings: the fault report, the key prompt, the break, and where their text goes.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/corridor.h"
#include "game/flow.h"
#include "machine_fixture.h"
#include "screen_text.h"
#include "services/printing.h"

namespace {

std::string addressOf(const std::source_location& site) {
    FaultAddress a = faultAddress(site);
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", a.segment, a.offset);
    return text;
}

}  // namespace

TEST(FaultReport, ExactBytesWhenStandardOutputIsRedirected) {
    struct Case {
        std::uint16_t fault;
        const char* message;
    };
    const Case cases[] = {{5, "Illegal function call"}, {6, "Overflow"},
                          {7, "Out of memory"},         {62, "Input past end of file"},
                          {1, "Unprintable error"},     {200, "Unprintable error"}};
    for (const Case& c : cases) {
        ScriptedMachine t(scriptedRun("k"), {.streams = {.outputRedirected = true}});
        const std::source_location site = std::source_location::current();
        runToEnd(t.m, [&](Machine&) { raiseFault(c.fault, site); });
        EXPECT_EQ(t.host.output(), std::string("\r\n") + c.message + " in module TEST     at address " +
                                       addressOf(site) + "\r\n");
        EXPECT_EQ(t.m.faultNumber, c.fault);
        // No key prompt when the output is not the console: the key stays unread.
        EXPECT_EQ(t.platform.stepsLeft(), 1u);
    }
}

TEST(FaultReport, SameCallSiteSameAddress) {
    auto site = [] { return std::source_location::current(); };
    EXPECT_EQ(addressOf(site()), addressOf(site()));
    EXPECT_NE(addressOf(site()), addressOf(std::source_location::current()));
}

TEST(FaultReport, OnTheScreenBelowTheCursorThenTheKeyPrompt) {
    ScriptedMachine t("k");
    std::uint32_t line = 0;
    runToEnd(t.m, [&](Machine& mm) {
        drawCorridorFrame(mm, CorridorState{});
        locateCursor(mm, 5, 20);
        // Typed before the prompt: discarded, never taken as the answer.
        t.host.pressKey(KeyEvent::character('a'));
        line = std::source_location::current().line() + 1;
        locateCursor(mm, 26, 1);
    });
    const Screen& s = t.m.screen;
    char offset[5];
    std::snprintf(offset, sizeof offset, "%04X", line);
    std::string report = textAt(s, 6, 1, 61);
    EXPECT_EQ(report.substr(0, 52), "Illegal function call in module TEST     at address ");
    EXPECT_EQ(report.substr(56, 5), std::string(":") + offset);
    // One row of the picture between the report and the prompt.
    EXPECT_EQ(textAt(s, 7, 1, 3), "\xDB\xDB\xDB");
    EXPECT_EQ(textAt(s, 8, 1, 31), "Hit any key to return to system");
    // The key after the prompt ended the wait; the one typed before was thrown away.
    EXPECT_EQ(t.platform.stepsLeft(), 0u);
    EXPECT_EQ(t.platform.nextKey(Wait::no), std::nullopt);
    // The picture stays around the text.
    EXPECT_EQ(s.at(320, 20), 9);
    EXPECT_EQ(s.at(320, 330), 10);
    EXPECT_EQ(s.palette[0], 14);
}

TEST(FaultReport, KeyPromptNeedsBothStreamsToBeTheConsole) {
    for (bool inputRedirected : {false, true}) {
        ScriptedMachine t(scriptedRun("k"), {.streams = {.inputRedirected = inputRedirected}});
        runToEnd(t.m, [](Machine&) { raiseFault(6, std::source_location::current()); });
        EXPECT_EQ(t.platform.stepsLeft(), inputRedirected ? 1u : 0u);
        EXPECT_EQ(rowText(t.m.screen, 4), inputRedirected ? "" : "Hit any key to return to system");
    }
}

TEST(Ending, NormalEndWritesNothingAndWaitsForNothing) {
    ScriptedMachine t("k");
    runToEnd(t.m, [](Machine&) { endProgram(); });
    EXPECT_EQ(t.m.faultNumber, 0);
    EXPECT_EQ(t.host.output(), "");
    EXPECT_EQ(t.platform.stepsLeft(), 1u);
    EXPECT_EQ(countAttribute(t.m.screen, 0), SCREEN_WIDTH * SCREEN_HEIGHT);
}
