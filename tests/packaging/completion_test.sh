#!/usr/bin/env bash
# The shell completions against the programs they complete: the commands and
# options they offer are exactly those the programs' --help lists (a command or
# option added to a program without its completion fails here), and the port
# names come from "orvanictl ports", here a running simulator's port.
# Usage: completion_test.sh SOURCE_DIR BIN_DIR
set -uo pipefail
src=$1
bin=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

scratch=$(mktemp -d)
sim=
cleanup() { [ -n "$sim" ] && kill "$sim" 2>/dev/null; wait 2>/dev/null; rm -rf "$scratch"; }
trap cleanup EXIT
export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export PATH=$bin:$PATH

source /usr/share/bash-completion/bash_completion || { echo "bash-completion is not installed"; exit 1; }
source "$src/packaging/completions/orvanictl.bash"
source "$src/packaging/completions/orvanisim.bash"

# complete WORD... : what bash offers for the last word.
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "_$1" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort -u
}

# The option names of a --help text (CLI11's "  -o,--output TEXT", orvanisim's "  --name NAME").
help_options() { grep -E '^  +-' | sed -E 's/^ +//; s/[ ].*//' | tr ',' '\n' | sort -u; }
# The sub-command names of a CLI11 --help text.
help_commands() { sed -n '/^Subcommands:/,/^$/p' | grep -E '^  [a-z]' | awk '{print $1}' | sort -u; }

same() {  # what expected offered
  if [ "$2" != "$3" ]; then
    fail "$1: --help lists [$(echo $2)], the completion offers [$(echo $3)]"
  fi
}

commands=$(orvanictl --help | help_commands)
[ -n "$commands" ] || fail "no commands in orvanictl --help"
same "orvanictl commands" "$commands" "$(complete_words orvanictl '')"
same "orvanictl options" "$(orvanictl --help | help_options)" "$(complete_words orvanictl -)"
for command in $commands; do
  if [ "$command" = token ]; then
    subs=$(orvanictl token --help | help_commands)
    same "orvanictl token commands" "$subs" "$(complete_words orvanictl token '')"
    for sub in $subs; do
      same "orvanictl token $sub options" "$(orvanictl token "$sub" --help | help_options)" \
        "$(complete_words orvanictl -p x token "$sub" -)"
    done
    continue
  fi
  same "orvanictl $command options" "$(orvanictl "$command" --help | help_options)" \
    "$(complete_words orvanictl -p x "$command" -)"
done
same "orvanisim options" "$(orvanisim --help | sed -n '/^Options:/,/^$/p' | help_options)" \
  "$(complete_words orvanisim -)"

# Port names: a simulator's port appears once it is registered.
orvanisim --name completion-test --no-stdin >/dev/null 2>&1 &
sim=$!
port=$XDG_RUNTIME_DIR/orvani/ports/completion-test
for _ in $(seq 100); do
  orvanictl ports | cut -f1 | grep -qx "$port" && break
  sleep 0.1
done
for option in -p --port; do
  complete_words orvanictl "$option" '' | grep -qx "$port" || fail "orvanictl $option does not offer $port"
done

# zsh: the files parse, and name every command and option the bash ones do.
if command -v zsh >/dev/null; then
  for f in _orvanictl _orvanisim; do
    zsh -n "$src/packaging/completions/$f" || fail "zsh cannot read $f"
  done
  for command in $commands; do
    grep -q "'$command:" "$src/packaging/completions/_orvanictl" || fail "_orvanictl lacks the command $command"
  done
  for option in $( (orvanictl --help; for c in $commands; do orvanictl "$c" --help; done;
                    for s in send listen generate; do orvanictl token "$s" --help; done) | help_options); do
    grep -q -- "$option" "$src/packaging/completions/_orvanictl" || fail "_orvanictl lacks the option $option"
  done
  for option in $(orvanisim --help | sed -n '/^Options:/,/^$/p' | help_options); do
    grep -q -- "$option" "$src/packaging/completions/_orvanisim" || fail "_orvanisim lacks the option $option"
  done
else
  echo "zsh is not installed: its completions were not read"
fi

echo "$failures failure(s) in the shell completions"
[ $failures = 0 ]
