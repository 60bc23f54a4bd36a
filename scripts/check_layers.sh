#!/usr/bin/env bash
# Fails when a firmware folder includes a header of a folder above it. The
# layers, lowest first: toolboxes, native, numbers, language, ui, system,
# then builtins, link, eqw, plot, home and apps, each of which may use the
# ones listed before it. A lower layer reaches a higher one only through a
# hook the higher one installs (see Tamsk/apps/firmware_hooks.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A rank=([toolboxes]=0 [native]=1 [numbers]=2 [language]=3 [ui]=4 [system]=5
                 [builtins]=6 [link]=6 [eqw]=7 [plot]=8 [home]=9 [apps]=10)

status=0
while IFS=: read -r file _ line; do
  from=${file#Tamsk/}; from=${from%%/*}
  [[ $line =~ \#include\ \"(Tamsk/([a-z_]*)/[^\"]*)\" ]] || { echo "unreadable include in $file: $line"; status=1; continue; }
  header=${BASH_REMATCH[1]}; target=${BASH_REMATCH[2]}
  [[ -n ${rank[$from]+x} && -n ${rank[$target]+x} ]] || { echo "unknown layer in $file: $line"; status=1; continue; }
  if (( rank[$target] > rank[$from] )) || { (( rank[$target] == rank[$from] )) && [[ $target != "$from" ]]; }; then
    echo "upward include: $file includes $header ($from may not use $target)"
    status=1
  fi
done < <(grep -rn --include='*.h' --include='*.cpp' '#include "Tamsk/' Tamsk)

# giac's headers stay inside the CAS binding.
while IFS= read -r file; do
  echo "giac header outside the CAS binding: $file"
  status=1
done < <(grep -rlE --include='*.h' --include='*.hpp' --include='*.cpp' '#include *[<"]giac/' Tamsk source updater tests fuzz 2>/dev/null \
         | grep -v '^Tamsk/builtins/cas/' || true)

(( status == 0 )) && echo "layers: no upward include"
exit $status
