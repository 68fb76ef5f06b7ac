#!/usr/bin/env bash
# The manual page as installed: man formats it without a warning, and it has
# the sections a user looks for.
# Usage: check_man_page.sh PAGE
set -euo pipefail
page=$1
# In a UTF-8 locale and in the plain C locale a bare system has, where a
# glyph with no ASCII form is a warning.
for locale in C.UTF-8 C; do
    warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "$page: man warns (LC_ALL=$locale):" >&2
        echo "$warnings" >&2
        exit 1
    fi
done
text=$(zcat -f "$page")
status=0
for section in NAME SYNOPSIS DESCRIPTION OPTIONS USAGE "EXIT STATUS" ENVIRONMENT FILES BUGS "SEE ALSO"; do
    if ! grep -qx "\.SH \"\?$section\"\?" <<<"$text"; then
        echo "$page: no $section section" >&2
        status=1
    fi
done
exit $status
