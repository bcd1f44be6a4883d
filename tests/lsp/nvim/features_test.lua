-- Neovim's own client against vst_lsp (VST_LSP) asking for what an editor
-- shows beside the diagnostics, on a workspace whose module vst_c (VST_C)
-- compiles from lamp.vst: completion after '<' offers the module's chunk
-- with its id, hover on a chunk name tells its id and module, hover on a
-- value the bytes it compiles to, definition goes to the CHUNK_SYNTAX in
-- lamp.vst, and formatting lays the text out (when the server offers it).
local support = dofile(vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h') .. '/support.lua')
local check, finish = support.check, support.finish

local dir, bufnr, id = support.start({ '<CHUNK_SYNTAX Id=0x10 Name=Lamp>', '  <CPARAM Class=ushort Name=Watts/>', '</CHUNK_SYNTAX>' },
  { '<!loadsyntax file=lamp.cvsb/>', '<Lamp   Watts=60/>' })
if not id then
  return finish()
end
local client = vim.lsp.get_client_by_id(id)
local timeout = 15000
-- Requests go out once the server answered initialize.
vim.wait(timeout, function() return client.initialized or client.server_capabilities ~= nil end, 20)

local uri = vim.uri_from_bufnr(bufnr)
local function at(line, character)
  return { textDocument = { uri = uri }, position = { line = line, character = character } }
end
local function ask(method, params)
  local reply = client.request_sync(method, params, timeout, bufnr)
  if not check(reply and not reply.err, method .. ' is answered: ' .. vim.inspect(reply)) then
    return nil
  end
  return reply.result
end

local hover = ask('textDocument/hover', at(1, 2))
if check(hover ~= nil and hover ~= vim.NIL, 'hover on the chunk name') then
  local text = hover.contents.value
  check(text:find('0x0010', 1, true) ~= nil, 'the hover tells the id: ' .. text)
  check(text:find('lamp.cvsb', 1, true) ~= nil, 'the hover tells the module: ' .. text)
  check(text:find('Watts', 1, true) ~= nil, 'the hover lists the parameter: ' .. text)
end
hover = ask('textDocument/hover', at(1, 15))
if check(hover ~= nil and hover ~= vim.NIL, 'hover on the value') then
  check(hover.contents.value:find('3C 00', 1, true) ~= nil, 'the hover shows the bytes: ' .. hover.contents.value)
end

local definition = ask('textDocument/definition', at(1, 2))
if check(definition ~= nil and definition ~= vim.NIL, 'a definition of the chunk') then
  local location = definition.uri and definition or definition[1]
  check(vim.uri_to_fname(location.uri) == dir .. '/vocab/lamp.vst', 'in the module source: ' .. location.uri)
  check(location.range.start.line == 0, 'at its CHUNK_SYNTAX on line 0')
end

-- A new line with '<': its completion offers the module's chunk.
vim.api.nvim_buf_set_lines(bufnr, 2, 2, false, { '<' })
local completion = ask('textDocument/completion', at(2, 1))
if check(completion ~= nil, 'completion after <') then
  local found
  for _, item in ipairs(completion.items or completion) do
    if item.label == 'Lamp' then found = item end
  end
  check(found ~= nil and found.detail:find('0x0010', 1, true) ~= nil, 'Lamp offered with its id: ' .. vim.inspect(found))
end
vim.api.nvim_buf_set_lines(bufnr, 2, 3, false, {})

if (client.server_capabilities or {}).documentFormattingProvider then
  local edits = ask('textDocument/formatting', { textDocument = { uri = uri }, options = { tabSize = 2, insertSpaces = true } })
  if check(edits ~= nil, 'formatting answers') then
    vim.lsp.util.apply_text_edits(edits, bufnr, client.offset_encoding)
    local line = vim.api.nvim_buf_get_lines(bufnr, 1, 2, false)[1]
    check(line == '<Lamp Watts=60/>', 'the head is laid out: ' .. tostring(line))
  end
end

client.stop()
check(vim.wait(timeout, function() return client.is_stopped() end, 20), 'vst_lsp stops when asked')
vim.fn.delete(dir, 'rf')
finish()
