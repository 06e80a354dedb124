#!/usr/bin/env bash
# The man pages against the programs: every command and option that
# orvanictl's and orvanisim's --help list is described in their page, and each
# page builds with scdoc into a page man can lay out.
# Usage: man_page_test.sh SOURCE_DIR BIN_DIR
set -uo pipefail
src=$1
bin=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export HOME=$(mktemp -d)
trap 'rm -rf "$HOME"' EXIT
export XDG_CONFIG_HOME=$HOME/config XDG_RUNTIME_DIR=$HOME/run
export PATH=$bin:$PATH

help_options() { grep -E '^  +-' | sed -E 's/^ +//; s/[ ].*//' | tr ',' '\n' | sort -u; }
help_commands() { sed -n '/^Subcommands:/,/^$/p' | grep -E '^  [a-z]' | awk '{print $1}' | sort -u; }
# An option is named in bold, as "*--knob*" or "*-p*, *--port*".
names() { grep -qF -- "*$2*" "$1"; }

for page in orvanidesk orvanictl orvanisim koltapack koltaflash blipwave; do
  scd=$src/packaging/man/$page.1.scd
  [ -f "$scd" ] || { fail "no man page source for $page"; continue; }
  out=$(scdoc < "$scd") || { fail "scdoc rejects $page.1.scd"; continue; }
  grep -q '^\.TH "\?'"$page"'"\? "\?1"\?' <<<"$out" || fail "$page.1 is not a section 1 page"
done

ctl=$src/packaging/man/orvanictl.1.scd
commands=$(orvanictl --help | help_commands)
[ -n "$commands" ] || fail "no commands in orvanictl --help"
options=$( (orvanictl --help; for c in $commands; do orvanictl "$c" --help; done
            for s in $(orvanictl token --help | help_commands); do orvanictl token "$s" --help; done) | help_options)
for command in $commands; do
  grep -q "^\*$command\( \|\*\)" "$ctl" || fail "orvanictl(1) does not describe the command $command"
done
for option in $options; do
  names "$ctl" "$option" || fail "orvanictl(1) does not name the option $option"
done
for option in $(orvanisim --help | sed -n '/^Options:/,/^$/p' | help_options); do
  names "$src/packaging/man/orvanisim.1.scd" "$option" || fail "orvanisim(1) does not name the option $option"
done

echo "$failures failure(s) in the man pages"
[ $failures = 0 ]
