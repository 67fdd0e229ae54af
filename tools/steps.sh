# Sourced by the set-up scripts: each step prints one line and keeps its output in a log, which
# is shown only when the step fails.

# step WHAT LOG COMMAND...: runs COMMAND with its output in LOG; on failure prints the log's end.
step() {
  local what=$1 log=$2
  shift 2
  mkdir -p "$(dirname "$log")"
  echo "$what (log: $log)" >&2
  if ! "$@" >"$log" 2>&1; then
    echo "$what failed; the end of $log:" >&2
    tail -n 80 "$log" >&2
    return 1
  fi
}
