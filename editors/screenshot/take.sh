#!/usr/bin/env bash
# Takes the README's picture of the Neovim plugin: Neovim in a tmux pane on
# examples/lights_typo.vst (its vocabulary compiled beside it), highlighted
# by the plugin, with the diagnostics vst_lsp publishes; the pane is saved
# as text with its colours (nvim.ansi) and drawn as nvim.svg.
#   editors/screenshot/take.sh [build dir, default build/dev] [vst_lsp, default <build>/vst_lsp]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build/dev}" && pwd)
server=${2:-$build/vst_lsp}
[ -x "$server" ] || { echo "no vst_lsp at $server" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vestra_shot_XXXXXX")
session=vestra_shot_$$
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$root/examples/lights_typo.vst" "$root/examples/lights_syntax.vst" "$work/"
"$build/vst_c" -I "$build/vocab" c "$work/lights_syntax.vst" "$work/lights_syntax.cvsb"
echo '{}' > "$work/vst_lsp.json"

cat > "$work/init.lua" <<LUA
vim.opt.runtimepath:prepend('$root/editors/nvim')
vim.cmd('filetype plugin on')
vim.cmd('syntax enable')
vim.opt.number = true
vim.opt.signcolumn = 'yes'
vim.opt.laststatus = 2
vim.opt.shortmess:append('I')
require('vestra').setup({ cmd = { '$server' } })
LUA

tmux new-session -d -s "$session" -x 132 -y 12 -c "$work" \
    "TERM=xterm-256color nvim -i NONE -n -u $work/init.lua lights_typo.vst"
# Until the diagnostics are drawn (their virtual text), for at most 20 s.
for _ in $(seq 1 100); do
    sleep 0.2
    tmux capture-pane -t "$session" -p | grep -q 'unknown chunk' && break
done
sleep 0.5
tmux capture-pane -t "$session" -e -p > "$here/nvim.ansi"
node "$here/ansi-to-svg.js" "$here/nvim.ansi" > "$here/nvim.svg"
echo "wrote $here/nvim.ansi and $here/nvim.svg"
