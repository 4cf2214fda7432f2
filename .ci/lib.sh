# What the CI scripts share. Each sources it from the top of the tree:
#   . .ci/lib.sh NAME        (NAME starts each line the script prints)
# shellcheck shell=bash

ci_name=$1

fail() {
  echo "$ci_name: $*" >&2
  exit 1
}

# Runs a command and prints how long it took.
step() {
  local start=$EPOCHREALTIME
  "$@"
  awk -v name="$*" -v s="$start" -v e="$EPOCHREALTIME" -v ci="$ci_name" \
    'BEGIN { printf "%s: %s: %.1f s\n", ci, name, e - s }'
}

# The packages of one or more groups of .ci/packages (build, test, ci), one
# a line.
package_list() {
  local group
  for group in "$@"; do
    awk -v g="$group" '$1 == g { print $2 }' .ci/packages
  done
}

# lintian on the files, failing on any tag of the levels given to
# --fail-on (experimental ones shown only where asked for), but the tags
# suppressed (comma-separated, or empty):
#   lintian_clean LEVELS SUPPRESSED FILE...
lintian_clean() {
  local levels=$1 suppressed=$2 out status=0
  shift 2
  local options=(--display-info --pedantic --fail-on "$levels")
  [[ $levels == *experimental* ]] && options+=(--display-experimental)
  [ -n "$suppressed" ] && options+=(--suppress-tags "$suppressed")
  out=$(lintian "${options[@]}" "$@" 2>&1) || status=$?
  grep -v '^running with root' <<<"$out" || true
  [ "$status" -eq 0 ] || fail "lintian found tags (status $status)"
}

# hardening-check on an executable, as dpkg-buildflags would harden it.
# Debian 12's C start files (Scrt1.o, crti.o, crtn.o) lack the IBT and
# SHSTK markings, so the linker may not mark any program built here:
# -fcf-protection is on, but the check for the marking is left out, as
# lintian leaves it out.
hardened() {
  hardening-check --nocfprotection "$@"
}

# Every test that ctest lists for BUILD_DIR ran and passed in the run whose
# output is LOG; a test may be skipped only where a REGEX REASON pair allows
# it (.ci/ctest-ran says how). LISTING, if given as a file instead of a
# build folder, holds what `ctest -N` printed (for a build ctest here
# cannot read, as in a chroot).
#   all_tests_ran BUILD_DIR|LISTING LOG [REGEX REASON]...
all_tests_ran() {
  local listing=$1 log=$2
  shift 2
  if [ -d "$listing" ]; then
    ctest --test-dir "$listing" -N >"$log.listing" 2>&1 || fail "ctest -N failed in $listing"
    listing=$log.listing
  fi
  local said
  said=$(python3 .ci/ctest-ran "$listing" "$log" "$@") ||
    fail "not every test ran and passed ($log)"
  sed "s/^/$ci_name: /" <<<"$said"
}

# The tests a build may skip, as a REGEX REASON pair for all_tests_ran: the
# end-to-end table's entries NAME.TOPIC.skipped-here, each of which lists
# the rows of its topic that skip for a reason of the host (another
# operating system's rows; strace or a terminal under qemu-user or wine),
# registered only for a topic with such rows, and reads Skipped. A row that would skip for want of a
# tool fails instead, under SIDEHUSH_REQUIRE_TESTS. No other test may skip.
host_skips=('e2e(_wine)?\..+\.skipped-here' "the rows of the topic that skip for a reason of the host, listed by the test")
