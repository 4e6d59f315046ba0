#!/usr/bin/env bash
# Installs what is missing, builds, and runs ChaffwickServer with the given
# arguments.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-dependencies.sh"
"$top/scripts/build.sh" normal >&2
exec "$top/build/bin/ChaffwickServer" "$@"
