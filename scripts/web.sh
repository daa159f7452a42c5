#!/usr/bin/env bash
# Builds the web page: the core compiled to WebAssembly by emscripten, with web/src's
# binding, and web/page's files, into a folder of static files (build-web/site/ unless a
# folder is given). Only changed sources are compiled again.
#
#   scripts/web.sh [OUT_FOLDER]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-web}"
site="$out/site"
objects="$out/obj"
mkdir -p "$site" "$objects" "$out/include"

for tool in em++ g++; do
    command -v "$tool" >/dev/null || { echo "web.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
# emscripten's linker runs its JavaScript tools on Debian's node modules.
export NODE_PATH=/usr/share/nodejs

# Compilations go through ccache where it is installed (it is optional): the test command
# builds the page from nothing on every run.
if command -v ccache >/dev/null && [[ -z "${EM_COMPILER_WRAPPER:-}" ]]; then
    export EM_COMPILER_WRAPPER=ccache
fi

# The JSON library is header-only: its folder alone, so that no other system header of the
# host is seen by the WebAssembly compiler.
ln -sfn /usr/include/nlohmann "$out/include/nlohmann"

sources=(
    "$root"/core/expression/*.cpp
    "$root"/core/raster/*.cpp
    "$root"/core/render/*.cpp
    "$root"/core/scene/*.cpp
    "$root"/platform/base/Error.cpp "$root"/platform/base/Bitmap24.cpp
    "$root"/platform/base/NumberText.cpp "$root"/platform/base/FileWrite.cpp
    "$root"/platform/base/FileExtension.cpp
    "$root"/web/src/*.cpp
)
# The same arithmetic rules as the native build: no contraction, no fast-math; exceptions on,
# as the scene reader and the render raise them. Optimised as QUORVANE_WEB_OPT says (for
# comparing builds; BENCHMARKS.md): by default -O3 with WebAssembly's 128-bit vector
# instructions, which every browser of the last years runs; both keep IEEE arithmetic, so
# the pictures stay the desktop's bytes.
read -r -a optimise <<<"${QUORVANE_WEB_OPT:--O3 -msimd128}"
flags=(-std=c++20 "${optimise[@]}" -DNDEBUG -fexceptions -ffp-contract=off -fno-fast-math -Wall -Wextra
       -I"$root" -I"$out/include")
# Objects compiled with other flags are compiled again.
if [[ "$(cat "$out/flags" 2>/dev/null)" != "${flags[*]}" ]]; then
    rm -f "$objects"/*.o "$objects-threads"/*.o
    echo "${flags[*]}" >"$out/flags"
fi

# The threaded build: a render uses the browser's cores, at most this many threads. Its pool
# of threads is started with the module (a thread asked for beyond the pool would only
# start once the module's worker returned to its event loop): one fewer than the cores used.
mostThreads=8
pool="(navigator.hardwareConcurrency>$mostThreads?$mostThreads:navigator.hardwareConcurrency)-1"

# A source is compiled when its object is missing or older than it or any header it read.
stale=()
objectsOf() { # folder -> the object list, in the order of sources
    local folder="$1" source
    objectList=()
    for source in "${sources[@]}"; do objectList+=("$folder/$(echo "${source#$root/}" | tr / _).o"); done
}
findStale() { # folder extra-flags...
    local folder="$1" source object header
    shift
    for source in "${sources[@]}"; do
        object="$folder/$(echo "${source#$root/}" | tr / _).o"
        if [[ ! -f "$object" || "$source" -nt "$object" ]]; then
            stale+=("$source" "$object" "$*")
            continue
        fi
        if [[ -f "$object.d" ]]; then
            for header in $(sed -e 's/\\$//' -e 's/^[^:]*://' "$object.d"); do
                if [[ "$header" -nt "$object" ]]; then stale+=("$source" "$object" "$*"); break; fi
            done
        fi
    done
}
# The single-thread build, for any static host, and the threaded one (shared memory: every
# object compiled with atomics), for a cross-origin isolated page.
findStale "$objects"
findStale "$objects-threads" -pthread -DQUORVANE_WEB_THREADS=$mostThreads
mkdir -p "$objects-threads"
if (( ${#stale[@]} > 0 )); then
    echo "web.sh: compiling $(( ${#stale[@]} / 3 )) sources"
    printf '%s\n' "${stale[@]}" | xargs -d '\n' -n 3 -P "${WEB_JOBS:-2}" \
        bash -c 'em++ '"${flags[*]}"' $2 -MMD -MF "$1.d" -c "$0" -o "$1"'
fi

# A module is linked again only when an object or this script (its link options) is newer
# than it: a link takes some 15 s.
needsLink() { # module -> whether it is missing or older than an object of objectList
    local object
    [[ -f "$1" && ! "$root/scripts/web.sh" -nt "$1" ]] || return 0
    for object in "${objectList[@]}"; do [[ "$object" -nt "$1" ]] && return 0; done
    return 1
}

# One module for the page (its session: the document, its edits and files), its worker (the
# renders) and node (the exactness checks); the memory grows with the texture and the grid.
# The page writes the files the user picks into the module's memory file system (FS).
objectsOf "$objects"
needsLink "$site/quorvane.js" && em++ "${optimise[@]}" -fexceptions "${objectList[@]}" -o "$site/quorvane.js" \
    -sMODULARIZE=1 -sEXPORT_NAME=createQuorvane -sENVIRONMENT=web,worker,node \
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 \
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8,FS \
    -sEXPORTED_FUNCTIONS=_malloc,_free
# The threaded module, for the worker of a cross-origin isolated page (its pool's threads are
# workers of their own, quorvane-threads.worker.js). The memory is shared and grows as the
# other's; the linker's warning that a growing shared memory slows JavaScript's access to it
# is left out: the worker touches the memory only to pass a texture in and a picture out.
objectsOf "$objects-threads"
if needsLink "$site/quorvane-threads.js" && ! linked="$(em++ "${optimise[@]}" -fexceptions -pthread "${objectList[@]}" -o "$site/quorvane-threads.js" \
    -sMODULARIZE=1 -sEXPORT_NAME=createQuorvane -sENVIRONMENT=web,worker \
    "-sPTHREAD_POOL_SIZE=$pool" -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 \
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8 \
    -sEXPORTED_FUNCTIONS=_malloc,_free 2>&1)"; then
    echo "$linked" >&2
    exit 1
fi
grep -v 'USE_PTHREADS + ALLOW_MEMORY_GROWTH may run non-wasm code slowly' <<<"${linked:-}" >&2 || true

# The bundled texture: the one the native build made, else made here.
texture="$root/build/bin/TEXTURE.bmp"
if [[ ! -f "$texture" ]]; then
    g++ -std=c++20 -O2 "$root/tools/make_texture.cpp" -o "$out/make_texture"
    "$out/make_texture" "$out/TEXTURE.bmp"
    texture="$out/TEXTURE.bmp"
fi
cp "$texture" "$site/TEXTURE.bmp"
cp -r "$root"/web/page/. "$site/"
echo "web.sh: the page is in $site"
