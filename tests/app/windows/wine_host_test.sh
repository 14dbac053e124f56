#!/usr/bin/env bash
# tolmark.exe under wine as the host of a match over a relay: the test
# program (wine_host_tests) on a display of its own, with the wine prefix.
#   wine_host_test.sh TEST_PROGRAM
source "$(dirname "$0")/lib.sh"
command -v nginx >/dev/null 2>&1 || skip "nginx is not installed (tools/install-deps.sh relay installs it)"
start_x 1280x960
"$1"
