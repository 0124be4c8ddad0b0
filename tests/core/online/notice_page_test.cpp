/*
 * Checks how a downloaded notice text becomes changes to what the program shows. The body is split
 * into lines, the lines go with the armed flag and the running build into NoticeDownloadComplete,
 * and the result names only the values to change. The table tests that step by itself; NoticeState
 * applies the results one after another, so that the later tests can follow several downloads in
 * one run. The page addresses are checked separately.
 */
#include "core/online/NoticePage.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using NoticePage::NoticeDownloadComplete;
using NoticePage::NoticeOutcome;
using NoticePage::SplitNoticeLines;
using Lines = std::vector<std::string>;

namespace NoticePage {
// Must stand in the namespace of NoticeOutcome: GoogleTest finds it by argument-dependent lookup
// and would otherwise print a failed comparison without readable fields.
void PrintTo(const NoticeOutcome& outcome, std::ostream* out)
{
    // Quotes keep a text that is set but empty apart from one that is unset, since the two mean
    // different things to the caller.
    const auto text
        = [](const std::optional<std::string>& value) { return value ? "\"" + *value + "\"" : std::string("(unset)"); };
    *out << "{clear " << outcome.clearUpdateCheckArmed << ", popup " << text(outcome.popupText) << ", status "
         << text(outcome.statusText) << ", link " << text(outcome.noticeLink) << ", error " << text(outcome.error)
         << "}";
}
} // namespace NoticePage

namespace {

// The running build in all outcome tests. Only a greater number is news: 133 and 100 stay quiet,
// 134 is announced.
constexpr int build = 133;

// Expected outcome when the notice is displayed and nothing else happens; popup, error and the
// clear flag keep their defaults.
NoticeOutcome shown(std::string status, std::string link)
{
    NoticeOutcome outcome;
    outcome.statusText = std::move(status);
    outcome.noticeLink = std::move(link);
    return outcome;
}

// As shown(), and in addition the popup appears and the check is disarmed, which belong together
// in a successful announcement.
NoticeOutcome announced(std::string popup, std::string status, std::string link)
{
    NoticeOutcome outcome = shown(std::move(status), std::move(link));
    outcome.clearUpdateCheckArmed = true;
    outcome.popupText = std::move(popup);
    return outcome;
}

// Status and link stay unset, so a failed load changes neither. cleared is true for a failure that
// comes after the newer build was recognised, when the popup line turns out to be missing.
NoticeOutcome failed(std::string error, bool cleared = false)
{
    NoticeOutcome outcome;
    outcome.clearUpdateCheckArmed = cleared;
    outcome.error = std::move(error);
    return outcome;
}

// The state that the handler's outcomes change over a run.
struct NoticeState {
    // Starts armed and is only ever cleared by load(), so one state object stands for one run of
    // the program.
    bool updateCheckArmed = true;
    std::string statusText;
    std::string noticeLink;
    std::vector<std::string> popups;
    int errors = 0;

    // Passes the current flag in and then applies the outcome. An unset optional leaves the old
    // value alone, while an empty string overwrites it.
    void load(std::string_view body)
    {
        const NoticeOutcome outcome = NoticeDownloadComplete(SplitNoticeLines(body), updateCheckArmed, build);
        if (outcome.clearUpdateCheckArmed)
            updateCheckArmed = false;
        if (outcome.popupText)
            popups.push_back(*outcome.popupText);
        if (outcome.statusText)
            statusText = *outcome.statusText;
        if (outcome.noticeLink)
            noticeLink = *outcome.noticeLink;
        if (outcome.error)
            ++errors;
    }
};

} // namespace

TEST(NoticePage, AddressesOnTheMakersHost)
{
    // The build number goes into the id parameter, and a port given with the host stays in the
    // address.
    EXPECT_EQ(NoticePage::NoticePageAddress("www.example.com", 133),
        "http://www.example.com/zvsoft/softurl/ChromapickAds.asp?id=133");
    EXPECT_EQ(NoticePage::NoticePageAddress("h.example.org:8080", 7),
        "http://h.example.org:8080/zvsoft/softurl/ChromapickAds.asp?id=7");
    EXPECT_EQ(
        NoticePage::ProductPageAddress("www.example.com"), "http://www.example.com/zvsoft/softurl/Chromapick.htm");
}

TEST(NoticePage, SplitsAtLineBreaksLikeTheMemo)
{
    // A break ends a line, so a final one adds no empty line: "a\r\n" gives one line and
    // "a\r\n\r\n" gives two. A lone \r is ordinary text, and of "\r\r\n" only the last \r belongs
    // to the break.
    const std::pair<const char*, Lines> cases[] = {
        { "", {} },
        { "one", { "one" } },
        { "a\r\nb\r\nc", { "a", "b", "c" } },
        { "a\nb", { "a", "b" } },
        { "a\r\n", { "a" } },
        { "a\r\n\r\n", { "a", "" } },
        { "\r\n", { "" } },
        { "\n\n", { "", "" } },
        { "a\r\n\r\nb\n", { "a", "", "b" } },
        { "a\rb", { "a\rb" } },
        { "a\r\r\nb", { "a\r", "b" } },
        { "公告@http://x/\r\n\r\n134", { "公告@http://x/", "", "134" } },
    };
    for (const auto& [text, lines] : cases) {
        // PrintToString escapes the control characters, so the trace shows which line breaks the
        // case had.
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        EXPECT_EQ(SplitNoticeLines(text), lines);
    }
}

TEST(NoticePage, HandlesTheStoredLines)
{
    struct Case {
        const char* name;
        Lines lines;
        bool armed;
        NoticeOutcome outcome;
    };
    const Case cases[] = {
        { "no line: link emptied, status kept", {}, true,
            [] {
                NoticeOutcome o;
                o.noticeLink = "";
                return o;
            }() },
        { "text @ link", { "A@B" }, false, shown("A", "B") },
        { "second @ stays in the link", { "A@B@C" }, false, shown("A", "B@C") },
        { "@ first: empty status", { "@http://x/" }, false, shown("", "http://x/") },
        { "@ last: empty link", { "new@" }, false, shown("new", "") },
        { "no @: whole line is the link", { "http://x/y" }, false, shown("", "http://x/y") },
        { "empty line 0", { "" }, false, shown("", "") },
        { "multibyte text kept whole", { "新版本发布@http://x/" }, false, shown("新版本发布", "http://x/") },
        { "disarmed: line 2 not read", { "A@B", "", "garbage" }, false, shown("A", "B") },
        { "same build: no popup", { "A@B", "", "133", "new" }, true, shown("A", "B") },
        { "older build: no popup", { "A@B", "", "100", "new" }, true, shown("A", "B") },
        { "newer build: popup", { "A@B", "", "134", "发现新版本" }, true, announced("发现新版本", "A", "B") },
        { "newer build, empty line 3", { "A@B", "", "200", "" }, true, announced("", "A", "B") },
        { "armed, line 2 missing", { "A@B", "" }, true, failed("List index out of bounds (2)") },
        { "armed, bad line 2", { "A@B", "", "1.4.6.134", "x" }, true,
            failed("'1.4.6.134' is not a valid integer value") },
        { "armed, empty line 2", { "A@B", "", "", "x" }, true, failed("'' is not a valid integer value") },
        { "newer build, line 3 missing", { "A@B", "", "134" }, true, failed("List index out of bounds (3)", true) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoticeDownloadComplete(c.lines, c.armed, build), c.outcome);
    }
}

TEST(NoticePage, AnnouncesANewerBuildOncePerRun)
{
    NoticeState state;
    // 133 is not above 133, so the check stays armed for the next load.
    state.load("A@http://a/\r\n\r\n133\r\nnot yet");
    EXPECT_TRUE(state.updateCheckArmed);
    // 134 pops up and disarms. After that 135 brings no popup, and "broken" is never read as a
    // number, so the error count stays 0 while status and link still follow each load.
    state.load("B@http://b/\r\n\r\n134\r\nversion 134");
    state.load("C@http://c/\r\n\r\n135\r\nversion 135");
    state.load("D@http://d/\r\n\r\nbroken\r\n");
    EXPECT_FALSE(state.updateCheckArmed);
    EXPECT_EQ(state.popups, Lines { "version 134" });
    EXPECT_EQ(state.statusText, "D");
    EXPECT_EQ(state.noticeLink, "http://d/");
    EXPECT_EQ(state.errors, 0);
}

TEST(NoticePage, AFailedLoadKeepsTheEarlierNotice)
{
    NoticeState state;
    state.load("A@http://a/\r\n\r\n100\r\n");
    state.load("B@http://b/\r\n\r\nabc\r\n");
    EXPECT_EQ(state.errors, 1);
    EXPECT_EQ(state.statusText, "A");
    EXPECT_EQ(state.noticeLink, "http://a/");
    EXPECT_TRUE(state.updateCheckArmed);

    // An empty body is not a failure: it empties the link but keeps the status text, as in the
    // first row of the outcome table.
    state.load("");
    EXPECT_EQ(state.statusText, "A");
    EXPECT_EQ(state.noticeLink, "");
}
