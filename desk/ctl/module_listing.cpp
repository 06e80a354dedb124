#include "desk/ctl/module_listing.h"

#include <cstdio>
#include <sstream>

#include "desk/model/command_label.h"
#include "desk/model/content_limits.h"
#include "desk/model/content_store.h"
#include "desk/model/message_slot.h"

using namespace model;

namespace {

const char* GroupName(int group) {
    if (group == kTriggerRow) return "Trigger";
    if (group == kPasswordRow) return "Password";
    return "Group";
}

ListedGroup CollectGroup(CContentStore& store, int row) {
    ListedGroup group;
    group.group = row;
    group.count = std::max(store.CountOf(row), 0);
    for (int i = 0; i < group.count; ++i) {
        CommandSnapshot c;
        store.TryReadCommand(row, i, c);
        ListedCommand command;
        command.index = i;
        command.label = DecodeLabel(c.label);
        command.trained = c.valueA;
        if (c.conflict) command.conflict = c.valueB;
        group.commands.push_back(command);
    }
    return group;
}

ListedGrammar CollectGrammar(CContentStore& store, int row) {
    GroupSnapshot grammar;
    store.TryReadGroup(row, grammar);
    ListedGrammar listed;
    listed.number = row - kRowToWordSet;
    listed.flags = grammar.flags;
    for (int i = 0; i < grammar.count; ++i) {
        CommandSnapshot word;
        store.TryReadCommand(row, i, word);
        listed.words.push_back(DecodeLabel(word.label));
    }
    return listed;
}

}  // namespace

ModuleListing CollectListing(CContentStore& store, int onlyGroup) {
    ModuleListing listing;
    for (int row = 0; row < kCommandGroupCount; ++row) {
        if (onlyGroup < 0 || row == onlyGroup) listing.groups.push_back(CollectGroup(store, row));
    }
    const ContentFeatures features = store.Features();
    GroupSnapshot sound;
    if (features.soundTable && store.TryReadGroup(kSoundTableRow, sound) && sound.countKnown) {
        CommandSnapshot name;
        store.TryReadCommand(kSoundTableRow, 0, name);
        listing.soundTable = std::make_pair(DecodeLabel(name.label), std::max(sound.count - 1, 0));
    }
    for (int g = 0; g < store.GrammarCount(); ++g)
        listing.grammars.push_back(CollectGrammar(store, kFirstGrammarRow + g));
    if (features.messages) {
        for (int slot = 0; slot < kMessageSlots; ++slot) {
            CommandSnapshot s;
            store.TryReadCommand(kMessageRow, slot, s);
            listing.messages.push_back(
                {slot, s.label, s.valueA, s.valueB, MessageDurationText(s.valueA, s.valueB)});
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
                                {"label", c.label},
                                {"trained", c.trained},
                                {"conflict", c.conflict ? json(*c.conflict) : json(nullptr)}});
        }
        groups.push_back({{"group", g.group}, {"count", g.count}, {"commands", commands}});
    }
    json sound = listing.soundTable
                     ? json{{"name", listing.soundTable->first}, {"count", listing.soundTable->second}}
                     : json(nullptr);
    json grammars = json::array();
    for (const auto& g : listing.grammars)
        grammars.push_back({{"number", g.number}, {"flags", g.flags}, {"words", g.words}});
    json messages = json::array();
    for (const auto& m : listing.messages)
        messages.push_back(
            {{"slot", m.slot}, {"status", m.status}, {"bits", m.bits}, {"length", m.length}, {"time", m.time}});
    return {{"groups", groups}, {"soundTable", sound}, {"grammars", grammars}, {"messages", messages}};
}

std::string ListingToText(const ModuleListing& listing, bool allGroups) {
    std::ostringstream out;
    char line[256];
    for (const auto& g : listing.groups) {
        std::snprintf(line, sizeof line, "%-8s %2d  %2d command%s\n", GroupName(g.group), g.group, g.count,
                      g.count == 1 ? "" : "s");
        out << line;
        for (const auto& c : g.commands) {
            std::string conflict = c.conflict ? std::to_string(*c.conflict) : "OK";
            std::snprintf(line, sizeof line, "    %2d  %-31s  trained %d  conflict %s\n", c.index, c.label.c_str(),
                          c.trained, conflict.c_str());
            out << line;
        }
    }
    if (!allGroups) return out.str();
    if (listing.soundTable) {
        out << "Sound table \"" << listing.soundTable->first << "\": " << listing.soundTable->second << " sounds\n";
    } else {
        out << "Sound table: n/a\n";
    }
    for (const auto& g : listing.grammars) {
        out << "Grammar " << g.number << " (flags " << g.flags << "): ";
        for (std::size_t i = 0; i < g.words.size(); ++i) out << (i ? ", " : "") << g.words[i];
        out << "\n";
    }
    if (listing.messages.empty()) {
        out << "Messages: n/a\n";
    } else {
        out << "Messages:\n";
        for (const auto& m : listing.messages) {
            std::snprintf(line, sizeof line, "    %2d  %-16s  bits %2d  length %8d  %s\n", m.slot, m.status.c_str(),
                          m.bits, m.length, m.time.c_str());
            out << line;
        }
    }
    return out.str();
}

nlohmann::ordered_json InfoToJson(const ConnectionState& state, const std::string& device, const std::string& detail) {
    return {{"port", state.port},
            {"device", device},
            {"detail", detail},
            {"versionId", state.versionId},
            {"language", state.language}};
}
