#!/usr/bin/env bash
# `make help` lists every target the Makefile declares phony, and no other:
# the first column of its list, names joined by ", ".
# Usage: check_make_help.sh SOURCE_DIR
set -euo pipefail
source=$1
help=$(make -s -C "$source" help)
declared=$(sed -n 's/^\.PHONY: *//p' "$source/Makefile" | tr ' ' '\n' | sort)
listed=$(sed -n 's/^  \([a-z][-a-z, ]*[a-z]\)  .*/\1/p' <<<"$help" | sed 's/, /\n/g' | sort)
if [ "$listed" != "$declared" ]; then
    echo "make help lists:" $listed >&2
    echo "the Makefile declares:" $declared >&2
    exit 1
fi
