/*
 * Turns paid-send stories into lines of text and reads them back. A step is written by stepText
 * and read by stepFromText, which share the table of kind names and rely on fieldsText and
 * readField knowing the same keys. The reader of a whole list adds each line to the story begun
 * last and checks only at the end that the stories are complete. Reading is strict: the first line
 * it cannot accept ends it with an error and an empty result.
 */
#include "KeptStories.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <sstream>
#include <utility>

namespace {

// Used in both directions. A kind that is to be written needs an entry here, since stepText uses
// what it finds directly. Changing a word makes stories already kept under the old one unreadable.
const std::pair<StoryStep::Kind, const char*> kKindNames[] = {
    {StoryStep::Send, "send"},       {StoryStep::Look, "look"},         {StoryStep::Elsewhere, "elsewhere"},
    {StoryStep::Prize, "prize"},     {StoryStep::Pay, "pay"},           {StoryStep::Logout, "logout"},
    {StoryStep::Login, "login"},     {StoryStep::Kill, "kill"},         {StoryStep::EnterRoom, "enter"},
    {StoryStep::LeaveRoom, "leave"}, {StoryStep::FreeSend, "free"},     {StoryStep::CloseScreen, "close"},
    {StoryStep::Hiccup, "hiccup"},   {StoryStep::StorageElsewhere, "elsewhereFree"},
};

// Without a precision, to_chars writes the shortest text that reads back as the same double, such
// as "-7.5", and 32 characters are enough for that. It adds no terminating zero, so the string is
// built from the two ends.
std::string numberText(double value)
{
    char text[32];
    const auto end = std::to_chars(std::begin(text), std::end(text), value).ptr;
    return {text, end};
}

// The whole text must be the number: "12x", " 12" and empty text are refused, and so is a value
// that does not fit the type.
template <typename Number> bool readNumber(const std::string& text, Number& value)
{
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failed == std::errc() && end == text.data() + text.size();
}

// The fields a step of each kind uses, which alone its line says.
std::string fieldsText(const StoryStep& s)
{
    // Looked up before the kind is known, so item must be a valid index even for a step whose line
    // does not show it.
    const std::string item = std::string(" item=") + kStoryItems[s.item].what;
    switch (s.kind) {
    case StoryStep::Send:
        return item + " anyway=" + (s.anyway ? "yes" : "no") + " answer=" + std::to_string(s.answerMs);
    case StoryStep::FreeSend:
        return item + " count=" + std::to_string(s.count);
    case StoryStep::StorageElsewhere:
        return " account=" + s.account + item + " count=" + std::to_string(s.count);
    case StoryStep::Elsewhere:
        return " account=" + s.account + " coins=" + numberText(s.coins);
    case StoryStep::Prize:
        return " coins=" + numberText(s.coins);
    case StoryStep::Pay:
        // The last two fields are written only when they say something; a negative doneMs means
        // that there is none. A payment of 500 with both reads " coins=500 lies=yes done=2500".
        return " coins=" + numberText(s.coins) + (s.lies ? " lies=yes" : "") +
               (s.doneMs >= 0 ? " done=" + std::to_string(s.doneMs) : "");
    case StoryStep::Hiccup:
        return " lasts=" + std::to_string(s.lastsMs);
    case StoryStep::Login:
        return " account=" + s.account;
    case StoryStep::Kill:
        return " relaunch=" + std::to_string(s.relaunchMs);
    // The remaining kinds carry no fields. A kind that gains one needs its own case, or its line
    // would lose it.
    default:
        return "";
    }
}

// Stores the value and tells whether it is allowed. The step may already be changed when this
// returns false, so the caller has to drop it.
bool readField(const std::string& key, const std::string& value, StoryStep& s)
{
    if (key == "item") {
        const auto found = std::find_if(std::begin(kStoryItems), std::end(kStoryItems),
                                        [&](const StoryItem& item) { return value == item.what; });
        // The position in kStoryItems is the stored index. For an unknown item it lies one past
        // the end, which is why the next line refuses it.
        s.item = int(found - std::begin(kStoryItems));
        return found != std::end(kStoryItems);
    }
    if (key == "anyway" || key == "lies") {
        (key == "anyway" ? s.anyway : s.lies) = value == "yes";
        return value == "yes" || value == "no";
    }
    if (key == "account") {
        s.account = value;
        return std::find(std::begin(kStoryAccounts), std::end(kStoryAccounts), value) != std::end(kStoryAccounts);
    }
    if (key == "answer")
        return readNumber(value, s.answerMs) && s.answerMs >= 0;
    if (key == "count")
        return readNumber(value, s.count) && s.count > 0;
    // Coins have no lower bound, unlike the other numbers: a change made elsewhere can be
    // negative.
    if (key == "coins")
        return readNumber(value, s.coins);
    if (key == "relaunch")
        return readNumber(value, s.relaunchMs) && s.relaunchMs >= 0;
    if (key == "done")
        return readNumber(value, s.doneMs) && s.doneMs >= 0;
    if (key == "lasts")
        return readNumber(value, s.lastsMs) && s.lastsMs >= 0;
    return false;
}

} // namespace

std::string stepText(const StoryStep& step)
{
    const auto named = std::find_if(std::begin(kKindNames), std::end(kKindNames),
                                    [&](const auto& kind) { return kind.first == step.kind; });
    return std::to_string(step.atMs) + " " + named->second + fieldsText(step);
}

std::optional<StoryStep> stepFromText(const std::string& text, std::string& error)
{
    std::istringstream words(text);
    std::string at, kind;
    StoryStep s;
    if (!(words >> at >> kind) || !readNumber(at, s.atMs) || s.atMs < 0) {
        error = "a step is a time in ms and a kind: \"" + text + "\"";
        return std::nullopt;
    }
    const auto named = std::find_if(std::begin(kKindNames), std::end(kKindNames),
                                    [&](const auto& k) { return kind == k.second; });
    if (named == std::end(kKindNames)) {
        error = "no step is called \"" + kind + "\"";
        return std::nullopt;
    }
    s.kind = named->first;
    // Fields are split at blanks, so a value cannot contain one. Their order is free, and a key
    // given twice keeps its last value.
    for (std::string field; words >> field;) {
        const auto equals = field.find('=');
        // Only the first '=' divides key from value.
        if (equals == std::string::npos || !readField(field.substr(0, equals), field.substr(equals + 1), s)) {
            error = "a field no step has, or a value it cannot take: \"" + field + "\"";
            return std::nullopt;
        }
    }
    return s;
}

// The two leading blanks are for the eye; the reader strips them. A line break inside broke would
// be read back as a line of its own.
std::string keptText(const KeptStory& story)
{
    std::string text = "story " + std::to_string(story.seed) + ": " + story.broke + "\n";
    for (const auto& order : story.reaches)
        text += "  reaches " + order + "\n";
    for (const auto& step : story.steps)
        text += "  " + stepText(step) + "\n";
    return text;
}

// On success `error` is left as it was, so the caller should pass it in empty; it is what tells a
// refused list from one without stories.
std::vector<KeptStory> readKeptStories(std::istream& in, std::string& error)
{
    std::vector<KeptStory> stories;
    int number = 0;
    // Sees `number` by reference and so names the line being read at that moment. It returns the
    // empty list so that a caller can report and leave in one statement.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return std::vector<KeptStory>{};
    };
    for (std::string line; std::getline(in, line);) {
        // Counted before blank lines and notes are skipped, so that the number matches the file.
        ++number;
        const auto first = line.find_first_not_of(' ');
        if (first == std::string::npos || line[first] == '#')
            continue;
        line = line.substr(first);
        if (line.starts_with("story ")) {
            KeptStory story;
            story.line = number;
            const auto colon = line.find(':');
            // The seed starts after the six characters of "story ". In "story 42: x" the colon is
            // at 8, so two characters are taken.
            if (colon == std::string::npos || !readNumber(line.substr(6, colon - 6), story.seed))
                return fail("a story starts \"story <seed>: what it broke\"");
            // Skips the colon and the blank after it. For "story 7:" that would be position 9 in a
            // text of 8, where substr throws, so it is held to the length.
            story.broke = line.substr(std::min(line.size(), colon + 2));
            stories.push_back(std::move(story));
            continue;
        }
        if (stories.empty())
            return fail("a story's line before any story");
        if (line.starts_with("reaches ")) {
            const std::string order = line.substr(8);
            // The rest of the line must match a rare order exactly, including any blanks at its
            // end.
            if (std::find(std::begin(kRareOrders), std::end(kRareOrders), order) == std::end(kRareOrders))
                return fail("no rare order is \"" + order + "\"");
            stories.back().reaches.push_back(order);
            continue;
        }
        std::string why;
        const auto step = stepFromText(line, why);
        if (!step)
            return fail(why);
        stories.back().steps.push_back(*step);
    }
    // Orders and steps may come in any sequence, so what a story lacks is known only after the
    // last line. The number is then set back to where that story starts.
    for (const auto& story : stories)
        if (story.reaches.empty() || story.steps.empty()) {
            number = story.line;
            return fail("a kept story names the orders it reaches and holds its steps");
        }
    return stories;
}
