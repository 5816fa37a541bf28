#!/usr/bin/env bash
# The bash completion of wirlo on the sample archive: commands, options of a
# command, issue names, and labels once an issue is typed.
#   completion_test.sh WIRLO_BINARY_DIR SOURCE_DIR
set -euo pipefail
bindir=$1 source=$2
export PATH="$bindir:$PATH"
cd "$source/samples"
# shellcheck source=/dev/null
source "$source/cli/wirlo.bash-completion"
status=0
# expect "WORDS..." "REPLY"
expect() {
  read -r -a COMP_WORDS <<<"$1"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _wirlo
  local got="${COMPREPLY[*]}"
  [ "$got" = "$2" ] || { echo "completion of '$1': '$got', not '$2'"; status=1; }
}
expect "wirlo gr" "grep"
expect "wirlo grep --ty" "--type="
expect "wirlo export --t" "--to="
expect "wirlo -C list gr" "grep"  # a directory named as a command is no command
expect "wirlo list 1997-0" "1997-01 1997-02 1997-03"
expect "wirlo si" "site"
expect "wirlo site /tmp/site 1997-0" "1997-01 1997-02 1997-03"
expect "wirlo show 1997-0" "1997-01- 1997-02- 1997-03-"
expect "wirlo mb" "mbox"
expect "wirlo mbox --o" "--output="
expect "wirlo mbox 1997-0" "1997-01 1997-02 1997-03 1997-01- 1997-02- 1997-03-"
expect "wirlo ma" "maildir"
expect "wirlo maildir /tmp/md 1997-01-9000-00" "1997-01-9000-001 1997-01-9000-002 1997-01-9000-003 1997-01-9000-004 1997-01-9000-005 1997-01-9000-006 1997-01-9000-007 1997-01-9000-008 1997-01-9000-009"
expect "wirlo -C . thread 1997-01-9000-00" "1997-01-9000-001 1997-01-9000-002 1997-01-9000-003 1997-01-9000-004 1997-01-9000-005 1997-01-9000-006 1997-01-9000-007 1997-01-9000-008 1997-01-9000-009"
exit $status
