#!/usr/bin/env bash
# Installs the VS Code extension's npm packages from its lockfile and
# builds the extension package, build/editors/vestra.vsix. The grammar tests
# and the Neovim tests then run with the other tests under CTest.
set -euo pipefail
cd "$(dirname "$0")/../editors/vscode"

npm ci --no-audit --no-fund
mkdir -p ../../build/editors
npm run package -- --out ../../build/editors/vestra.vsix
