#!/usr/bin/env bash
# Fails when a firmware folder includes a header of a folder above it. The
# layers, lowest first: toolboxes, native, numbers, language, ui, system,
# then builtins, link, eqw, plot, home and apps, each of which may use the
# ones listed before it. A lower layer reaches a higher one only through a
# hook the higher one installs. Includes still waiting for their hook are
# listed in scripts/layer_exceptions.txt; the list may only shrink.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A rank=([toolboxes]=0 [native]=1 [numbers]=2 [language]=3 [ui]=4 [system]=5
                 [builtins]=6 [link]=6 [eqw]=7 [plot]=8 [home]=9 [apps]=10)
exceptions=scripts/layer_exceptions.txt

status=0
seen=()
while IFS=: read -r file _ line; do
  from=${file#Tamsk/}; from=${from%%/*}
  target=$(sed -n 's|.*#include "Tamsk/\([a-z_]*\)/.*|\1|p' <<<"$line")
  header=$(sed -n 's|.*#include "\(Tamsk/[^"]*\)".*|\1|p' <<<"$line")
  [[ -n ${rank[$from]+x} && -n ${rank[$target]+x} ]] || { echo "unknown layer in $file: $line"; status=1; continue; }
  if (( rank[$target] > rank[$from] )) || { (( rank[$target] == rank[$from] )) && [[ $target != "$from" ]]; }; then
    if grep -qxF "$file $header" "$exceptions"; then
      seen+=("$file $header")
    else
      echo "upward include: $file includes $header ($from may not use $target)"
      status=1
    fi
  fi
done < <(grep -rn --include='*.h' --include='*.cpp' '#include "Tamsk/' Tamsk)

# An exception that no longer occurs is removed from the list.
while read -r entry; do
  [[ -z $entry || $entry == \#* ]] && continue
  found=0
  for s in "${seen[@]+"${seen[@]}"}"; do [[ $s == "$entry" ]] && found=1 && break; done
  if (( !found )); then
    echo "stale exception in $exceptions: $entry"
    status=1
  fi
done < "$exceptions"

(( status == 0 )) && echo "layers: no upward include beyond the listed exceptions"
exit $status
