# Sourced by shell checks (POSIX sh). A check that cannot run for want of a tool skips on
# a developer's machine, saying why, and fails under CI, where scripts/setup has installed
# everything and a skip would hide a check that never ran.
#
#   require_tool COMMAND PACKAGE   returns when COMMAND is on PATH; otherwise unmet
#   unmet REASON                   exits 77 (skipped) with "SKIP: <check>: REASON", or under
#                                  CI 1 with "FAILED: <check>: REASON"
# The check is named by the script's own name; PACKAGE is the Debian package holding COMMAND.

runs_under_ci() {
    case "${CI:-}" in
        "" | 0 | false) return 1 ;;
        *) return 0 ;;
    esac
}

unmet() {
    if runs_under_ci; then
        echo "FAILED: ${0##*/}: $1; under CI this fails the check: scripts/setup installs what CI needs" >&2
        exit 1
    fi
    echo "SKIP: ${0##*/}: $1, so this check cannot run here"
    exit 77
}

require_tool() {
    command -v "$1" >/dev/null 2>&1 || unmet "$1 is not installed (Debian package $2)"
}
