// CVoiceModule: the one module object, and the only way into the module.
//
// Every module operation is a method here and follows one exchange:
//   take the lock; show the prompt (long operations); Discard; SendCommand;
//   ReceiveReply with the operation's wait; fetch the status's values;
//   decode; close the prompt; release the lock.
// Results are yes/no. A "no" has already been shown to the user (through
// IUserInterface) unless the operation's comment says it is quiet. After any
// failure the object stays usable: the lock is free, no prompt is open, the
// current transport is unchanged. Nothing is retried.
//
// Locking: the lock is re-entrant and covers every whole exchange, so no two
// exchanges interleave on the line. Callers that also lock a content-store
// record take the record first and this lock second. The model layer may
// hold the lock across several operations (connection flow) with
// std::lock_guard / std::unique_lock on the object itself (lock, unlock,
// try_lock). Real-time lip-sync keeps the lock from StartLipsync until
// StopLipsync, on the thread that runs the lip-sync.
//
// Message boxes are shown after the exchange closed its prompt and released
// the lock (when the caller holds the lock too, while the caller's hold
// lasts), so a front end that serves the box on its own thread never waits
// behind a reader that waits for the box.
//
// Argument values on the wire are -1..31 (one character each, see
// voice_proxy.h). Wider numbers travel as 4-bit or 5-bit pieces as each
// operation states. An operation whose inputs would give a value outside
// -1..31 sends nothing and fails with its send-failure text and the system
// text of kErrorInvalidParameter, so a bad number never reaches the module as
// a stray command character.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "desk/link/transport_table.h"
#include "desk/link/user_interface.h"

class CVoiceModule {
public:
    // --- Constants shared with the model layer and the front ends ---

    // Reply waits, in tenths of a second.
    static constexpr int kReplyWaitDefault = 30;      // 3 s
    static constexpr int kReplyWaitLong = 100;        // 10 s
    static constexpr int kReplyWaitMemoryRepair = 400;  // 40 s
    static constexpr int kReplyWaitInterrupt = 50;    // 5 s
    // Extra listening margins of training and recognition (tenths).
    static constexpr int kTrainingMarginTenths = 10;
    static constexpr int kRecognitionMarginTenths = 20;
    // Recognition timeout at construction (tenths).
    static constexpr std::int32_t kInitialRecognitionTimeout = 30;

    // Outcome values of training, verification and recognition. Besides
    // these: 0..31 an index, -(w + 1) trigger word w. Compared signed, every
    // constant lies below every -(w + 1): outcome > kOutcomeNoConflict means
    // a conflict.
    static constexpr std::int32_t kOutcomeNoConflict = static_cast<std::int32_t>(0xEBAD0000u);
    static constexpr std::int32_t kOutcomeConflictUnknown = static_cast<std::int32_t>(0xEBAD0001u);
    static constexpr std::int32_t kOutcomeTimedOut = static_cast<std::int32_t>(0xEBAD0002u);
    static constexpr std::int32_t kOutcomeFailed = static_cast<std::int32_t>(0xEBAD0003u);

    // What ResetMemory erases.
    static constexpr std::int32_t kResetAll = 17;
    static constexpr std::int32_t kResetCommands = 3;
    static constexpr std::int32_t kResetMessages = 12;

    // Groups and limits.
    static constexpr int kGroupCount = 17;      // 0 trigger, 1..15 commands, 16 password
    static constexpr int kTriggerGroup = 0;
    static constexpr int kPasswordGroup = 16;
    static constexpr int kMaxCommands = 32;
    static constexpr int kMaxLabelLength = 31;
    static constexpr int kMessageSlotCount = 32;
    static constexpr int kCommandDataLength = 516;  // 4-bit values per command

    // Pin modes.
    static constexpr std::int32_t kPinOutputLow = 0;
    static constexpr std::int32_t kPinOutputHigh = 1;
    static constexpr std::int32_t kPinInputHiZ = 2;
    static constexpr std::int32_t kPinInputStrongPullUp = 3;
    static constexpr std::int32_t kPinInputWeakPullUp = 4;

    // The key of the dial tone in PlayTone (0..15 are DTMF keys).
    static constexpr std::int32_t kDialToneKey = -1;

    // ui: how this object reaches the user. makeSerial: the serial port of
    // each transport (empty: real ports).
    explicit CVoiceModule(IUserInterface& ui, const SerialFactory& makeSerial = {});
    CVoiceModule(const CVoiceModule&) = delete;
    CVoiceModule& operator=(const CVoiceModule&) = delete;

    // --- Lock (re-entrant); satisfies Lockable for std::lock_guard ---
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool try_lock() { return mutex_.try_lock(); }

    // --- Transports ---
    CTransportTable& Transports() { return transports_; }
    // None while disconnected. The connection flow sets it (under the lock)
    // to the transport that detected a device, and back to none.
    CVoiceProxy* CurrentTransport() const { return current_.load(); }
    void SetCurrentTransport(CVoiceProxy* proxy);
    IUserInterface& UserInterface() { return ui_; }

    // --- Last report ---
    std::string MessageText() const;
    std::string CaptionText() const;
    // Replaces the message text (for texts composed outside this object).
    void SetMessageText(std::string text);
    // Shows the message text in a box: icon kind 0x10, 0x30 or 0x40 first
    // sets the caption to "Error", "Warning" or "Information" (any other kind
    // keeps the caption); appendSystemText appends "\n\n" and the text of the
    // thread's current last error. Returns the button pressed.
    MessageResult Report(bool appendSystemText, std::uint32_t iconKind);
    // SetMessageText, then Report.
    MessageResult Report(std::string text, bool appendSystemText, std::uint32_t iconKind);

    // The prompt window: with a text, shown (or its text replaced); with
    // none, closed. signal: also tell the transport (SignalPrompt on/off).
    void ShowPrompt(std::optional<std::string> text, bool signal);
    bool PromptOpen() const;

    // Recognition timeout in tenths (SetTimeout stores seconds x 10).
    std::int32_t RecognitionTimeout() const;

    // --- Command layer ---
    // Break sequence, then the reply delay this link needs (0 ms direct,
    // 1 ms shield, none for the RoboNova and BASIC Stamp hosts).
    bool EnterControl();
    bool LeaveControl();
    bool ReadVersionId(std::int32_t& versionId);
    // repair: false checks, true repairs (prompt "Fixing memory...\n", 40 s).
    // status: 0 sound, else the module's error code.
    bool CheckMemory(bool repair, std::int32_t& status);
    // what: kResetAll, kResetCommands or kResetMessages.
    bool ResetMemory(std::int32_t what);
    // Called by EnterControl; "y" with the delay code.
    bool SetReplyDelay(std::int32_t milliseconds);
    // Ends a running continuous operation (token listening, lip-sync). Takes
    // no lock and shows nothing: "b", any reply within 5 s, "b", "o" within
    // 5 s.
    bool Interrupt();

    // --- Groups, commands and grammars ---
    bool ReadGroupMask(std::uint32_t& mask);
    bool ReadCommandCount(std::int32_t group, std::int32_t& count);
    // Vocabularies including the four built-in ones.
    bool ReadGrammarCount(std::int32_t& count);
    // grammar: module number (grammar index + 4).
    bool ReadGrammarWordCount(std::int32_t grammar, std::int32_t& count);
    // labels receives one label per word read (partial after a failure).
    bool ReadGrammarWords(std::int32_t grammar, std::int32_t& flags, std::int32_t& count,
                          std::vector<std::string>& labels);
    // conflict is written only when conflictFlag is set.
    bool ReadCommand(std::int32_t group, std::int32_t index, std::string& label, std::int32_t& trainCount,
                     bool& conflictFlag, std::int32_t& conflict);
    bool CreateCommand(std::int32_t group, std::int32_t index);
    bool RemoveCommand(std::int32_t group, std::int32_t index);
    // label: in label form; raised to capitals and cut at the first refused
    // character in place, at most 31 characters sent.
    bool RenameCommand(std::int32_t group, std::int32_t index, std::string& label);
    bool EraseTraining(std::int32_t group, std::int32_t index);

    // --- Training and recognition ---
    // errorCode is written only when the module answered "e".
    bool TrainCommand(std::int32_t group, std::int32_t index, std::int32_t& outcome, std::int32_t& errorCode);
    bool VerifyCommand(std::int32_t group, std::int32_t index, std::int32_t& outcome, std::int32_t& errorCode);
    bool RecognizeCommand(std::int32_t group, std::int32_t& outcome);
    // vocabulary: 0..3 built-in, 4.. custom grammars.
    bool RecognizeWord(std::int32_t vocabulary, std::int32_t& outcome);
    // The text of a module recognition error code, or null.
    static const char* RecognitionErrorText(std::int32_t code);

    // --- Messages and sound table ---
    // status: 0 empty, -1 error, else bits per sample; length: 24 bits.
    bool ReadMessage(std::int32_t slot, std::int32_t& status, std::int32_t& length);
    // timeoutSeconds 0: start and return; negative: poll (quiet no while
    // nothing arrived); positive: start and wait. finished: a status arrived.
    bool RecordMessage(std::int32_t slot, std::int32_t bits, std::int32_t timeoutSeconds, bool& finished);
    // durationTenths sizes the reply wait (plus one second).
    bool PlayMessage(std::int32_t slot, std::int32_t durationTenths, std::int32_t option1, std::int32_t option2);
    bool EraseMessage(std::int32_t slot);
    // `present` (when given) tells a module without a table ("m", count 0)
    // from one whose table is empty.
    bool ReadSoundTable(std::string& label, std::int32_t& count, bool* present = nullptr);
    // level: 256 plays at full level (value 15).
    bool PlaySentence(std::int32_t index, std::int32_t level);

    // --- Recognition settings, language and pins ---
    bool SetKnob(std::int32_t knob);
    bool SetLevel(std::int32_t level);
    bool SetMicDistance(std::int32_t distance);
    bool SetTrailingSilence(std::int32_t silence);
    bool SetFastRecognition(std::int32_t fast);
    // seconds, or -1 at disconnection; on yes the recognition timeout
    // becomes seconds x 10 tenths.
    bool SetTimeout(std::int32_t seconds);
    bool SetLanguage(std::int32_t language);
    bool ReadLanguage(std::int32_t& language);
    bool SetPin(std::int32_t pin, std::int32_t mode);
    bool QueryPin(std::int32_t pin, std::int32_t mode, std::int32_t& level);

    // --- Dial tones, sound tokens and lip-sync ---
    // key 0..15 DTMF with duration in ms (40..1280 in steps of 40);
    // kDialToneKey with a count.
    bool PlayTone(std::int32_t key, std::int32_t duration);
    bool SendToken(std::int32_t bits, std::int32_t token, std::int32_t delayMs);
    // timeoutMs 0: start listening and return; negative: poll (quiet no
    // while nothing arrived); positive: listen and wait. token -1 after a
    // listening timeout.
    bool ReceiveToken(std::int32_t bits, std::int32_t rejection, std::int32_t timeoutMs, std::int32_t& token);
    // Takes the lock and keeps it on every path until StopLipsync.
    bool StartLipsync(std::int32_t threshold, std::int32_t timeoutSeconds);
    // On the thread that holds the lock. Yes with a position, or yes with
    // none when nothing arrived this time; no when the lip-sync has ended
    // ("t" or "i", quiet) or went wrong (shown).
    bool ReadLipsync(std::optional<std::int32_t>& position);
    // Interrupt, then release the lock kept by StartLipsync.
    void StopLipsync();

    // --- Command export and import ---
    // digits: 516 hexadecimal digits "0"-"9", "A"-"F".
    bool ExportCommand(std::int32_t group, std::int32_t index, std::string& digits);
    // digits: 516 hexadecimal digits in either case; nothing is sent when
    // any character is not one.
    bool ImportCommand(std::int32_t group, std::int32_t index, std::string_view digits);

private:
    class Exchange;
    friend class Exchange;

    // The common exchange: send, wait, expect "o". The failure text serves a
    // failed send and a failed receive (error with system text) unless a
    // no-reply text is given for the receive (warning with system text).
    bool ExpectOk(char command, std::span<const std::int32_t> values, int replyWait,
                  const std::string& failureText, const std::string& noReplyText = {});
    bool ExpectOk(char command, std::initializer_list<std::int32_t> values, int replyWait,
                  const std::string& failureText, const std::string& noReplyText = {}) {
        return ExpectOk(command, std::span<const std::int32_t>(values.begin(), values.size()), replyWait,
                        failureText, noReplyText);
    }
    // The statuses training and verification share ("o", "r", "s", "e").
    bool TrainingReply(Exchange& exchange, std::uint8_t status, std::int32_t index, std::int32_t& outcome,
                       std::int32_t& errorCode);
    // The error code after "e" of recognition, or the failure texts.
    bool RecognitionError(Exchange& exchange);
    // The error code after status "e": two nibbles, high first.
    static bool FetchErrorCode(Exchange& exchange, std::int32_t& code);

    IUserInterface& ui_;
    std::recursive_mutex mutex_;
    mutable std::mutex reportMutex_;  // message and caption texts, prompt and lip-sync state
    std::string messageText_;
    std::string captionText_;
    std::atomic<std::int32_t> recognitionTimeout_{kInitialRecognitionTimeout};
    // Atomic: Interrupt reads it without the lock.
    std::atomic<CVoiceProxy*> current_{nullptr};
    CTransportTable transports_;
    bool promptOpen_ = false;
    // The thread that holds the lock for a running lip-sync, if any.
    std::optional<std::thread::id> lipsyncOwner_;
};
