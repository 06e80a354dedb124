#!/usr/bin/env bash
# Checks an installed tree (a DESTDIR install or an unpacked package) under ROOT
# with the prefix /usr: every program runs from there and finds the installed
# data folder, and the desktop, udev, man and completion files are in place and
# valid. Usage: scripts/check-installed-tree.sh ROOT
set -euo pipefail
root=${1:?usage: check-installed-tree.sh ROOT}
usr=$root/usr
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

# Keep the programs away from the real settings and virtual ports.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$XDG_RUNTIME_DIR"

gui=0
[ -e "$usr/bin/orvanidesk" ] && gui=1
programs=(orvanictl orvanisim koltapack koltaflash blipwave)
[ $gui = 1 ] && programs+=(orvanidesk)
for p in "${programs[@]}"; do
  [ -x "$usr/bin/$p" ] || fail "$p is not installed in $usr/bin"
  gzip -t "$usr/share/man/man1/$p.1.gz" 2>/dev/null || fail "man page $p(1) missing or damaged"
done

version=$("$usr/bin/orvanictl" --version) || fail "orvanictl --version exited $?"
[[ $version =~ ^orvanictl\ [0-9]+\.[0-9]+\.[0-9]+$ ]] && ok "$version" || fail "orvanictl --version said: $version"

usage=$("$usr/bin/koltaflash") && [[ $usage == "Arguments: -p <out-port> -c <hex-file> [-nofast]"* ]] \
  && ok "koltaflash usage" || fail "koltaflash without arguments: $usage"
"$usr/bin/koltapack" | grep -q '^Arguments: \[-o <out-prefix>\]' && ok "koltapack usage" || fail "koltapack usage"
if "$usr/bin/blipwave" >/dev/null 2>&1; then fail "blipwave without arguments exited 0"; else ok "blipwave usage"; fi

# No data folder beside the installed programs: the templates come from the
# installed data folder's Config.ini.
[ ! -e "$usr/bin/data" ] || fail "a data folder lies in $usr/bin"
data=$usr/share/orvani-desk
[ -f "$data/Config.ini" ] || fail "no Config.ini in $data"
templates=$(cd / && "$usr/bin/orvanictl" generate --list) || fail "orvanictl generate --list exited $?"
sections=$(grep -c '^\[' "$data/Config.ini")
[ "$(printf '%s\n' "$templates" | grep -c .)" = "$sections" ] && ok "orvanictl lists the $sections templates of $data" \
  || fail "orvanictl generate --list: $templates"
ls "$data"/bridges/*.hex >/dev/null 2>&1 && ok "bridge firmware installed" || fail "no bridge firmware in $data/bridges"

rules=$usr/lib/udev/rules.d/70-orvani-desk.rules
[ -f "$rules" ] && ok "udev rule" || fail "no udev rule $rules"
if udevadm verify --help >/dev/null 2>&1; then
  udevadm verify "$rules" && ok "udevadm verify" || fail "udevadm verify $rules"
fi

for p in orvanictl orvanisim; do
  bash -n "$usr/share/bash-completion/completions/$p" || fail "bash completion for $p"
  [ -f "$usr/share/zsh/vendor-completions/_$p" ] || fail "no zsh completion for $p"
done

if [ $gui = 1 ]; then
  id=org.example.orvani_desk
  ls "$data"/translations/orvanidesk-*.qm >/dev/null 2>&1 && ok "translations installed" \
    || fail "no interface languages in $data/translations"
  desktop-file-validate "$usr/share/applications/$id.desktop" && ok "desktop entry valid" || fail "desktop entry"
  appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >/dev/null && ok "metainfo valid" \
    || fail "metainfo: $(appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml")"
  [ -f "$usr/share/icons/hicolor/scalable/apps/$id.svg" ] && ok "icon" || fail "no icon $id.svg"
fi

echo "$failures failure(s) in the installed tree under $root"
[ $failures = 0 ]
