-- Neovim's own client against vst_lsp (VST_LSP) on a small workspace whose
-- vst_lsp.json names the folder of a module that vst_c (VST_C) compiles:
-- the misspelt chunk gets its diagnostic at the right byte column after an
-- emoji (the server counts UTF-16 units, Neovim converts them), with the
-- nearest name as related information; mending the line incrementally
-- clears the list; the server stops when asked. Started through
-- vim.lsp.start_client, which every Neovim since 0.5 has.
local support = dofile(vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h') .. '/support.lua')
local check, finish = support.check, support.finish

local dir, bufnr, id = support.start({ '<CHUNK_SYNTAX Id=0x10 Name=Lamp/>' },
  { '<!loadsyntax file=lamp.cvsb/>', '<!-- \u{1F600} --><Lamq/>' })
if not id then
  return finish()
end

local timeout = 15000
if check(vim.wait(timeout, function() return #vim.diagnostic.get(bufnr) > 0 end, 20), 'a diagnostic arrives') then
  local d = vim.diagnostic.get(bufnr)[1]
  check(d.lnum == 1, 'on the second line, not ' .. tostring(d.lnum))
  -- '<!-- ' (5 bytes), the emoji (4), ' -->' (4), '<' (1): the name at byte 14.
  check(d.col == 14, 'at byte 14 of the line, not ' .. tostring(d.col))
  check(d.severity == vim.diagnostic.severity.ERROR, 'as an error')
  check(tostring(d.message):find("unknown chunk 'Lamq'", 1, true) ~= nil, 'naming the chunk: ' .. tostring(d.message))
  local related = d.user_data and d.user_data.lsp and d.user_data.lsp.relatedInformation or {}
  check(#related > 0 and related[1].message:find("'Lamp'", 1, true) ~= nil, 'suggesting the name the module defines')
end

-- One character changed: Neovim sends it as an incremental change.
vim.api.nvim_buf_set_text(bufnr, 1, 17, 1, 18, { 'p' })
check(vim.api.nvim_buf_get_lines(bufnr, 1, 2, false)[1]:find('<Lamp/>', 1, true) ~= nil, 'the edit is made')
check(vim.wait(timeout, function() return #vim.diagnostic.get(bufnr) == 0 end, 20),
  'the list is cleared once the name is right: ' .. vim.inspect(vim.diagnostic.get(bufnr)))

local client = vim.lsp.get_client_by_id(id)
client.stop()
check(vim.wait(timeout, function() return client.is_stopped() end, 20), 'vst_lsp stops when asked')
vim.fn.delete(dir, 'rf')
finish()
