#!/bin/sh
# Fetches the tracker modules the sound tests and benchmarks play: real modules from Debian
# game-data packages, downloaded with apt-get (no install, no root) and unpacked with
# dpkg-deb. Usage: fetch-test-modules.sh OUTDIR. Files already in OUTDIR are kept, and the
# downloaded packages are cached in OUTDIR/debs.
set -eu

out=${1:?usage: fetch-test-modules.sh OUTDIR}
mkdir -p "$out/debs"

# package  path-in-package  file-name-in-OUTDIR
MODULES="
tecnoballz-data /usr/share/games/tecnoballz/musics/high-score.mod high-score.mod
bomberclone-data /usr/share/games/bomberclone/music/cerror-bomberclone_numero_2.xm cerror-bomberclone_numero_2.xm
monsterz-data /usr/share/games/monsterz/sound/music.s3m music.s3m
pingus-data /usr/share/games/pingus/data/music/the_big_march_in_space.it the_big_march_in_space.it
"

status=0
echo "$MODULES" | while read -r pkg path name; do
    [ -n "$pkg" ] || continue
    [ -s "$out/$name" ] && continue
    deb=$(ls "$out/debs/${pkg}"_*.deb 2>/dev/null | head -n 1 || true)
    if [ -z "$deb" ]; then
        if ! log=$(cd "$out/debs" && apt-get download -q "$pkg" 2>&1); then
            echo "$log" >&2
            echo "fetch-test-modules: apt-get download $pkg failed" >&2
            exit 1
        fi
        deb=$(ls "$out/debs/${pkg}"_*.deb | head -n 1)
    fi
    tmp="$out/.$name.part"
    if dpkg-deb --fsys-tarfile "$deb" | tar -xO ".$path" >"$tmp" && [ -s "$tmp" ]; then
        mv "$tmp" "$out/$name"
        rm -f "$deb"
    else
        rm -f "$tmp"
        echo "fetch-test-modules: $path not found in $deb" >&2
        exit 1
    fi
done || status=1

exit $status
