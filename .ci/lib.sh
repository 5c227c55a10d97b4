# Sourced by the CI scripts: what they need from the machine, probed rather than taken for granted.

# ci_need [CMD PKG]... (pairs on standard input, one a line, "CMD PKG"; CMD a command name or an
# absolute path that must exist): installs the Debian packages of the commands that are missing.
# apt-get needs root: it runs as it is for root, through `sudo -n` where that is allowed, and
# otherwise the run stops with the list of what to install, since a missing tool would only fail
# later and less clearly. The package lists are updated once per CI run (CI_APT_UPDATED, set by
# the first script that updates them, is inherited by the rest).
ci_need() {
  local cmd pkg need=() as=()
  while read -r cmd pkg; do
    [ -n "$cmd" ] || continue
    if [[ $cmd == /* ]]; then [ -e "$cmd" ] && continue; else command -v "$cmd" >/dev/null && continue; fi
    need+=("$pkg")
  done
  [ ${#need[@]} -gt 0 ] || return 0
  mapfile -t need < <(printf '%s\n' "${need[@]}" | sort -u)
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
      as=(sudo -n)
    else
      echo "ci: missing Debian packages: ${need[*]}; installing them needs root or sudo without a" \
        "password, and this run has neither: install them, then run again" >&2
      return 1
    fi
  fi
  echo "ci: installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if [ -z "${CI_APT_UPDATED:-}" ]; then
    "${as[@]}" apt-get update -q || return 1
    export CI_APT_UPDATED=1
  fi
  "${as[@]}" apt-get install -y -q "${need[@]}"
}

# ci_norandomize: the words that run a command without address space randomization, into the
# array `norandom`: `setarch ARCH -R` where this kernel lets a process turn it off (a container's
# seccomp filter may refuse the personality call), nothing otherwise, with a line saying so.
# wine wants it (about one wine start in 2000 fails with it on); nothing else does.
ci_norandomize() {
  norandom=()
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    norandom=(setarch "$(uname -m)" -R)
  else
    echo "ci: setarch -R is refused here: wine runs with address space randomization on" \
      "(a rare start may then fail)" >&2
  fi
}

# ci_wine_up PREFIX LOG: a wine prefix at PREFIX, made first and alone (wine runs that find none
# all set one up at once, slowly, and say so on stderr), then a server kept running, so that
# each run does not start and stop one, and one run that starts the session's helper processes
# (services.exe, explorer.exe, ...): they keep the stderr of the run that started them, and a
# test run that did would never see its pipes close. The caller stops the server
# (`wineserver -k`) when it is done. Fails when wine cannot make the prefix.
ci_wine_up() {
  export WINEDEBUG=-all WINEPREFIX=$1 WINEDLLOVERRIDES='mscoree,mshtml='
  local log=$2
  wineboot -i >"$log" 2>&1 </dev/null || return 1
  wineserver -w
  wineserver -p >>"$log" 2>&1 </dev/null
  wineboot >>"$log" 2>&1 </dev/null
}

# ci_sanitizer_wrap CHECK...: the words to run a sanitized program with, into the array `wrap`.
# AddressSanitizer's shadow memory lies at fixed addresses; where the kernel randomizes mmap over
# more bits than the compiler's runtime expects (vm.mmap_rnd_bits 32, the default of some newer
# kernels), a sanitized program can crash at start. CHECK is a command that starts one and
# succeeds when it works: when it fails as it is but succeeds without address space
# randomization, `wrap` is the words that turn it off (with a line saying so); else none.
ci_sanitizer_wrap() {
  wrap=()
  "$@" >/dev/null 2>&1 && return 0
  ci_norandomize
  if [ ${#norandom[@]} -gt 0 ] && "${norandom[@]}" "$@" >/dev/null 2>&1; then
    echo "ci: the sanitized program fails to start with address space randomization" \
      "(vm.mmap_rnd_bits $(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo ?)): it runs without it"
    wrap=("${norandom[@]}")
  fi
}
