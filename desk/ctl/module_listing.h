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

struct ListedCommand {
    int index = 0;
    std::string label;  // as displayed (digits decoded)
    int trained = 0;
    std::optional<int> conflict;
};

struct ListedGroup {
    int group = 0;
    int count = 0;
    std::vector<ListedCommand> commands;
};

struct ListedGrammar {
    int number = 0;  // module word-set number (4..31)
    int flags = 0;
    std::vector<std::string> words;
};

struct ListedMessage {
    int slot = 0;
    std::string status;
    int bits = 0;
    int length = 0;
    std::string time;
};

struct ModuleListing {
    std::vector<ListedGroup> groups;
    std::optional<std::pair<std::string, int>> soundTable;  // name, sound count
    std::vector<ListedGrammar> grammars;
    std::vector<ListedMessage> messages;
};

// From the store after a full read; `onlyGroup` >= 0 keeps that group only.
ModuleListing CollectListing(CContentStore& store, int onlyGroup = -1);

nlohmann::ordered_json ListingToJson(const ModuleListing& listing);
std::string ListingToText(const ModuleListing& listing, bool allGroups);

nlohmann::ordered_json InfoToJson(const ConnectionState& state, const std::string& device, const std::string& detail);
