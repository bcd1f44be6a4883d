#!/usr/bin/env bash
# The dependency file of --depfile as GNU make and ninja read it: a level is
# compiled again when a module it loads changes, and a build whose module
# was deleted or renamed goes on (the empty rules) instead of stopping.
# Targets and dependencies are relative, as in a project's own Makefile.
#   tests/depfile/build_tools.sh <vst_c> [make|ninja ...]
set -euo pipefail
vst_c=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
tools=("$@")
[ ${#tools[@]} -gt 0 ] || tools=(make ninja)
work=$(mktemp -d "${TMPDIR:-/tmp}/vst_depfile_XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL ($tool): $*"
    failures=$((failures + 1))
}

# A file changed after a build must be newer than the build's output; a
# second's wait is enough for every file system's clock.
touch_later() {
    sleep 1
    touch "$@"
}

# The project: two modules in mods/, a level that loads one of them by its
# bare name through -I mods; the output in out/.
setup() {
    rm -rf "$work/$tool" && mkdir -p "$work/$tool/mods" "$work/$tool/out" && cd "$work/$tool"
    printf '<CHUNK_SYNTAX Id=0x1234 Name=MESH>\n  <CPARAM Class=str Name=File/>\n</CHUNK_SYNTAX>\n' > mesh.vst
    printf '<CHUNK_SYNTAX Id=0x1234 Name=MESH>\n  <CPARAM Class=uint Name=File/>\n</CHUNK_SYNTAX>\n' > mesh_uint.vst
    "$vst_c" c mesh.vst mods/mesh.cvsb
    printf '<!loadsyntax file=mesh.cvsb/>\n<MESH File=12/>\n' > level.vst
}

# Runs the build; $1 says whether the level must be compiled ("yes") or
# left alone ("no").
build() {
    local expect=$1 what=$2
    if ! run_tool > build.log 2>&1; then
        fail "$what: the build failed"
        cat build.log
        return
    fi
    local compiled=no
    grep -q 'COMPILING' build.log && compiled=yes
    [ "$compiled" = "$expect" ] || fail "$what: compiled=$compiled, expected $expect"
    [ -f out/level.cvsb ] || fail "$what: no out/level.cvsb"
}

run_tool() {
    case $tool in
        make) make -f Makefile ;;
        ninja) ninja ;;
    esac
}

for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is not installed"
        failures=$((failures + 1))
        continue
    fi
    setup
    case $tool in
        make)
            cat > Makefile <<MAKE
out/level.cvsb: level.vst
	@echo COMPILING
	"$vst_c" -I mods --depfile out/level.d c level.vst out/level.cvsb
-include out/level.d
MAKE
            ;;
        ninja)
            cat > build.ninja <<NINJA
rule vst
  command = echo COMPILING && "$vst_c" -I mods --depfile \$out.d c \$in \$out
  depfile = \$out.d
  deps = gcc
build out/level.cvsb: vst level.vst
NINJA
            ;;
    esac

    build yes "the first build"
    # The rule names the target and the module as the build spells them.
    if [ "$tool" = make ]; then
        [ "$(head -1 out/level.d)" = "out/level.cvsb: level.vst mods/mesh.cvsb" ] ||
            fail "the rule is '$(head -1 out/level.d)'"
    fi
    build no "a second build"

    # A changed module compiles the level again.
    "$vst_c" c mesh_uint.vst mods/mesh.cvsb
    touch_later mods/mesh.cvsb
    build yes "after the module changed"
    build no "after the module changed, again"

    # A renamed module: the level now loads it by its new name.
    mv mods/mesh.cvsb mods/mesh2.cvsb
    printf '<!loadsyntax file=mesh2.cvsb/>\n<MESH File=12/>\n' > level.vst
    touch_later level.vst
    build yes "after the module was renamed"
    build no "after the module was renamed, again"

    # A deleted module: the level no longer loads any.
    rm mods/mesh2.cvsb
    printf '<CHUNK_SYNTAX Id=0x10 Name=Foo/>\n' > level.vst
    touch_later level.vst
    build yes "after the module was deleted"
    build no "after the module was deleted, again"
    cd "$work"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "make and ninja rebuild as the dependency files say"
