// The restore script of this platform. It takes every value as an argument, so no path is ever read as
// code. Messages go to restore.log in the run folder (there are no message boxes here).
#include "Context/KIVWholeRestore.h"

namespace
{
    // The script waits for the pid to end with kill -0 once a second, up to wait_max seconds (300
    // by default). inventory pulls each "path": "digits:digits" member with sed, so it needs one
    // member per line. stamps shifts find's Unix seconds to seconds since 0001-01-01 and pads the
    // fraction to seven digits: for a size of 40 and a time of 12.5 it gives
    // "40:621355968125000000", so its stamps compare as text with the inventories.
    const FString Script = R"SH(#!/bin/sh
# Kivlane whole checkpoint restore.
# restore.sh <editor pid> <project folder> <run folder> <editor> <project file> [<seconds to wait>]
pid=$1; root=$2; run=$3; editor=$4; project=$5; wait_max=${6:-300}
log="$run/restore.log"
say() { printf '%s\n' "$1" >> "$log"; printf '%s\n' "$1" >&2; }
reopen() { nohup "$editor" "$project" >/dev/null 2>&1 & }

i=0
while kill -0 "$pid" 2>/dev/null && [ "$i" -lt "$wait_max" ]; do sleep 1; i=$((i + 1)); done
if kill -0 "$pid" 2>/dev/null; then
    say "Ripristino Kivlane annullato: Unreal non si e' chiuso."
    exit 1
fi

work=$(mktemp -d) || { say "Ripristino Kivlane non riuscito: no temporary folder"; reopen; exit 1; }
trap 'rm -rf "$work"' EXIT

# "stamp<TAB>path" per file of an inventory; the writer puts one member per line.
inventory() {
    [ -f "$1" ] || return 1
    tr -d '\r' < "$1" | sed -n 's/^[[:space:]]*"\(.*\)": "\([0-9]*:[0-9]*\)",\{0,1\}$/\2\t\1/p' |
        sed 's/\\"/"/g; s/\\\\/\\/g' > "$2"
}
# Size and modification time in .NET ticks (UTC): seconds since 0001-01-01 and seven fraction digits.
stamps() {
    awk -F '\t' '{ split($1, t, "."); f = substr(t[2] "0000000", 1, 7);
                   printf "%s:%.0f%s\t%s\n", $2, t[1] + 62135596800, f, $3 }'
}
scan() {
    for d in Content Config Source Plugins; do
        [ -d "$root/$d" ] || continue
        find "$root/$d" -type f -printf '%T@\t%s\t%P\n' | awk -F '\t' -v d="$d" 'BEGIN { OFS = "\t" }
            { $3 = d "/" $3; if (!($3 ~ /^Plugins\/(.*\/)?(Binaries|Intermediate)\//)) print }'
    done
    find "$project" -maxdepth 0 -type f -printf '%T@\t%s\t%f\n'
}

if ! inventory "$run/before.json" "$work/before" || ! inventory "$run/after.json" "$work/after"; then
    say "Ripristino Kivlane non riuscito: the checkpoint inventories cannot be read"
    reopen; exit 1
fi
scan | stamps > "$work/now"

# Paths compare without regard to case. A file already put back by an earlier attempt (the same bytes
# as its checkpoint copy, or a created file already gone) is no conflict.
awk -F '\t' -v work="$work" '
    FILENAME == work "/before" { k = tolower($2); B[k] = $1; name[k] = $2; next }
    FILENAME == work "/after"  { k = tolower($2); A[k] = $1; if (!(k in name)) name[k] = $2; next }
    FILENAME == work "/now"    { k = tolower($2); N[k] = $1; if (!(k in name)) name[k] = $2; next }
    END {
        for (k in N) {
            if ((k in A) && A[k] == N[k]) continue
            if ((k in B) && (!(k in A) || A[k] != B[k])) print name[k] > (work "/check")
            else print name[k] > (work "/conflicts")
        }
        for (k in A) if (!(k in N) && (k in B)) print name[k] > (work "/conflicts")
        for (k in A) if (!(k in B)) print name[k] > (work "/delete")
        for (k in B) if (!(k in A) || A[k] != B[k]) print name[k] > (work "/copy")
    }' "$work/before" "$work/after" "$work/now"

touch "$work/check" "$work/conflicts" "$work/delete" "$work/copy"
while IFS= read -r p; do
    cmp -s "$root/$p" "$run/checkpoint/$p" || printf '%s\n' "$p" >> "$work/conflicts"
done < "$work/check"
if [ -s "$work/conflicts" ]; then
    say "Kivlane non ha ripristinato: questi file sono cambiati dopo la fine del task:"
    say ""
    sort "$work/conflicts" | head -n 15 >> "$log"
    reopen; exit 1
fi

failed=""
while IFS= read -r p; do
    rm -f -- "$root/$p" || failed="$p"
done < "$work/delete"
while IFS= read -r p; do
    mkdir -p -- "$(dirname -- "$root/$p")" && cp -f -- "$run/checkpoint/$p" "$root/$p" || failed="$p"
done < "$work/copy"
if [ -n "$failed" ]; then
    say "Ripristino Kivlane non riuscito: $failed"
    reopen; exit 1
fi
rm -f -- "$run/after.json"
say "Kivlane ha riportato il progetto a com'era prima del task. Ora Unreal lo riapre."
reopen
exit 0
)SH";
}

namespace KIVEditor
{
    // Returns the same static text every time; the caller writes it to restore.sh and runs it with
    // /bin/sh, so the values arrive only as quoted positional parameters. Task-changed files go to
    // check and count as conflicts only when cmp finds them differing from the checkpoint copy.
    // touch makes sure all four lists exist even when awk wrote none. Only the first fifteen
    // sorted conflicts reach the log, and the editor is reopened on every exit path after the
    // wait.
    const FString& RestoreShellScript()
    {
        return Script;
    }
}
