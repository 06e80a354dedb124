/*
 * Converts the simulated module's stored state to and from a JSON document and to and from a file
 * on disk. ModuleStateFromJson fills a fresh default state through ReadState, which hands each
 * section to its own Read helper. Each helper checks every value and throws BadValue with a dotted
 * path to the bad value. The exception is caught only at the top, so the caller's state is
 * replaced only when the whole document reads. ModuleStateToJson writes the same keys back, and
 * SaveModuleState puts that text in a temporary file before renaming it over the target.
 */
#include "sim/module_state_json.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <fcntl.h>
#include <unistd.h>

#include "common/platform/temp_file_registry.h"

namespace sim {
namespace {

using nlohmann::json;

// Checked only when the document names a format; a document without "format" is still read.
constexpr const char* kFormatName = "orvanisim module";
// Documents may carry a "version" from 1 up to this value; a missing version counts as this one.
constexpr int kFormatVersion = 1;

// Thrown inside the reader with the path of the bad value; caught at the top.
struct BadValue {
    // Holds "path: reason", for example "groups[2].commands[0].trainings: must lie from 0 to 6",
    // which is returned as the load error.
    std::string text;
};

[[noreturn]] void Bad(const std::string& where, const std::string& what) { throw BadValue{where + ": " + what}; }

// Missing or null keys give the fallback, so optional fields keep their defaults. Fractional
// numbers are rejected rather than truncated. The range is checked on the 64-bit value before
// narrowing, so a huge number is reported and never wraps into range.
int ReadInt(const json& object, const char* key, const std::string& where, int low, int high, int fallback) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    if (!it->is_number_integer()) Bad(where + "." + key, "must be a whole number");
    long long value = it->get<long long>();
    if (value < low || value > high)
        Bad(where + "." + key, "must lie from " + std::to_string(low) + " to " + std::to_string(high));
    return static_cast<int>(value);
}

bool ReadBool(const json& object, const char* key, const std::string& where, bool fallback) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    if (!it->is_boolean()) Bad(where + "." + key, "must be true or false");
    return it->get<bool>();
}

// Returns its argument so a call can both check and bind, as the group, message, grammar and pin
// readers do.
const json& RequireObject(const json& value, const std::string& where) {
    if (!value.is_object()) Bad(where, "must be an object");
    return value;
}

// A null pointer means "absent or null", which callers treat as "leave this section as it is".
const json* OptionalArray(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    if (!it->is_array()) Bad(where + "." + key, "must be a list");
    return &*it;
}

// Label form: capitals, "_" and "^"; a digit d becomes "^" and the letter for d,
// as the desktop writes labels.
std::string ToLabelForm(const json& value, const std::string& where, std::size_t maxLength) {
    // Letters are uppercased first, so "go" becomes "GO". The uppercased byte must lie from 0x41
    // to 0x60, the range that holds the capitals, "_" and "^". The length limit applies to the
    // converted label, so each digit costs two characters.
    if (!value.is_string()) Bad(where, "must be a text");
    std::string label;
    for (char c : value.get<std::string>()) {
        unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
        if (std::isdigit(u)) {
            // A digit becomes two characters: "3" turns into "^D" and "0" into "^A".
            label += '^';
            label += static_cast<char>('A' + (u - '0'));
        } else if (u >= 0x41 && u <= 0x60) {
            label += static_cast<char>(u);
        } else {
            Bad(where, std::string("has a character a module label cannot hold ('") + c + "')");
        }
    }
    if (label.size() > maxLength) Bad(where, "is longer than " + std::to_string(maxLength) + " characters");
    return label;
}

std::vector<std::uint8_t> ReadData(const json& value, const std::string& where) {
    // Each hexadecimal digit is one 4-bit training value, so the text length must match
    // kTrainingDataSize exactly.
    if (!value.is_string()) Bad(where, "must be a text of hexadecimal digits");
    const std::string text = value.get<std::string>();
    if (text.size() != kTrainingDataSize) Bad(where, "must hold exactly 516 hexadecimal digits");
    std::vector<std::uint8_t> data;
    data.reserve(text.size());
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) Bad(where, "holds a character that is no hexadecimal digit");
        // Converts one digit at a time; the isxdigit check above keeps stoi from ever seeing a
        // non-digit.
        data.push_back(static_cast<std::uint8_t>(std::stoi(std::string(1, c), nullptr, 16)));
    }
    return data;
}

std::string WriteData(const std::vector<std::uint8_t>& data) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Only the low four bits of each value are written, which matches the one digit per value that
    // ReadData expects.
    for (std::uint8_t v : data) text += kDigits[v & 0xF];
    return text;
}

SimCommand ReadCommand(const json& value, const std::string& where, int group, int index) {
    RequireObject(value, where);
    SimCommand command;
    // A command without "label" keeps an empty label.
    if (value.contains("label")) command.label = ToLabelForm(value["label"], where + ".label", kMaxLabelLength);
    command.trainings = ReadInt(value, "trainings", where, 0, kMaxTrainings, 0);
    // Exactly one of "command" or "trigger" is used; when both are present, "command" wins.
    auto conflict = value.find("conflict");
    if (conflict != value.end() && !conflict->is_null()) {
        const std::string at = where + ".conflict";
        RequireObject(*conflict, at);
        if (conflict->contains("command")) {
            command.conflict = ConflictKind::kCommand;
            command.conflictValue = ReadInt(*conflict, "command", at, 0, 31, 0);
        } else if (conflict->contains("trigger")) {
            command.conflict = ConflictKind::kTrigger;
            command.conflictValue = ReadInt(*conflict, "trigger", at, 0, 31, 0);
        } else {
            Bad(at, "must name a \"command\" or a \"trigger\" word");
        }
    }
    // Explicit data wins. Without it, a trained command gets data generated from its group,
    // position, label and training count, so the same file always loads the same template. An
    // untrained command keeps the all-zero default.
    if (value.contains("data") && !value["data"].is_null()) {
        command.data = ReadData(value["data"], where + ".data");
    } else if (command.trainings > 0) {
        command.data = MakeTrainingData(group, index, command.label, command.trainings);
    }
    return command;
}

void ReadGroups(const json& root, SimModuleState& state) {
    const json* groups = OptionalArray(root, "groups", "state");
    if (!groups) return;
    // Groups not listed keep what the state already holds; from ModuleStateFromJson that is the
    // empty default.
    for (std::size_t k = 0; k < groups->size(); ++k) {
        const std::string where = "groups[" + std::to_string(k) + "]";
        const json& item = RequireObject((*groups)[k], where);
        if (!item.contains("group")) Bad(where, "needs its \"group\" number");
        int g = ReadInt(item, "group", where, 0, kGroupCount - 1, 0);
        std::vector<SimCommand>& commands = state.groups[g].commands;
        // A group number listed twice keeps only its last entry, because each entry clears the
        // group's list first.
        commands.clear();
        if (const json* list = OptionalArray(item, "commands", where)) {
            if (list->size() > kMaxCommandsPerGroup) Bad(where + ".commands", "holds more than 32 commands");
            for (std::size_t i = 0; i < list->size(); ++i) {
                commands.push_back(ReadCommand((*list)[i], where + ".commands[" + std::to_string(i) + "]", g,
                                               static_cast<int>(i)));
            }
        }
    }
    // Checked after all groups are read, because each group alone may hold 32 commands while the
    // module's template memory holds 32 in all.
    if (state.CommandTotal() > kMaxCommandsTotal) Bad("groups", "hold more than 32 commands in all");
}

void ReadMessages(const json& root, SimModuleState& state) {
    const json* messages = OptionalArray(root, "messages", "state");
    if (!messages) return;
    for (std::size_t k = 0; k < messages->size(); ++k) {
        const std::string where = "messages[" + std::to_string(k) + "]";
        const json& item = RequireObject((*messages)[k], where);
        if (!item.contains("slot")) Bad(where, "needs its \"slot\" number");
        // A slot listed twice takes the values of its last entry.
        SimMessage& message = state.messages[ReadInt(item, "slot", where, 0, kMessageSlots - 1, 0)];
        // Bits default to 8 when the entry does not give them.
        message.bits = ReadInt(item, "bits", where, 0, 31, 8);
        message.damaged = ReadBool(item, "damaged", where, false);
        // "seconds" takes precedence over "length". For example, 1.5 seconds at 8 bits becomes 15
        // tenths and a length of 15 * 8 * 752 / 8 = 11280.
        if (item.contains("seconds")) {
            if (!item["seconds"].is_number() || item["seconds"].get<double>() < 0 || item["seconds"].get<double>() > 600)
                Bad(where + ".seconds", "must be a number of seconds from 0 to 600");
            // Adding 0.5 rounds to the nearest tenth instead of truncating.
            auto tenths = static_cast<std::uint32_t>(item["seconds"].get<double>() * 10 + 0.5);
            message.length = MessageLength(message.bits, tenths);
        } else {
            message.length = static_cast<std::uint32_t>(ReadInt(item, "length", where, 0, 0xFFFFFF, 0));
        }
        // A zero length marks the slot empty, so bits are cleared to match. With bits 0,
        // MessageLength gives 0, so that case also ends here.
        if (message.length == 0) message.bits = 0;
    }
}

void ReadSoundTable(const json& root, SimModuleState& state) {
    auto it = root.find("soundTable");
    if (it == root.end()) return;
    // A null table means the module has none; this differs from a missing key, which keeps the
    // default present but empty table.
    if (it->is_null()) {
        state.soundTable = SimSoundTable{};
        state.soundTable.present = false;
        return;
    }
    const std::string where = "soundTable";
    RequireObject(*it, where);
    SimSoundTable table;
    if (it->contains("label")) table.label = ToLabelForm((*it)["label"], where + ".label", kMaxLabelLength);
    if (const json* sentences = OptionalArray(*it, "sentences", where)) {
        for (std::size_t i = 0; i < sentences->size(); ++i) {
            const json& s = (*sentences)[i];
            if (!s.is_string()) Bad(where + ".sentences[" + std::to_string(i) + "]", "must be a text");
            table.sentences.push_back(s.get<std::string>());
        }
    }
    // The count defaults to the number of sentences, so three sentences and no count give sounds 1
    // to 3.
    table.count = ReadInt(*it, "count", where, 0, kMaxSoundTableCount, static_cast<int>(table.sentences.size()));
    state.soundTable = std::move(table);
}

void ReadGrammars(const json& root, SimModuleState& state) {
    const json* grammars = OptionalArray(root, "grammars", "state");
    if (!grammars) return;
    // The limit is checked before the old list is cleared, so an oversized list leaves the state's
    // grammars untouched until the load fails anyway.
    if (grammars->size() > kMaxGrammars) Bad("grammars", "holds more than 28 grammars");
    // A present list replaces all grammars; an absent one keeps the current list.
    state.grammars.clear();
    for (std::size_t k = 0; k < grammars->size(); ++k) {
        const std::string where = "grammars[" + std::to_string(k) + "]";
        const json& item = RequireObject((*grammars)[k], where);
        SimGrammar grammar;
        grammar.flags = ReadInt(item, "flags", where, 0, 31, 0);
        if (const json* words = OptionalArray(item, "words", where)) {
            if (words->size() > 32) Bad(where + ".words", "holds more than 32 words");
            for (std::size_t i = 0; i < words->size(); ++i) {
                grammar.words.push_back(
                    ToLabelForm((*words)[i], where + ".words[" + std::to_string(i) + "]", kMaxWordLabelLength));
            }
        }
        state.grammars.push_back(std::move(grammar));
    }
}

void ReadPins(const json& root, SimModuleState& state) {
    const json* pins = OptionalArray(root, "pins", "state");
    if (!pins) return;
    for (std::size_t k = 0; k < pins->size(); ++k) {
        const std::string where = "pins[" + std::to_string(k) + "]";
        const json& item = RequireObject((*pins)[k], where);
        if (!item.contains("pin")) Bad(where, "needs its \"pin\" number (1 to 6)");
        // Pins are numbered 1 to 6 in the file and stored from index 0, so pin 1 is pins[0].
        SimPin& pin = state.pins[ReadInt(item, "pin", where, 1, kPinCount, 1) - 1];
        // Fields not given keep the pin's current values, so an entry can change only its mode or
        // only its input.
        pin.mode = ReadInt(item, "mode", where, 0, 4, pin.mode);
        pin.inputLevel = ReadInt(item, "input", where, 0, 1, pin.inputLevel);
    }
}

void ReadSettings(const json& root, SimModuleState& state) {
    auto it = root.find("settings");
    // Each setting falls back to its current value, so a partial object changes only the keys it
    // names.
    if (it == root.end() || it->is_null()) return;
    const std::string where = "settings";
    RequireObject(*it, where);
    SimSettings& s = state.settings;
    s.knob = ReadInt(*it, "knob", where, 0, 4, s.knob);
    s.level = ReadInt(*it, "level", where, 1, 5, s.level);
    s.micDistance = ReadInt(*it, "micDistance", where, 1, 3, s.micDistance);
    s.trailingSilence = ReadInt(*it, "trailingSilence", where, 0, 31, s.trailingSilence);
    s.fastRecognition = ReadInt(*it, "fastRecognition", where, 0, 1, s.fastRecognition);
    // -1 is accepted; as the timeout comment in the header says, 0 or less means listening has no
    // limit.
    s.timeoutSeconds = ReadInt(*it, "timeout", where, -1, 31, s.timeoutSeconds);
    s.language = ReadInt(*it, "language", where, 0, 5, s.language);
    s.replyDelayCode = ReadInt(*it, "replyDelay", where, 0, 31, s.replyDelayCode);
}

void ReadState(const json& root, SimModuleState& state) {
    RequireObject(root, "state");
    if (root.contains("format") && root["format"] != kFormatName) Bad("format", "is not \"orvanisim module\"");
    // Read only for its range check; the value itself is not kept.
    ReadInt(root, "version", "state", 1, kFormatVersion, kFormatVersion);
    if (root.contains("id")) {
        const json& id = root["id"];
        // The identification character must lie from "A" to "`", the range DeviceName and
        // DeviceRevision interpret.
        if (!id.is_string() || id.get<std::string>().size() != 1 || id.get<std::string>()[0] < 'A' ||
            id.get<std::string>()[0] > '`')
            Bad("id", "must be one identification character from \"A\" to \"`\"");
        state.idChar = id.get<std::string>()[0];
    }
    state.memoryStatus = ReadInt(root, "memoryStatus", "state", 0, 0xFF, 0);
    ReadSettings(root, state);
    ReadGroups(root, state);
    ReadMessages(root, state);
    ReadSoundTable(root, state);
    ReadGrammars(root, state);
    ReadPins(root, state);
    // Kept as loaded for other personalities; it must be an object but its contents are not
    // checked.
    if (root.contains("extra")) state.extra = RequireObject(root["extra"], "extra");
}

// Gives null for kNone; ModuleStateToJson calls this only when a conflict is set.
json ConflictToJson(const SimCommand& command) {
    switch (command.conflict) {
    case ConflictKind::kCommand: return json{{"command", command.conflictValue}};
    case ConflictKind::kTrigger: return json{{"trigger", command.conflictValue}};
    case ConflictKind::kNone: break;
    }
    return nullptr;
}

}  // namespace

json ModuleStateToJson(const SimModuleState& state) {
    json root;
    root["format"] = kFormatName;
    root["version"] = kFormatVersion;
    root["id"] = std::string(1, state.idChar);
    root["memoryStatus"] = state.memoryStatus;
    const SimSettings& s = state.settings;
    // Every setting is written on each save, so a saved file does not depend on the defaults of a
    // later build.
    root["settings"] = {{"knob", s.knob},
                        {"level", s.level},
                        {"micDistance", s.micDistance},
                        {"trailingSilence", s.trailingSilence},
                        {"fastRecognition", s.fastRecognition},
                        {"timeout", s.timeoutSeconds},
                        {"language", s.language},
                        {"replyDelay", s.replyDelayCode}};
    json groups = json::array();
    for (int g = 0; g < kGroupCount; ++g) {
        // Empty groups are left out; on load, unlisted groups stay empty, so the round trip keeps
        // them empty.
        if (state.groups[g].commands.empty()) continue;
        json commands = json::array();
        for (const SimCommand& c : state.groups[g].commands) {
            json command{{"label", c.label}, {"trainings", c.trainings}};
            if (c.conflict != ConflictKind::kNone) command["conflict"] = ConflictToJson(c);
            // Data is written only for trained commands, which matches ReadCommand keeping zeros
            // for untrained ones.
            if (c.trainings > 0) command["data"] = WriteData(c.data);
            commands.push_back(std::move(command));
        }
        groups.push_back({{"group", g}, {"commands", std::move(commands)}});
    }
    root["groups"] = std::move(groups);
    json messages = json::array();
    for (int m = 0; m < kMessageSlots; ++m) {
        const SimMessage& message = state.messages[m];
        // A slot is written when it holds a recording or is damaged; a damaged empty slot must be
        // saved to keep its "e" answer.
        if (message.bits <= 0 && !message.damaged) continue;
        // The raw length is saved rather than seconds, so a reload gives back the exact count
        // without rounding through tenths.
        json item{{"slot", m}, {"bits", message.bits}, {"length", message.length}};
        if (message.damaged) item["damaged"] = true;
        messages.push_back(std::move(item));
    }
    root["messages"] = std::move(messages);
    if (state.soundTable.present) {
        root["soundTable"] = {{"label", state.soundTable.label},
                              {"count", state.soundTable.count},
                              {"sentences", state.soundTable.sentences}};
    } else {
        // An explicit null records "no table"; leaving the key out would reload as the default
        // present table.
        root["soundTable"] = nullptr;
    }
    json grammars = json::array();
    for (const SimGrammar& grammar : state.grammars) grammars.push_back({{"flags", grammar.flags}, {"words", grammar.words}});
    root["grammars"] = std::move(grammars);
    json pins = json::array();
    // All six pins are written, so a reload sets each pin's mode and input.
    for (int p = 0; p < kPinCount; ++p)
        pins.push_back({{"pin", p + 1}, {"mode", state.pins[p].mode}, {"input", state.pins[p].inputLevel}});
    root["pins"] = std::move(pins);
    root["extra"] = state.extra;
    return root;
}

bool ModuleStateFromJson(const json& root, SimModuleState& state, std::string* error) {
    // Reading starts from the defaults, not from the caller's state, so keys the document leaves
    // out take their default values.
    SimModuleState loaded = DefaultModuleState();
    try {
        ReadState(root, loaded);
    } catch (const BadValue& bad) {
        if (error) *error = bad.text;
        return false;
    } catch (const json::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    // The caller's state changes only here, after the whole document has read without error.
    state = std::move(loaded);
    return true;
}

bool LoadModuleState(const std::string& path, SimModuleState& state, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // A folder opens as a stream but fails (throws, even) when read: only
    // regular files are read, and whole, before the parser sees them.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return fail("cannot open " + path);
    if (!std::filesystem::is_regular_file(status)) return fail(path + " is not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open " + path);
    std::ostringstream text;
    try {
        text << in.rdbuf();
    } catch (const std::exception&) {
        return fail("cannot read " + path);
    }
    if (in.bad()) return fail("cannot read " + path);
    // Parsing with exceptions off yields a discarded value on bad syntax instead of throwing.
    json root = json::parse(text.str(), nullptr, false);
    if (root.is_discarded()) return fail(path + " is not valid JSON");
    std::string why;
    // The reason is prefixed with the path, giving for example "state.json: id: must be one
    // identification character…".
    if (!ModuleStateFromJson(root, state, &why)) return fail(path + ": " + why);
    return true;
}

bool SaveModuleState(const std::string& path, const SimModuleState& state, std::string* error) {
    // Temporary file in the same folder, so the rename cannot cross file systems.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    // Removed also when a signal ends the program while it is written.
    platform::CTempFileRegistration registration(temporary);
    {
        // A failed open leaves the stream in a failed state, so the check below also covers a
        // folder that cannot be written.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << ModuleStateToJson(state).dump(2) << '\n';
        // Flushing first means a write error from buffered data shows in the stream state before
        // the check.
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            if (error) *error = "cannot write " + temporary;
            return false;
        }
    }
    // On disk before it replaces the old file, so a crash leaves one of the two whole.
    if (int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    // On POSIX, rename replaces an existing file in one step, so readers see either the old file
    // or the new one whole.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::error_code ignored;
        // On failure the temporary file is deleted, so a failed save leaves only the old file
        // behind.
        std::filesystem::remove(temporary, ignored);
        if (error) *error = "cannot replace " + path;
        return false;
    }
    return true;
}

}  // namespace sim
