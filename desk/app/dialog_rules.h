// Enable rules of a tool dialog: one table per dialog, each entry a control (by its
// identifier) and the condition on the dialog's state that enables it. The dialog fills its
// state after every change and applies the whole table, so no handler enables or disables a
// control on its own.
#pragma once

#include <QtWidgets/QWidget>

#include <map>
#include <span>

namespace desk {

template <class State>
struct ControlRule {
  int control;
  bool (*enabled)(const State&);
};

// Controls of a dialog by identifier.
using ControlMap = std::map<int, QWidget*>;

template <class State>
void ApplyControlRules(std::span<const ControlRule<State>> rules, const State& state, const ControlMap& controls) {
  for (const ControlRule<State>& rule : rules) {
    const auto found = controls.find(rule.control);
    if (found == controls.end() || found->second == nullptr) continue;
    const bool enabled = rule.enabled(state);
    if (found->second->isEnabled() != enabled) found->second->setEnabled(enabled);
  }
}

inline QWidget* ControlOf(const ControlMap& controls, int id) {
  const auto found = controls.find(id);
  return found == controls.end() ? nullptr : found->second;
}

}  // namespace desk
