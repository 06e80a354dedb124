/*
 * Gathers what the list command shows from the content store into a ModuleListing and renders it
 * as text or JSON; it also builds the info JSON. CollectListing walks the command groups, the
 * sound table, the grammars and the message slots in that order. A value it cannot read stays
 * empty and clears the shared complete flag, and the walk goes on. The two renderers turn each
 * empty value into a placeholder or a null, so the text and the JSON show the same gaps.
 */
#include "desk/ctl/module_listing.h"

#include <cstdio>
#include <sstream>

#include "desk/model/command_label.h"
#include "desk/model/content_limits.h"
#include "desk/model/content_store.h"
#include "desk/model/message_slot.h"

using namespace model;

namespace {

// Only the trigger and password rows have names of their own; every other row prints as Group.
const char* GroupName(int group) {
    if (group == kTriggerRow) return "Trigger";
    if (group == kPasswordRow) return "Password";
    return "Group";
}

// A negative count means the count is unknown: count stays empty and no command entries are made.
// complete is only ever cleared here, never set.
ListedGroup CollectGroup(CContentStore& store, int row, bool& complete) {
    ListedGroup group;
    group.group = row;
    const int count = store.CountOf(row);
    if (count < 0) {
        complete = false;
        return group;
    }
    group.count = count;
    for (int i = 0; i < count; ++i) {
        ListedCommand command;
        command.index = i;
        CommandSnapshot c;
        // A command counts as read only when the read succeeds and the snapshot is loaded;
        // otherwise an entry holding just its index is still pushed, so indexes stay continuous.
        if (store.TryReadCommand(row, i, c) && c.loaded) {
            command.label = DecodeLabel(c.label);
            command.trained = c.valueA;
            // conflict is filled only when the snapshot flags one; empty renders as OK in text and
            // null in JSON.
            if (c.conflict) command.conflict = c.valueB;
        } else {
            complete = false;
        }
        group.commands.push_back(command);
    }
    return group;
}

ListedGrammar CollectGrammar(CContentStore& store, int row, bool& complete) {
    ListedGrammar listed;
    // Converts the store row into the module's word-set number.
    listed.number = row - kRowToWordSet;
    GroupSnapshot grammar;
    // Without a known count, nothing about the grammar is read; countRead stays false and the
    // flags and words stay unknown.
    if (!store.TryReadGroup(row, grammar) || !grammar.countKnown) {
        complete = false;
        return listed;
    }
    listed.countRead = true;
    bool wordsRead = true;
    for (int i = 0; i < grammar.count; ++i) {
        CommandSnapshot word;
        if (store.TryReadCommand(row, i, word) && word.loaded) {
            listed.words.emplace_back(DecodeLabel(word.label));
        } else {
            // An empty entry keeps each word at its position when one read fails.
            listed.words.emplace_back();
            wordsRead = false;
        }
    }
    // The flags come with the words; a count alone (the group reader's)
    // does not carry them.
    if (wordsRead) listed.flags = grammar.flags;
    // Combining with AND keeps an earlier failure in another part of the listing.
    complete = complete && wordsRead;
    return listed;
}

template <class T>
nlohmann::ordered_json OrNull(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace

ModuleListing CollectListing(CContentStore& store, int onlyGroup) {
    ModuleListing listing;
    // A reference, so every helper clears listing.complete directly.
    bool& complete = listing.complete;
    for (int row = 0; row < kCommandGroupCount; ++row) {
        // A negative onlyGroup keeps every row; a value at or past kCommandGroupCount keeps none.
        if (onlyGroup < 0 || row == onlyGroup) listing.groups.push_back(CollectGroup(store, row, complete));
    }
    const ContentFeatures features = store.Features();
    if (features.soundTable) {
        std::string name;
        int count = 0;
        // Absent leaves soundTable empty (shown as n/a); unknown stores a table with both fields
        // empty and marks the listing incomplete.
        switch (store.TryReadSoundTable(name, count)) {
        case CContentStore::SoundTableState::kAbsent: break;
        case CContentStore::SoundTableState::kPresent:
            listing.soundTable = ListedSoundTable{DecodeLabel(name), count};
            break;
        case CContentStore::SoundTableState::kUnknown:
            listing.soundTable = ListedSoundTable{};
            complete = false;
            break;
        }
    }
    // The grammar loop below still runs over whatever GrammarCount returns; the flag only changes
    // how the grammars are rendered.
    if (features.grammars && !store.GrammarCountKnown()) {
        listing.grammarsCounted = false;
        complete = false;
    }
    for (int g = 0; g < store.GrammarCount(); ++g)
        listing.grammars.push_back(CollectGrammar(store, kFirstGrammarRow + g, complete));
    if (features.messages) {
        for (int slot = 0; slot < kMessageSlots; ++slot) {
            CommandSnapshot s;
            ListedMessage message;
            message.slot = slot;
            // Each slot is pushed whether or not it was read, so the slot count is the same in
            // every listing of a module with messages.
            if (store.TryReadCommand(kMessageRow, slot, s) && s.loaded) {
                message.loaded = true;
                message.status = s.label;
                message.bits = s.valueA;
                message.length = s.valueB;
                message.time = MessageDurationText(s.valueA, s.valueB);
            } else {
                complete = false;
            }
            listing.messages.push_back(message);
        }
    }
    return listing;
}

nlohmann::ordered_json ListingToJson(const ModuleListing& listing) {
    using json = nlohmann::ordered_json;
    json groups = json::array();
    for (const auto& g : listing.groups) {
        json commands = json::array();
        for (const auto& c : g.commands) {
            commands.push_back({{"index", c.index},
                                {"label", OrNull(c.label)},
                                {"trained", OrNull(c.trained)},
                                {"conflict", OrNull(c.conflict)}});
        }
        groups.push_back({{"group", g.group}, {"count", OrNull(g.count)}, {"commands", commands}});
    }
    json sound = listing.soundTable
                     ? json{{"name", OrNull(listing.soundTable->name)}, {"count", OrNull(listing.soundTable->count)}}
                     : json(nullptr);
    json grammars = json::array();
    for (const auto& g : listing.grammars) {
        json words = json::array();
        for (const auto& w : g.words) words.push_back(OrNull(w));
        // When the count was not read, words becomes null rather than an empty array, so a script
        // can tell unknown from none.
        if (!g.countRead) words = nullptr;
        grammars.push_back({{"number", g.number}, {"flags", OrNull(g.flags)}, {"words", words}});
    }
    json messages = json::array();
    for (const auto& m : listing.messages) {
        // An unread message keeps every key with a null value, so each entry has the same shape.
        if (!m.loaded) {
            messages.push_back(
                {{"slot", m.slot}, {"status", nullptr}, {"bits", nullptr}, {"length", nullptr}, {"time", nullptr}});
            continue;
        }
        messages.push_back(
            {{"slot", m.slot}, {"status", m.status}, {"bits", m.bits}, {"length", m.length}, {"time", m.time}});
    }
    // When the module did not give a count, the whole grammar array becomes null, not an empty
    // list.
    if (!listing.grammarsCounted) grammars = nullptr;
    return {{"groups", groups}, {"soundTable", sound}, {"grammars", grammars}, {"messages", messages}};
}

// Placeholders for what was not read, as the command list shows them.
constexpr const char* kUnreadLabel = "???";
constexpr const char* kUnreadNumber = "?";
constexpr const char* kUnreadConflict = "??";

std::string ListingToText(const ModuleListing& listing, bool allGroups) {
    std::ostringstream out;
    char line[256];
    for (const auto& g : listing.groups) {
        // Example: group 3 with one command prints as "Group     3   1 command", with the name
        // padded to 8 and the singular chosen when the count is 1.
        if (g.count) {
            std::snprintf(line, sizeof line, "%-8s %2d  %2d command%s\n", GroupName(g.group), g.group, *g.count,
                          *g.count == 1 ? "" : "s");
        } else {
            // The two-character placeholder keeps the unknown count in the same column as a
            // two-digit number.
            std::snprintf(line, sizeof line, "%-8s %2d  %2s commands\n", GroupName(g.group), g.group, kUnreadConflict);
        }
        out << line;
        for (const auto& c : g.commands) {
            if (!c.label) {
                std::snprintf(line, sizeof line, "    %2d  %-31s  trained %s  conflict %s\n", c.index, kUnreadLabel,
                              kUnreadNumber, kUnreadConflict);
            } else {
                // A label is present only when CollectGroup also set trained, so the 0 fallback is
                // not reached from a normal collection.
                std::string conflict = c.conflict ? std::to_string(*c.conflict) : "OK";
                std::snprintf(line, sizeof line, "    %2d  %-31s  trained %d  conflict %s\n", c.index, c.label->c_str(),
                              c.trained.value_or(0), conflict.c_str());
            }
            out << line;
        }
    }
    // A single-group listing stops after the group lines.
    if (!allGroups) return out.str();
    if (!listing.soundTable) {
        out << "Sound table: n/a\n";
    } else if (!listing.soundTable->name) {
        out << "Sound table: " << kUnreadLabel << "\n";
    } else {
        out << "Sound table \"" << *listing.soundTable->name << "\": " << listing.soundTable->count.value_or(0)
            << " sounds\n";
    }
    if (!listing.grammarsCounted) out << "Grammars: " << kUnreadLabel << "\n";
    for (const auto& g : listing.grammars) {
        out << "Grammar " << g.number << " (flags " << (g.flags ? std::to_string(*g.flags) : kUnreadNumber) << "): ";
        if (!g.countRead) out << kUnreadLabel;
        for (std::size_t i = 0; i < g.words.size(); ++i) out << (i ? ", " : "") << g.words[i].value_or(kUnreadLabel);
        out << "\n";
    }
    // Messages is empty only when the module lacks the feature, because CollectListing otherwise
    // pushes every slot.
    if (listing.messages.empty()) {
        out << "Messages: n/a\n";
    } else {
        out << "Messages:\n";
        for (const auto& m : listing.messages) {
            if (m.loaded) {
                std::snprintf(line, sizeof line, "    %2d  %-16s  bits %2d  length %8d  %s\n", m.slot, m.status.c_str(),
                              m.bits, m.length, m.time.c_str());
            } else {
                std::snprintf(line, sizeof line, "    %2d  %-16s  bits %2s  length %8s  %s\n", m.slot, kUnreadLabel,
                              kUnreadNumber, kUnreadConflict, kUnreadConflict);
            }
            out << line;
        }
    }
    return out.str();
}

// Port, version ID and language come from the connection state; device and detail come from the
// caller.
nlohmann::ordered_json InfoToJson(const ConnectionState& state, const std::string& device, const std::string& detail) {
    return {{"port", state.port},
            {"device", device},
            {"detail", detail},
            {"versionId", state.versionId},
            {"language", state.language}};
}
