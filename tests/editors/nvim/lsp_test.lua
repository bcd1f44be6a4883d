-- Neovim test of the Vestra plugin's language server setup: vst_lsp (the
-- program named by the VST_LSP environment variable) is started through the
-- plugin's setup() for a buffer holding an unknown chunk, attaches, and
-- publishes its diagnostic; once the text is mended the list becomes empty.
-- Without a vst_lsp program the test is skipped (exit code 77).
local here = debug.getinfo(1, 'S').source:sub(2):match('(.*/)')
local H = dofile(here .. 'harness.lua')

local server = vim.env.VST_LSP or ''
if server == '' or vim.fn.executable(server) ~= 1 then
  H.skip('no vst_lsp program (set VST_LSP to its path): ' .. (server ~= '' and server or 'VST_LSP not set'))
  return
end

local function clients_of(bufnr)
  if vim.lsp.get_clients then
    return vim.lsp.get_clients({ bufnr = bufnr })
  end
  return vim.tbl_values(vim.lsp.buf_get_clients(bufnr))
end

local timeout_ms = tonumber(vim.env.VST_LSP_TEST_TIMEOUT_MS or '') or 15000

H.run(function()
  H.enable_plugin()
  local dir = vim.fn.tempname()
  local file = dir .. '/typo.vst'
  H.write_file(dir .. '/vst_lsp.json', { '{}' })
  H.write_file(file, { '<!-- a misspelt chunk name -->', '<NOSUCH/>' })

  require('vestra').setup({ cmd = { server } })
  vim.cmd('edit ' .. vim.fn.fnameescape(file))
  local bufnr = vim.api.nvim_get_current_buf()
  H.equal(vim.bo.filetype, 'vestra', 'the buffer is a vestra buffer')

  local attached = vim.wait(timeout_ms, function()
    return #clients_of(bufnr) > 0 and clients_of(bufnr)[1].initialized ~= false
  end, 50)
  if not H.check(attached, 'vst_lsp attaches to the buffer') then
    return
  end
  local client = clients_of(bufnr)[1]
  H.equal(client.name, 'vst_lsp', 'the client is the plugin\'s')
  H.equal(client.config.root_dir, dir, 'the root is the folder holding vst_lsp.json')

  local published = vim.wait(timeout_ms, function()
    return #vim.diagnostic.get(bufnr) > 0
  end, 50)
  if H.check(published, 'a diagnostic is published for the unknown chunk') then
    local d = vim.diagnostic.get(bufnr)[1]
    H.equal(d.lnum, 1, 'on the second line')
    H.equal(d.severity, vim.diagnostic.severity.ERROR, 'as an error')
    H.check(tostring(d.message):find('unknown chunk', 1, true) ~= nil, 'naming the unknown chunk',
      'message ' .. vim.inspect(d.message))
  end

  vim.api.nvim_buf_set_lines(bufnr, 1, 2, false, { '<!-- mended -->' })
  local cleared = vim.wait(timeout_ms, function()
    return #vim.diagnostic.get(bufnr) == 0
  end, 50)
  H.check(cleared, 'the diagnostics are cleared once the text is mended',
    vim.inspect(vim.diagnostic.get(bufnr)))

  client.stop()
  H.check(vim.wait(timeout_ms, function() return client.is_stopped() end, 50), 'vst_lsp stops when asked')
  vim.fn.delete(dir, 'rf')
end)
