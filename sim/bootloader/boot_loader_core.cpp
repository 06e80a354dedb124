/*
 * Simulates the module's boot loader as a byte-driven state machine. OnByte routes each byte, by
 * state, to the handshake, to command collection, to program-data collection or to the one-byte
 * speed confirmation. Complete commands run in Execute under the target's lock, and every answer
 * goes out through IBootReplies, some after a simulated delay. command_ holds the command in
 * progress and is kept through the program data, because FinishProgram takes its address from it.
 * Refuse answers 'N' and returns to command mode from any state.
 */
#include "sim/bootloader/boot_loader_core.h"

#include <algorithm>

#include "common/serial/boot_loader_commands.h"

namespace sim {

namespace {

using namespace bootloader;

constexpr char kAck = 'A';
// What the boot loader answers to a command it will not carry out.
constexpr char kRefusal = 'N';
// Read and program blocks are always this size; a one-byte program request fills a whole block
// with that byte.
constexpr std::uint32_t kBlockSize = 256;

// Length of each command, opcode included; 0 for bytes that start none.
std::size_t CommandLength(std::uint8_t opcode) {
    // OnCommandByte uses the length to know when a command is complete; e.g. kReadBlock is the
    // opcode, a zero byte, three address bytes and a check byte.
    switch (opcode) {
        case kIdentify:
        case kFlashIdentifier: return 1;
        case kReadBlock:
        case kProgramBlock:
        case kWriteByte: return 6;
        case kEraseSector:
        case kReadByte: return 5;
        case kSetSpeed:
        case kFlashConfiguration:
        case kReadRegister: return 3;
        case kWriteRegister: return 4;
        default: return 0;
    }
}

// Three bytes, least significant first: 0x00 0x10 0x02 gives 0x021000.
std::uint32_t Address(const std::uint8_t* a) { return a[0] | a[1] << 8 | a[2] << 16; }
// The check byte most commands carry is computed over their three address bytes.
std::uint8_t Xor3(const std::uint8_t* a) { return a[0] ^ a[1] ^ a[2]; }
std::string Bytes(std::initializer_list<std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

// Goes back to waiting for "{" at the initial rate and drops any partial command; the handshake
// counter and flash contents on the target are kept.
void CBootLoaderCore::Start() {
    state_ = State::kHandshake;
    command_.clear();
    target_->With([](CBootLoaderTarget& t) { t.lineRate = kInitialBaud; });
}

void CBootLoaderCore::Stop() {
    state_ = State::kStopped;
    command_.clear();
}

void CBootLoaderCore::Abandon() {
    command_.clear();
    data_.clear();
    // Only the states that wait for further bytes fall back to command mode; a handshake in
    // progress is left as it is.
    if (state_ == State::kProgramData || state_ == State::kSpeedConfirm) state_ = State::kCommand;
}

void CBootLoaderCore::OnByte(std::uint8_t byte, std::uint32_t arrivalRate, IBootReplies& out) {
    if (state_ == State::kStopped) return;
    const std::uint32_t listening = target_->With([](CBootLoaderTarget& t) { return t.lineRate; });
    // A byte sent at another rate arrives as noise, which the boot loader drops.
    if (arrivalRate != 0 && arrivalRate != listening) return;
    switch (state_) {
        case State::kHandshake:
        case State::kHandshakeClose: OnHandshakeByte(byte, out); break;
        case State::kCommand: OnCommandByte(byte, out); break;
        case State::kProgramData: OnProgramByte(byte, out); break;
        // The first byte heard after set-speed must be 0x00 for a double acknowledge; anything
        // else is refused. Either way the loader stays at the new rate and then expects a command.
        case State::kSpeedConfirm:
            state_ = State::kCommand;
            command_.clear();
            if (byte == 0x00) out.Reply(Bytes({kAck, kAck}));
            else Refuse(out);
            break;
        case State::kStopped: break;
    }
}

void CBootLoaderCore::OnHandshakeByte(std::uint8_t byte, IBootReplies& out) {
    if (byte == '{') {
        // Every "{" counts as an attempt, but the module answers only from the configured attempt
        // on; with handshakeAnswerAttempt 3 the first two get no answer.
        const bool answer = target_->With([](CBootLoaderTarget& t) {
            ++t.handshakeAttempts;
            return t.handshakeAttempts >= t.config.handshakeAnswerAttempt;
        });
        if (answer) {
            out.Reply("{");
            state_ = State::kHandshakeClose;
        }
    } else if (byte == '}' && state_ == State::kHandshakeClose) {
        out.Reply("\r\n");
        state_ = State::kCommand;
    }
}

void CBootLoaderCore::OnCommandByte(std::uint8_t byte, IBootReplies& out) {
    if (command_.empty()) {
        // A new handshake between commands starts the exchange over.
        if (byte == '{') {
            state_ = State::kHandshake;
            OnHandshakeByte(byte, out);
            return;
        }
        // Bytes that start no command are dropped between commands, so they cannot shift the next
        // command's bytes.
        if (CommandLength(byte) == 0) return;
    }
    command_.push_back(byte);
    // Collection continues until the opcode's full length; e.g. kEraseSector executes on its fifth
    // byte.
    if (command_.size() < CommandLength(command_[0])) return;
    target_->With([&](CBootLoaderTarget& t) { Execute(t, out); });
    // Program-block leaves the state at kProgramData and keeps command_ for FinishProgram; a
    // refusal has already cleared it.
    if (state_ == State::kCommand) command_.clear();
}

void CBootLoaderCore::Refuse(IBootReplies& out) {
    out.Reply(std::string(1, kRefusal));
    command_.clear();
    state_ = State::kCommand;
}

void CBootLoaderCore::Execute(CBootLoaderTarget& t, IBootReplies& out) {
    const std::uint8_t* c = command_.data();
    switch (c[0]) {
        case kIdentify:
            out.Reply(Bytes({t.config.bootloaderX, t.config.bootloaderY,
                             static_cast<std::uint8_t>(t.config.bootloaderX ^ t.config.bootloaderY), kAck}));
            return;
        case kReadBlock:
            // The check covers only the address: address bytes 0x00 0x10 0x02 need check byte
            // 0x12.
            if (c[1] != 0 || c[5] != Xor3(c + 2)) return Refuse(out);
            return ReadBlock(t, Address(c + 2), out);
        case kProgramBlock: {
            // c[1] chooses one fill byte (1) or a full block (0) and is folded into the check; for
            // address bytes 0x00 0x10 0x02 with c[1] = 1 the check must be 0x13.
            if ((c[5] ^ c[1]) != Xor3(c + 2) || c[1] > 1) return Refuse(out);
            out.Reply(std::string(1, kAck));
            dataExpected_ = c[1] == 1 ? 1 : kBlockSize;
            data_.clear();
            state_ = State::kProgramData;
            return;
        }
        case kEraseSector: {
            const std::uint32_t address = Address(c + 1);
            if (c[4] != Xor3(c + 1)) return Refuse(out);
            // This first acknowledge only accepts the command. The outcome follows as a second
            // byte: a refusal for a configured fault or an address outside any sector, else an
            // acknowledge after the erase time.
            out.Reply(std::string(1, kAck));
            std::uint32_t start = 0, length = 0;
            if (t.config.failEraseAt.count(address) != 0 || !t.flash.SectorOf(address, start, length)) {
                return Refuse(out);
            }
            // An ignored erase is still recorded and answered as done, while the flash stays
            // untouched.
            if (t.config.ignoreEraseAt.count(address) == 0) t.flash.EraseSectorAt(address);
            t.erasedSectors.push_back(start);
            // The delay grows with sector length: a 16-unit sector waits 16 × kEraseUnitMs = 400
            // ms. Without eraseTakesTime the answer comes at once.
            const std::uint32_t ms = t.config.eraseTakesTime ? length / CNorFlash::kUnitSize * kEraseUnitMs : 0;
            out.Reply(std::string(1, kAck), ms);
            return;
        }
        case kSetSpeed:
            if (c[1] != 0 || c[2] != 0) return Refuse(out);
            out.Reply(std::string(1, kAck));
            // The boot loader listens at the new rate once its answer is out.
            t.lineRate = kHighBaud;
            ++t.speedSwitches;
            state_ = State::kSpeedConfirm;
            return;
        case kFlashIdentifier:
            out.Reply(Bytes({t.config.flashConfiguration, static_cast<std::uint8_t>(t.config.chip >> 8),
                             static_cast<std::uint8_t>(t.config.chip), kAck}));
            return;
        case kFlashConfiguration:
            // The configuration byte is sent twice and taken only when both copies agree.
            if (c[1] != c[2]) return Refuse(out);
            t.config.flashConfiguration = c[1];
            out.Reply(Bytes({kAck, kAck}));
            return;
        case kWriteByte:
            // The check is the xor of the three address bytes and the value. WriteMemory changes
            // only RAM, yet the command is acknowledged at any address.
            if (c[5] != (Xor3(c + 1) ^ c[4])) return Refuse(out);
            t.WriteMemory(Address(c + 1), c[4]);
            out.Reply(Bytes({kAck, kAck}));
            return;
        case kReadByte:
            if (c[4] != Xor3(c + 1)) return Refuse(out);
            out.Reply(Bytes({kAck, t.ReadMemory(Address(c + 1)), kAck}));
            return;
        case kWriteRegister:
            // Register number and value are checked by their xor. Any of the 256 registers may be
            // written, including the probe registers FamilyRegister inspects.
            if (c[3] != (c[1] ^ c[2])) return Refuse(out);
            t.registers[c[1]] = c[2];
            out.Reply(Bytes({kAck, kAck}));
            return;
        case kReadRegister:
            // Only this one fixed argument pair is accepted, and the reply is always the family
            // register.
            if (c[1] != 0xDD || c[2] != 0xDD) return Refuse(out);
            out.Reply(Bytes({kAck, t.FamilyRegister(), kAck}));
            return;
        default: return;
    }
}

void CBootLoaderCore::ReadBlock(CBootLoaderTarget& t, std::uint32_t address, IBootReplies& out) {
    // The block must lie wholly inside the flash; failReadAt matches only the block's exact start
    // address.
    if (t.config.failReadAt.count(address) != 0 || !t.flash.Contains(address, kBlockSize)) return Refuse(out);
    const std::uint8_t* data = t.flash.Bytes().data() + address;
    // A block of one repeated byte is sent compressed, as flag 0 plus that byte instead of 256
    // bytes.
    const bool uniform = std::all_of(data, data + kBlockSize, [&](std::uint8_t b) { return b == data[0]; });
    std::string reply(1, kAck);
    std::uint8_t sum = 0;
    // Compressed reply: A, 0, value, checksum, A. The checksum is the xor of flag and payload, so
    // an all-0xFF block reads A 00 FF FF A.
    if (uniform) {
        reply += '\0';
        reply += static_cast<char>(data[0]);
        sum = data[0];
    } else {
        // Full reply: A, flag 1, 256 data bytes, the xor of the flag and the data, A.
        reply += '\1';
        sum = 1;
        reply.append(reinterpret_cast<const char*>(data), kBlockSize);
        for (std::uint32_t i = 0; i < kBlockSize; ++i) sum ^= data[i];
    }
    reply += static_cast<char>(sum);
    reply += kAck;
    out.Reply(reply);
}

void CBootLoaderCore::OnProgramByte(std::uint8_t byte, IBootReplies& out) {
    // Collects exactly dataExpected_ bytes (1 or 256); the next byte is taken as the checksum, not
    // as data.
    if (data_.size() < dataExpected_) {
        data_.push_back(byte);
        return;
    }
    // The byte after the data is their xor.
    std::uint8_t sum = 0;
    for (std::uint8_t b : data_) sum ^= b;
    // The state returns to command mode before either outcome, so a bad checksum and a refused
    // program both leave the loader ready for the next command.
    state_ = State::kCommand;
    if (sum != byte) return Refuse(out);
    target_->With([&](CBootLoaderTarget& t) { FinishProgram(t, out); });
    // Cleared only now, because FinishProgram read the address from it.
    command_.clear();
}

void CBootLoaderCore::FinishProgram(CBootLoaderTarget& t, IBootReplies& out) {
    // The address follows the opcode and mode byte, at the same offsets the check in Execute used.
    const std::uint32_t address = Address(command_.data() + 2);
    // The single-byte form fills the whole block with its byte; a full transfer replaces the
    // block.
    std::vector<std::uint8_t> block(kBlockSize, data_[0]);
    if (data_.size() == kBlockSize) block = data_;
    if (t.config.failProgramAt.count(address) != 0 || !t.flash.Program(address, block.data(), kBlockSize)) {
        return Refuse(out);
    }
    // Counts which form was used, judged by how many data bytes arrived.
    ++(data_.size() == 1 ? t.uniformBlocks : t.fullBlocks);
    out.Reply(std::string(1, kAck), t.config.eraseTakesTime ? kProgramBlockMs : 0);
}

}  // namespace sim
