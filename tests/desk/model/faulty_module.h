// The simulator's module with chosen requests answered otherwise: after the
// client has sent one of the trigger byte strings (a command letter and its
// argument characters), the module's next reply is replaced (by "?" unless
// a rule says otherwise, which the desktop side takes as an unexpected reply,
// so that one read fails). Every other exchange goes through the real module
// personality.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/module_personality.h"
#include "sim/personality.h"

class CFaultyModule final : public sim::CSimPersonality {
public:
    // After `trigger` has been sent `skip` times, the reply to its next
    // occurrence becomes `reply`.
    struct Rule {
        std::string trigger;
        std::string reply = "?";
        int skip = 0;
    };

    explicit CFaultyModule(std::vector<Rule> rules) : inner_(sim::MakeModulePersonality()), rules_(std::move(rules)) {}

    // For SimOptions::personalityFactory: each trigger's reply becomes "?".
    static sim::SimPersonalityFactory Factory(const std::vector<std::string>& triggers) {
        std::vector<Rule> rules;
        for (const std::string& trigger : triggers) rules.push_back({trigger});
        return Factory(rules);
    }
    static sim::SimPersonalityFactory Factory(std::vector<Rule> rules) {
        return [rules] { return std::make_unique<CFaultyModule>(rules); };
    }

    std::string Name() const override { return "faulty module"; }
    void OnAttach(sim::ISimLine& line) override {
        Line proxy(*this, line);
        inner_->OnAttach(proxy);
    }
    void OnByte(std::uint8_t byte, sim::ISimLine& line) override {
        recent_ += static_cast<char>(byte);
        if (recent_.size() > kRecentBytes) recent_.erase(0, recent_.size() - kRecentBytes);
        for (Rule& rule : rules_) {
            const std::string& t = rule.trigger;
            if (recent_.size() < t.size() || recent_.compare(recent_.size() - t.size(), t.size(), t) != 0) continue;
            if (rule.skip > 0) {
                --rule.skip;
                continue;
            }
            spoilWith_ = rule.reply;
        }
        Line proxy(*this, line);
        inner_->OnByte(byte, proxy);
    }
    std::optional<std::uint64_t> NextDeadlineMs() const override { return inner_->NextDeadlineMs(); }
    void OnTimer(sim::ISimLine& line) override {
        Line proxy(*this, line);
        inner_->OnTimer(proxy);
    }
    void OnClientClosed(sim::ISimLine& line) override {
        recent_.clear();
        spoilWith_.reset();
        Line proxy(*this, line);
        inner_->OnClientClosed(proxy);
    }

private:
    static constexpr std::size_t kRecentBytes = 8;

    class Line final : public sim::ISimLine {
    public:
        Line(CFaultyModule& owner, sim::ISimLine& line) : owner_(owner), line_(line) {}
        std::uint64_t NowMs() const override { return line_.NowMs(); }
        void SendAt(std::uint64_t atMs, std::string_view bytes) override {
            if (owner_.spoilWith_) {
                const std::string reply = *owner_.spoilWith_;
                owner_.spoilWith_.reset();
                line_.SendAt(atMs, reply);
                return;
            }
            line_.SendAt(atMs, bytes);
        }
        void CancelPendingReplies() override { line_.CancelPendingReplies(); }
        std::uint32_t BaudRate() const override { return line_.BaudRate(); }
        std::optional<sim::SimOutcome> TakeOutcome(sim::OutcomeTarget target) override {
            return line_.TakeOutcome(target);
        }
        sim::SimModuleState& State() override { return line_.State(); }
        void SwitchTo(std::unique_ptr<sim::CSimPersonality> next) override { line_.SwitchTo(std::move(next)); }
        void Note(std::string_view text) override { line_.Note(text); }
        sim::SimLineSignals LineSignals() const override { return line_.LineSignals(); }
        void Reenumerate(const std::string& newName, std::uint32_t afterMs) override {
            line_.Reenumerate(newName, afterMs);
        }
        std::string PortName() const override { return line_.PortName(); }
        void SetPortIdentity(const std::string& friendlyName, const std::string& hardwareId) override {
            line_.SetPortIdentity(friendlyName, hardwareId);
        }

    private:
        CFaultyModule& owner_;
        sim::ISimLine& line_;
    };

    std::unique_ptr<sim::CSimPersonality> inner_;
    std::vector<Rule> rules_;
    std::string recent_;
    std::optional<std::string> spoilWith_;
};
