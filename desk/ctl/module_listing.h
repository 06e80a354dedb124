// What `orvanictl list` and `orvanictl info` print, as text and as JSON.
// The JSON keys are an interface scripts rely on: keys may be added, never
// renamed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "desk/model/connection.h"

class CContentStore;

// Values that were not read from the module (a read failed or the record was
// busy) are empty optionals: printed as placeholders, given as null in JSON,
// never as made-up data.
struct ListedCommand {
    int index = 0;
    std::optional<std::string> label;  // as displayed (digits decoded)
    std::optional<int> trained;
    std::optional<int> conflict;  // also empty when there is no conflict
};

struct ListedGroup {
    int group = 0;
    std::optional<int> count;
    std::vector<ListedCommand> commands;
};

struct ListedGrammar {
    int number = 0;  // module word-set number (4..31)
    bool countRead = false;  // else flags and words are unknown
    std::optional<int> flags;
    std::vector<std::optional<std::string>> words;
};

struct ListedMessage {
    int slot = 0;
    bool loaded = false;  // the other fields hold data read from the module
    std::string status;
    int bits = 0;
    int length = 0;
    std::string time;
};

struct ListedSoundTable {
    std::optional<std::string> name;  // both empty: the table could not be read
    std::optional<int> count;
};

struct ModuleListing {
    std::vector<ListedGroup> groups;
    std::optional<ListedSoundTable> soundTable;  // empty: the module has none
    std::vector<ListedGrammar> grammars;
    // False when the module has grammars but did not tell how many: the
    // listing then shows a placeholder, not "none".
    bool grammarsCounted = true;
    std::vector<ListedMessage> messages;
    // Every listed value was read from the module.
    bool complete = true;
};

// From the store after a full read; `onlyGroup` >= 0 keeps that group only.
ModuleListing CollectListing(CContentStore& store, int onlyGroup = -1);

nlohmann::ordered_json ListingToJson(const ModuleListing& listing);
std::string ListingToText(const ModuleListing& listing, bool allGroups);

nlohmann::ordered_json InfoToJson(const ConnectionState& state, const std::string& device, const std::string& detail);
