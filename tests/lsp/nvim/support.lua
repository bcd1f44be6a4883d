-- What the Neovim tests share: check() records a failure without stopping,
-- finish() ends Neovim with the failures on standard error (exit 1) or
-- "ok" (exit 0), start() makes the workspace and starts vst_lsp (VST_LSP)
-- on its scene. Loaded with dofile from the folder of the test.
local M = { failures = {} }

function M.check(ok, what)
  if not ok then
    table.insert(M.failures, what)
  end
  return ok
end

function M.finish()
  if #M.failures > 0 then
    io.stderr:write('FAILED:\n  ' .. table.concat(M.failures, '\n  ') .. '\n')
    vim.cmd('cquit 1')
  else
    io.stdout:write('ok\n')
    vim.cmd('qall!')
  end
end

-- A workspace in a new folder: vocab/lamp.vst holding `module` (lines),
-- compiled by vst_c (VST_C) into vocab/lamp.cvsb, a vst_lsp.json naming
-- that folder, and scene.vst holding `scene`, opened in the current buffer
-- with vst_lsp attached. Returns the folder, the buffer and the client's
-- id (none when it did not start).
function M.start(module, scene)
  local dir = vim.fn.tempname()
  vim.fn.mkdir(dir .. '/vocab', 'p')
  vim.fn.writefile(module, dir .. '/vocab/lamp.vst')
  vim.fn.system({ vim.env.VST_C, 'c', dir .. '/vocab/lamp.vst', dir .. '/vocab/lamp.cvsb' })
  M.check(vim.v.shell_error == 0, 'vst_c compiles the module')
  vim.fn.writefile({ '{"includeDirs": ["vocab"]}' }, dir .. '/vst_lsp.json')
  vim.fn.writefile(scene, dir .. '/scene.vst')

  vim.cmd('edit ' .. vim.fn.fnameescape(dir .. '/scene.vst'))
  local bufnr = vim.api.nvim_get_current_buf()
  local id = vim.lsp.start_client({
    name = 'vst_lsp',
    cmd = { vim.env.VST_LSP },
    root_dir = dir,
    workspace_folders = { { uri = vim.uri_from_fname(dir), name = 'w' } },
  })
  if M.check(id ~= nil, 'vst_lsp starts') then
    vim.lsp.buf_attach_client(bufnr, id)
  end
  return dir, bufnr, id
end

return M
