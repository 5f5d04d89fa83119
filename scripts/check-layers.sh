#!/usr/bin/env bash
# Checks the include graph of the product code: a layer includes only from
# itself and the layers below it, <windows.h> appears only in kit/ and in
# win32/ folders, and stream and locale headers only in posix/ folders. Exits 1
# and names each offending line otherwise.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

layers=(ground platform table kit handler app)  # bottom to top
rank() {
  local i
  for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}

bad=0
while IFS=: read -r file line text; do
  from=$(rank "${file%%/*}")
  inc=${text#*\"}; inc=${inc%%\"*}
  case "$inc" in */*) ;; *) continue ;; esac  # generated files beside the source
  to=$(rank "${inc%%/*}")
  if [ "$to" -lt 0 ] || [ "$to" -gt "$from" ]; then
    echo "$file:$line: includes $inc from above or outside its layer"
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

# Each layer's library links only to layers below it.
lib_layer() {
  case "$1" in
    qm_ground) echo ground ;; qm_platform) echo platform ;; qm_table) echo table ;;
    qm_kit) echo kit ;; qm_handler) echo handler ;; qm_app) echo app ;; *) echo "" ;;
  esac
}
for layer in "${layers[@]}"; do
  from=$(rank "$layer")
  for lib in $(git grep -h -o -E 'qm_[a-z_]+' -- "$layer/*CMakeLists.txt" "$layer/*.cmake" | sort -u); do
    owner=$(lib_layer "$lib")
    [ -z "$owner" ] && continue
    if [ "$(rank "$owner")" -gt "$from" ]; then
      echo "$layer/: links $lib, a layer above it"
      bad=1
    fi
  done
done

[ $bad = 0 ] && echo "layers: every include and link points down"
exit $bad
