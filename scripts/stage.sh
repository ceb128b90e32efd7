# Sourced by the build scripts: `stage NAME COMMAND...` runs COMMAND and then prints one line with
# its wall time, so every log shows where its time went.
stage() {
  local name=$1 start=$SECONDS rc=0
  shift
  "$@" || rc=$?
  if [ "$rc" -eq 0 ]; then
    echo "stage: $name $((SECONDS - start)) s" >&2
  else
    echo "stage: $name failed (exit $rc) after $((SECONDS - start)) s" >&2
  fi
  return "$rc"
}
