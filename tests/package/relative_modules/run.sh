#!/usr/bin/env bash
# The dependency files of vst_c_compile. First the step that makes the
# relative paths of vst_c's rules absolute, on rules with every escape of
# make's. Then, with a build tree installed into a fresh prefix, the
# relative_modules project with Ninja and with Unix Makefiles, from a folder
# whose name holds a blank: its level loads "my mods.../outer.cvsb", found
# relative to the source directory, which includes shapes.cvsb beside it.
# A second build compiles nothing; changing either module compiles the
# level again.
#   run.sh BUILD_DIR SOURCE_DIR WORK_DIR
set -euo pipefail
build=$1 source=$2 work=$3

rm -rf "$work"
mkdir -p "$work"

# Relative paths get the escaped base in front; absolute ones (POSIX, a
# network share, a drive) and the escapes inside paths stay as they are.
printf '%s\n' \
    'out.cvsb: a.vst my\ mods/o.cvsb /x/y.cvsb //share/z.cvsb C:/w/z.cvsb d:\w.cvsb $$d\#e.cvsb ../up.cvsb q\\\ r.cvsb' \
    'my\ mods/o.cvsb:' '/x/y.cvsb:' '$$d\#e.cvsb:' >"$work/in.d"
base='/src/a b$c#d\ e'
b='/src/a\ b$$c\#d\\\ e'
printf '%s\n' \
    "$b/out.cvsb: $b/a.vst $b/my\\ mods/o.cvsb /x/y.cvsb //share/z.cvsb C:/w/z.cvsb d:\\w.cvsb $b/\$\$d\\#e.cvsb $b/../up.cvsb $b/q\\\\\\ r.cvsb" \
    "$b/my\\ mods/o.cvsb:" '/x/y.cvsb:' "$b/\$\$d\\#e.cvsb:" >"$work/expected.d"
cmake -DIN="$work/in.d" -DOUT="$work/out.d" -DBASE="$base/" -P "$source/cmake/vst_cDepfile.cmake"
diff "$work/expected.d" "$work/out.d" || { echo "vst_cDepfile.cmake: rules differ (above)"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
vstc=$work/prefix/bin/vst_c
hexof() { od -An -tx1 "$1" | tr -s ' \n' ' '; }
fail() { echo "$generator: $*"; exit 1; }

# CMake's own transformation of a depfile for Ninja (3.25) writes '#' and
# '$' unescaped, so ninja misreads them: only the Makefiles get those in the
# module folder's name.
for generator in Ninja "Unix Makefiles"; do
    folder="my mods"
    [ "$generator" = Ninja ] || folder='my mods #1 $x'
    project="$work/${generator// /_} src"
    mkdir -p "$project/levels" "$project/$folder"
    cp "$source/tests/package/relative_modules/CMakeLists.txt" "$project"
    printf '<!loadsyntax file="%s/outer.cvsb"/>\n<MESH File=hall.x/>\n' "$folder" \
        >"$project/levels/level.vst"
    shapes() {
        printf '<CHUNK_SYNTAX Id=%s Name=MESH><CPARAM Class=str Name=File/></CHUNK_SYNTAX>\n' "$1" \
            >"$work/shapes.vst"
        "$vstc" c "$work/shapes.vst" "$project/$folder/shapes.cvsb" >/dev/null
    }
    outer() {
        printf '<!loadsyntax file=module.cvsb/>\n<CINCLUDE File=shapes.cvsb/>\n' >"$work/outer.vst"
        "$vstc" c "$work/outer.vst" "$project/$folder/outer.cvsb" >/dev/null
    }
    shapes 0x1234
    outer
    cmake -S "$project" -B "$project/build" -G "$generator" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
    level=$project/build/level.cvsb
    cmake --build "$project/build" >/dev/null
    [ "$(hexof "$level")" = " 34 12 0d 00 00 00 68 61 6c 6c 2e 78 00 " ] ||
        fail "level.cvsb: unexpected bytes$(hexof "$level")"
    if cmake --build "$project/build" | grep "Compiling"; then
        fail "level.vst was compiled again although nothing changed"
    fi

    sleep 1  # a newer modification time for the changed module
    shapes 0x1235
    cmake --build "$project/build" >/dev/null
    [ "$(hexof "$level")" = " 35 12 0d 00 00 00 68 61 6c 6c 2e 78 00 " ] ||
        fail "level.cvsb was not compiled again after the included module changed"

    sleep 1
    outer
    cmake --build "$project/build" >"$work/again.out"
    grep -q "Compiling levels/level.vst" "$work/again.out" ||
        fail "level.cvsb was not compiled again after the module it loads changed"
done
echo "data compiled again after a change of modules found relative to the source directory"
