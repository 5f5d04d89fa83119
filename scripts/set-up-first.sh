# Sourced by the scripts that switch to the locales the set-up generates (make test, make soak).

# qm_set_up_first <script> [arguments...]: runs the set-up, then <script> anew with the same
# arguments; in the new run it only sets qm_set_up_seconds. A new process, because glibc
# remembers for a process's life that the locale archive was missing, so a shell that
# started before the set-up made the locales could not switch to them.
qm_set_up_first() {
  if [ -n "${QM_SET_UP_SECONDS:-}" ]; then
    qm_set_up_seconds="$QM_SET_UP_SECONDS"
    unset QM_SET_UP_SECONDS
    return 0
  fi
  "$(dirname "${BASH_SOURCE[0]}")/setup.sh" || exit 1
  QM_SET_UP_SECONDS="$SECONDS" exec bash "$@"
}
