#!/usr/bin/env bash
# Checks the include graph of the product code against the table of layers in
# docs/architecture.md: a layer includes only from itself and the layers its row's
# "may include" column names, and its library links only to those; <windows.h> appears
# only in kit/ and in win32/ folders, and stream and locale headers only in posix/ folders.
# Exits 1 and names each offending line otherwise, and also when it cannot read the table
# or the tree (git refuses a checkout it does not trust, for one: "dubious ownership").
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
doc=docs/architecture.md

layers=(ground platform table kit handler app)  # bottom to top
declare -A allowed  # layer -> " the layers it may include from, itself too "

# One row of the table: | `table/` | `qm_table` | holds | `ground/`, `platform/` |.
# Its last column is "the standard library", "the layers below", "all layers" or a
# list of layers.
table_rows() {
  local layer i below cell
  [ -r "$doc" ] || { echo "$doc: cannot read the table of layers" >&2; return 1; }
  for i in "${!layers[@]}"; do
    layer=${layers[$i]}
    cell=$(grep -E "^\\| \`$layer/\` \\|" "$doc" | awk -F'|' '{print $(NF-1)}')
    if [ -z "$cell" ] || [ "$(wc -l <<<"$cell")" != 1 ]; then
      echo "$doc: not one row for $layer/ in the table of layers" >&2
      return 1
    fi
    below="${layers[*]:0:$i}"
    case "$cell" in
      *"the standard library"*) allowed[$layer]=" $layer " ;;
      *"the layers below"*) allowed[$layer]=" $below $layer " ;;
      *"all layers"*) allowed[$layer]=" ${layers[*]} " ;;
      *) allowed[$layer]=" $(grep -o -E '`[a-z0-9]+/`' <<<"$cell" | tr -d '`/' | tr '\n' ' ')$layer " ;;
    esac
  done
}
table_rows || exit 1
may_use() { [[ "${allowed[$1]}" == *" $2 "* ]]; }  # may layer $1 use layer $2?
is_layer() { [[ " ${layers[*]} " == *" $1 "* ]]; }

# tree_grep <git grep arguments...>: the lines git grep finds in the checkout's files. git
# grep exits 1 when nothing matches, and above that when it cannot read the tree: then
# the check fails, as reading nothing would pass anything.
tree_grep() {
  local err rc
  err="$(mktemp)"
  git grep "$@" 2>"$err"
  rc=$?
  if [ $rc -gt 1 ]; then
    echo "layers: git cannot read the tree (exit $rc): $(head -n1 "$err")" >&2
    rm -f "$err"
    return 1
  fi
  rm -f "$err"
}
# found <lines>: the lines, none when there are none.
found() { [ -z "$1" ] || printf '%s\n' "$1"; }

includes="$(tree_grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' -- "${layers[@]/%//}")" || exit 1
windows_h="$(tree_grep -n -i -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+<windows\.h>' -- "${layers[@]/%//}")" ||
  exit 1
streams="$(tree_grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+<(fstream|sstream|iostream|istream|ostream|iomanip|locale|regex)>' -- "${layers[@]/%//}")" ||
  exit 1

bad=0
while IFS=: read -r file line text; do
  from=${file%%/*}
  inc=${text#*\"}; inc=${inc%%\"*}
  case "$inc" in */*) ;; *) continue ;; esac  # generated files beside the source
  to=${inc%%/*}
  if ! is_layer "$to" || ! may_use "$from" "$to"; then
    echo "$file:$line: includes $inc, but $from/ may include only from:${allowed[$from]}($doc)"
    bad=1
  fi
  # One platform's file: only from a folder of the same platform.
  for os in win32 posix; do
    if [[ "$inc" == */$os/* && "$file" != */$os/* ]]; then
      echo "$file:$line: includes $inc from outside a $os/ folder"
      bad=1
    fi
  done
done < <(found "$includes")

while IFS=: read -r file line _; do
  case "$file" in kit/* | */win32/*) ;; *)
    echo "$file:$line: <windows.h> outside kit/ and win32/ folders"
    bad=1 ;;
  esac
done < <(found "$windows_h")

# Streams and locales only where Windows never builds: on Windows they bring the C++
# locale machinery into the program, about 0.7 MiB more at start-up (docs/benchmarks.md).
while IFS=: read -r file line _; do
  case "$file" in */posix/*) ;; *)
    echo "$file:$line: a stream or locale header outside posix/ folders (the file layer reads and writes files)"
    bad=1 ;;
  esac
done < <(found "$streams")

# Each layer's library links only to the layers it may include from.
lib_layer() {
  case "$1" in
    qm_ground) echo ground ;; qm_platform) echo platform ;; qm_table) echo table ;;
    qm_kit) echo kit ;; qm_handler) echo handler ;; qm_app) echo app ;; *) echo "" ;;
  esac
}
for layer in "${layers[@]}"; do
  libs="$(tree_grep -h -o -E 'qm_[a-z_]+' -- "$layer/*CMakeLists.txt" "$layer/*.cmake")" || exit 1
  for lib in $(sort -u <<<"$libs"); do
    owner=$(lib_layer "$lib")
    [ -z "$owner" ] && continue
    if ! may_use "$layer" "$owner"; then
      echo "$layer/: links $lib, but it may use only:${allowed[$layer]}($doc)"
      bad=1
    fi
  done
done

[ $bad = 0 ] && echo "layers: every include and link is one the table in $doc allows"
exit $bad
