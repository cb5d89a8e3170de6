#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "session_selection.h"

namespace gd::gnome::test {
namespace {

// One step between us and the compositor: an offer of ours (its text), the compositor's word on
// who owns the clipboard, a request for the text (with what we must answer, and whether it is
// the paste's), our paste queued, the paste's answer written.
struct Step {
    enum Kind { Offer, Ours, Theirs, Request, Paste, Answered } kind;
    std::string text;   // Offer: the text; Request: the answer expected ("" when none is ours)
    bool paste = false; // Request: the paste's own
};

Step offer(std::string text) {
    return {Step::Offer, std::move(text)};
}
Step ours() {
    return {Step::Ours};
}
Step theirs() {
    return {Step::Theirs};
}
Step request(std::string answer, bool paste = false) {
    return {Step::Request, std::move(answer), paste};
}
Step paste() {
    return {Step::Paste};
}
Step answered() {
    return {Step::Answered};
}

struct Case {
    std::string name;
    std::vector<Step> steps;
    bool takenIn;
    bool fetched;
};

// Sequences as traced with headless mutter 43 and 48 (SetSelection, SelectionOwnerChanged,
// SelectionTransfer), and the ones a slower or busier desktop may give.
const Case kCases[] = {
    {"mutter's own copy, then the paste's request",
     {offer("ç"), ours(), request("ç"), paste(), request("ç", true), answered()},
     true,
     true},
    {"mutter's own copy is not the paste's", {offer("ç"), ours(), request("ç")}, true, false},
    {"the paste's request not yet answered",
     {offer("ç"), ours(), request("ç"), paste(), request("ç", true)},
     true,
     false},
    {"an offer not yet in effect is not taken in", {offer("ç")}, false, false},
    {"in effect, but mutter has not asked for its own copy yet",
     {offer("ç"), ours()},
     false,
     false},
    {"a read before our paste is another program's, not the paste's",
     {offer("ç"), ours(), request("ç"), request("ç"), paste()},
     true,
     false},
    {"a paste queued before mutter's own copy was asked for: its request is the second",
     {offer("ç"), ours(), paste(), request("ç"), request("ç", true), answered()},
     true,
     true},
    // The next copy went out after the wait for the last paste's request timed out: requests
    // that come before the new offer takes effect are for the old text.
    {"a request before the new offer takes effect gets the old text",
     {offer("ç"), ours(), request("ç"), paste(), offer("Ş"), request("ç"), ours(), request("Ş")},
     true,
     false},
    {"the new offer's paste is answered with the new text",
     {offer("ç"), ours(), request("ç"), paste(), offer("Ş"), request("ç"), ours(), request("Ş"),
      paste(), request("Ş", true), answered()},
     true,
     true},
    {"two offers in flight take effect in order",
     {offer("ç"), offer("Ş"), ours(), request("ç"), ours(), request("Ş"), paste(),
      request("Ş", true), answered()},
     true,
     true},
    {"another program took the clipboard: nothing left to fetch",
     {offer("ç"), ours(), request("ç"), paste(), theirs(), request("")},
     false,
     true},
    {"our word on an owner with no offer behind it changes nothing",
     {offer("ç"), ours(), request("ç"), ours(), paste(), request("ç", true), answered()},
     true,
     true},
    {"an empty text is a text",
     {offer(""), ours(), request(""), paste(), request("", true)},
     true,
     false},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class SessionSelectionCase : public ::testing::TestWithParam<Case> {};

TEST_P(SessionSelectionCase, AnswersEachRequestAndKnowsThePastes) {
    const Case& c = GetParam();
    SessionSelection selection;
    int index = 0;
    for (const Step& step : c.steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        switch (step.kind) {
        case Step::Offer:
            selection.offered(step.text);
            break;
        case Step::Ours:
        case Step::Theirs:
            selection.ownerChanged(step.kind == Step::Ours);
            break;
        case Step::Request: {
            const auto answer = selection.requested();
            if (!answer) {
                EXPECT_EQ(step.text, "") << "no answer where one was due";
                break;
            }
            EXPECT_EQ(answer->text, step.text);
            EXPECT_EQ(answer->paste, step.paste);
            break;
        }
        case Step::Paste:
            selection.pasteQueued();
            break;
        case Step::Answered:
            selection.pasteAnswered();
            break;
        }
    }
    EXPECT_EQ(selection.takenIn(), c.takenIn);
    EXPECT_EQ(selection.fetched(), c.fetched);
}

INSTANTIATE_TEST_SUITE_P(Traced, SessionSelectionCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
} // namespace gd::gnome::test
