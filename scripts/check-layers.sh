#!/usr/bin/env bash
# Checks the include graph of the product code against the README's table of layers:
# a layer includes only from itself and the layers its row's "may include" column
# names, and its library links only to those; <windows.h> appears only in kit/ and in
# win32/ folders, and stream and locale headers only in posix/ folders. Exits 1 and
# names each offending line otherwise.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

layers=(ground platform table kit handler app)  # bottom to top
declare -A allowed  # layer -> " the layers it may include from, itself too "

# One row of the README's table: | `table/` | `qm_table` | holds | `ground/`, `platform/` |.
# Its last column is "the standard library", "the layers below", "all layers" or a
# list of layers.
readme_rows() {
  local layer i below cell
  for i in "${!layers[@]}"; do
    layer=${layers[$i]}
    cell=$(grep -E "^\\| \`$layer/\` \\|" README.md | awk -F'|' '{print $(NF-1)}')
    if [ -z "$cell" ] || [ "$(wc -l <<<"$cell")" != 1 ]; then
      echo "README.md: not one row for $layer/ in the table of layers" >&2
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
readme_rows || exit 1
may_use() { [[ "${allowed[$1]}" == *" $2 "* ]]; }  # may layer $1 use layer $2?
is_layer() { [[ " ${layers[*]} " == *" $1 "* ]]; }

bad=0
while IFS=: read -r file line text; do
  from=${file%%/*}
  inc=${text#*\"}; inc=${inc%%\"*}
  case "$inc" in */*) ;; *) continue ;; esac  # generated files beside the source
  to=${inc%%/*}
  if ! is_layer "$to" || ! may_use "$from" "$to"; then
    echo "$file:$line: includes $inc, but $from/ may include only from:${allowed[$from]}(README.md)"
    bad=1
  fi
  # One platform's file: only from a folder of the same platform.
  for os in win32 posix; do
    if [[ "$inc" == */$os/* && "$file" != */$os/* ]]; then
      echo "$file:$line: includes $inc from outside a $os/ folder"
      bad=1
    fi
  done
done < <(git grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' -- "${layers[@]/%//}")

while IFS=: read -r file line _; do
  case "$file" in kit/* | */win32/*) ;; *)
    echo "$file:$line: <windows.h> outside kit/ and win32/ folders"
    bad=1 ;;
  esac
done < <(git grep -n -i -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+<windows\.h>' -- "${layers[@]/%//}")

# Streams and locales only where Windows never builds: on Windows they bring the C++
# locale machinery into the program, about 0.7 MiB more at start-up (docs/benchmarks.md).
while IFS=: read -r file line _; do
  case "$file" in */posix/*) ;; *)
    echo "$file:$line: a stream or locale header outside posix/ folders (the file layer reads and writes files)"
    bad=1 ;;
  esac
done < <(git grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+<(fstream|sstream|iostream|istream|ostream|iomanip|locale|regex)>' -- "${layers[@]/%//}")

# Each layer's library links only to the layers it may include from.
lib_layer() {
  case "$1" in
    qm_ground) echo ground ;; qm_platform) echo platform ;; qm_table) echo table ;;
    qm_kit) echo kit ;; qm_handler) echo handler ;; qm_app) echo app ;; *) echo "" ;;
  esac
}
for layer in "${layers[@]}"; do
  for lib in $(git grep -h -o -E 'qm_[a-z_]+' -- "$layer/*CMakeLists.txt" "$layer/*.cmake" | sort -u); do
    owner=$(lib_layer "$lib")
    [ -z "$owner" ] && continue
    if ! may_use "$layer" "$owner"; then
      echo "$layer/: links $lib, but it may use only:${allowed[$layer]}(README.md)"
      bad=1
    fi
  done
done

[ $bad = 0 ] && echo "layers: every include and link is one the README's table allows"
exit $bad
