#!/usr/bin/env bash
# desktopInstall_test.sh CHECK BUILD_DIR: installs the build into a
# temporary prefix (or packs it) and checks one side of the result:
#   tree      every file where the freedesktop.org and Debian layouts put it,
#             and the programs still start once the tree is moved elsewhere
#   entry     the desktop entry passes desktop-file-validate
#   appstream the AppStream metadata passes appstreamcli validate
#   mime      the MIME database built from the tree names Vorn's types for
#             sample discs, tapes and snapshots, and the entry opens them
#   man       both manual pages render cleanly and list every flag of --help
#   package   cpack -G DEB makes a package holding all of it, with its
#             library dependencies declared
# Exit status 77 (a skip) names a missing tool.
set -euo pipefail
check=$1
build=$(cd "$2" && pwd)

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
need() { command -v "$1" >/dev/null 2>&1 || skip "$1 is not installed ($2; scripts/install-deps.sh installs it)"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
install_tree() { cmake --install "$build" --prefix "$prefix" >/dev/null; }

sizes="16 24 32 48 64 128 256"
expected_files() {
  echo bin/vorn bin/vorn-headless share/applications/vorn.desktop \
    share/metainfo/io.github.vorn.Vorn.metainfo.xml share/mime/packages/vorn.xml \
    share/icons/hicolor/scalable/apps/vorn.svg share/man/man1/vorn.1.gz share/man/man1/vorn-headless.1.gz
  for s in $sizes; do echo "share/icons/hicolor/${s}x${s}/apps/vorn.png"; done
}

# The flags a program's --help lists: the first word of each item line.
help_flags() { "$1" --help | grep -E '^  [-@][^ ]' | sed -E 's/^  ([^ ,]+).*/\1/' | sort -u; }

case $check in
tree)
  install_tree
  for f in $(expected_files); do [ -f "$prefix/$f" ] || fail "$f is not installed"; done
  for p in vorn vorn-headless; do [ -x "$prefix/bin/$p" ] || fail "bin/$p is not executable"; done
  for s in $sizes; do
    png=$prefix/share/icons/hicolor/${s}x${s}/apps/vorn.png
    # The PNG header's width and height, big-endian at bytes 16 and 20.
    size=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$size" = "${s}x${s}" ] || fail "the ${s}x${s} icon is $size"
  done
  # Nothing outside the prefix, nothing but bin/ and share/ in it.
  extra=$(cd "$prefix" && find . -mindepth 1 -maxdepth 1 | sort | tr '\n' ' ')
  [ "$extra" = "./bin ./share " ] || fail "the prefix holds $extra"
  # A relocated tree still works: nothing in it depends on where it was installed.
  mv "$prefix" "$work/moved"
  "$work/moved/bin/vorn-headless" --help >/dev/null || fail "the moved vorn-headless does not start"
  "$work/moved/bin/vorn" --help >/dev/null || fail "the moved vorn does not start"
  if grep -rl --binary-files=text "$prefix" "$work/moved" >/dev/null; then
    fail "installed files name the install prefix: $(grep -rl --binary-files=text "$prefix" "$work/moved")"
  fi
  ;;
entry)
  need desktop-file-validate "Debian's desktop-file-utils"
  install_tree
  out=$(desktop-file-validate "$prefix/share/applications/vorn.desktop" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate warns: $out"
  grep -qx 'Categories=Game;Emulator;' "$prefix/share/applications/vorn.desktop" || fail "the categories are not Game and Emulator"
  grep -qx 'Exec=vorn %f' "$prefix/share/applications/vorn.desktop" || fail "the entry does not pass a file to vorn"
  ;;
appstream)
  need appstreamcli "Debian's appstream"
  install_tree
  appstreamcli validate --no-net "$prefix/share/metainfo/io.github.vorn.Vorn.metainfo.xml" || fail "appstreamcli validate"
  ;;
mime)
  need update-mime-database "Debian's shared-mime-info"
  need update-desktop-database "Debian's desktop-file-utils"
  need gio "Debian's libglib2.0-bin"
  install_tree
  update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database fails on the installed vorn.xml"
  update-desktop-database "$prefix/share/applications"
  samples=$work/samples
  mkdir "$samples"
  head -c 204800 /dev/zero >"$samples/game.ssd"
  head -c 409600 /dev/zero >"$samples/GAME.DSD"
  head -c 204800 /dev/zero >"$samples/adfs.adl"
  printf 'UEF File!\0\012\000\000\001\000\000\000\000' >"$samples/tape.uef"
  printf 'UEF File!\0\012\000\000\001\000\000\000\000' >"$samples/uef-without-extension"
  printf 'UEF File!\0\012\000' | gzip -n >"$samples/packed.uef"
  cp "$samples/tape.uef" "$samples/named.uef" && gzip "$samples/named.uef" && mv "$samples/named.uef.gz" "$samples/gzip-naming-a-uef"
  printf 'Compressed Square Wave\032\002\000' >"$samples/tape.csw"
  printf 'Compressed Square Wave\032\002\000' >"$samples/csw-without-extension"
  printf 'VornSnapshot\r\n\032\n\001\000\000\000' >"$samples/state.vsnap"
  printf 'VornSnapshot\r\n\032\n\001\000\000\000' >"$samples/snapshot-without-extension"
  # Only the temporary tree: the system's own types must not decide.
  export XDG_DATA_DIRS=$prefix/share XDG_DATA_HOME=$work/no-user-data
  type_of() { gio info -a standard::content-type "$samples/$1" | sed -n 's/^ *standard::content-type: //p'; }
  while read -r file type; do
    got=$(type_of "$file")
    [ "$got" = "$type" ] || fail "$file is $got, not $type"
  done <<'END'
game.ssd application/x-bbc-disc-image
GAME.DSD application/x-bbc-disc-image
adfs.adl application/x-bbc-disc-image
tape.uef application/x-uef-tape
uef-without-extension application/x-uef-tape
packed.uef application/x-uef-tape
gzip-naming-a-uef application/x-uef-tape
tape.csw application/x-csw-tape
csw-without-extension application/x-csw-tape
state.vsnap application/x-vorn-snapshot
snapshot-without-extension application/x-vorn-snapshot
END
  # The desktop entry offers itself for every type the MIME file defines.
  for type in $(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$prefix/share/mime/packages/vorn.xml"); do
    grep -q "^$type=.*vorn.desktop" "$prefix/share/applications/mimeinfo.cache" || fail "vorn.desktop does not open $type"
  done
  ;;
man)
  need man "Debian's man-db"
  need groff "Debian's groff-base"
  install_tree
  for p in vorn vorn-headless; do
    page=$prefix/share/man/man1/$p.1.gz
    warnings=$(zcat "$page" | groff -man -ww -z -Tutf8 2>&1) || fail "groff fails on $p.1"
    [ -z "$warnings" ] || fail "groff warns on $p.1: $warnings"
    text=$(MANWIDTH=200 man -l "$page" 2>/dev/null)
    for flag in $(help_flags "$prefix/bin/$p"); do
      grep -qF -- "$flag" <<<"$text" || fail "$p.1 does not list $flag"
    done
    [ "$(help_flags "$prefix/bin/$p" | wc -l)" -gt 5 ] || fail "$p --help lists too few flags to compare"
  done
  ;;
package)
  need cpack "CMake"
  need dpkg-deb "Debian's dpkg"
  need dpkg-shlibdeps "Debian's dpkg-dev"
  ( cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/packages" >/dev/null ) || fail "cpack -G DEB"
  deb=$(ls "$work"/packages/vorn_*.deb)
  info=$(dpkg-deb --info "$deb")
  contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
  for f in $(expected_files); do
    grep -qx "./usr/$f" <<<"$contents" || fail "the package lacks /usr/$f"
  done
  depends=$(sed -n 's/^ Depends: //p' <<<"$info")
  for library in libwxgtk3.2 libsdl2 libcairo2 libpng16 libx11 zlib1g libc6 libstdc++6; do
    grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
  done
  grep -q '^ Package: vorn$' <<<"$info" || fail "the package is not called vorn"
  grep -q '^ Section: otherosfs$' <<<"$info" || fail "the package's section is not otherosfs"
  ;;
*)
  fail "unknown check $check"
  ;;
esac
echo "OK: $check"
