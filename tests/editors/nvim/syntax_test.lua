-- Neovim test of the Vestra plugin's filetype detection, comment settings
-- and highlighting: a sample file is opened and the highlight group at
-- sample positions is read with synID()/synIDattr().
local here = debug.getinfo(1, 'S').source:sub(2):match('(.*/)')
local H = dofile(here .. 'harness.lua')

local sample = {
  '<!-- A scene. -->',                                              -- 1
  '<!loadsyntax file="vocab/module.cvsb"/>',                         -- 2
  '<SCENE Name="Teapot ""at"" dusk">',                               -- 3
  '  <MESH File=teapot.obj Place={{0,0,-5},2.5}/>',                  -- 4
  '  <LIGHT =Sun =$FFFFFFFF = 0x10/>',                               -- 5
  '  <TEXTURE Width=2 Height=1 Pixels=FF0000FF00FF00FF/>',           -- 6
  '  <TAG Value=<str>hero/>',                                        -- 7
  '  <!raw <byte>1 <short>-2 <float>1e-3>',                          -- 8
  '  <!-- a > b -->',                                                -- 9
  '</SCENE>',                                                        -- 10
  '<N Id=12abc Other=',                                              -- 11
  '   7/>',                                                          -- 12
}

-- Line, the text whose first character is looked at (its nth occurrence on
-- the line), the syntax group there and the group it links to.
local positions = {
  { 1, 'A scene', 1, 'vestraComment', 'Comment' },
  { 2, '!loadsyntax', 1, 'vestraDirective', 'PreProc' },
  { 2, 'file', 1, 'vestraParamName', 'Type' },
  { 2, 'vocab', 1, 'vestraString', 'String' },
  { 3, 'SCENE', 1, 'vestraTagName', 'Statement' },
  { 3, 'Name', 1, 'vestraParamName', 'Type' },
  { 3, '=', 1, 'vestraEquals', 'Operator' },
  { 3, '""at', 1, 'vestraDoubledQuote', 'SpecialChar' },
  { 3, 'dusk', 1, 'vestraString', 'String' },
  { 4, 'teapot.obj', 1, 'vestraWord', 'Constant' },
  { 4, '{', 2, 'vestraBrace', 'Delimiter' },
  { 4, '-5', 1, 'vestraNumber', 'Number' },
  { 4, '2.5', 1, 'vestraFloat', 'Float' },
  { 4, '/>', 1, 'vestraTagDelim', 'Delimiter' },
  -- A word directly after a positional "=" is a value, not a name.
  { 5, 'Sun', 1, 'vestraWord', 'Constant' },
  { 5, '$FFFFFFFF', 1, 'vestraHex', 'Number' },
  { 5, '0x10', 1, 'vestraHex', 'Number' },
  { 6, 'FF0000FF00FF00FF', 1, 'vestraBytes', 'Number' },
  { 7, 'str', 1, 'vestraClassName', 'StorageClass' },
  { 7, 'hero', 1, 'vestraWord', 'Constant' },
  { 8, '!raw', 1, 'vestraDirective', 'PreProc' },
  { 8, 'short', 1, 'vestraClassName', 'StorageClass' },
  { 8, '-2', 1, 'vestraNumber', 'Number' },
  { 8, '1e-3', 1, 'vestraFloat', 'Float' },
  -- A comment ends at the first ">": what follows is text outside an element.
  { 9, ' a', 1, 'vestraComment', 'Comment' },
  { 9, 'b', 1, 'vestraError', 'Error' },
  { 10, 'SCENE', 1, 'vestraClosingName', 'Statement' },
  { 11, '12abc', 1, 'vestraWord', 'Constant' },
  -- The value may stand on the line after its "=".
  { 12, '7', 1, 'vestraNumber', 'Number' },
}

-- The group that a highlight group links to.
local function link_of(group)
  return vim.fn.execute('highlight ' .. group):match('links to (%w+)')
end

local function column_of(line, text, nth)
  local from = 1
  local found
  for _ = 1, nth do
    found = line:find(text, from, true)
    if not found then
      return nil
    end
    from = found + 1
  end
  return found
end

H.run(function()
  H.enable_plugin()
  local dir = vim.fn.tempname()
  local file = dir .. '/scene.vst'
  H.write_file(file, sample)
  vim.cmd('edit ' .. vim.fn.fnameescape(file))

  H.equal(vim.bo.filetype, 'vestra', 'a .vst file has the filetype vestra')
  H.equal(vim.bo.commentstring, '<!-- %s -->', 'commentstring')
  H.equal(vim.b.current_syntax, 'vestra', 'the Vestra syntax is loaded')

  for _, p in ipairs(positions) do
    local lnum, text, nth, group, linked = unpack(p)
    local col = column_of(sample[lnum], text, nth)
    if H.check(col ~= nil, string.format('line %d holds %q', lnum, text)) then
      local id = vim.fn.synID(lnum, col, 1)
      local what = string.format('line %d col %d %q', lnum, col, text)
      H.equal(vim.fn.synIDattr(id, 'name'), group, what .. ': group')
      H.equal(link_of(group), linked, what .. ': ' .. group .. ' links to')
    end
  end

  -- No text of a correct file is marked as an error: every character of
  -- the lines above the comment with the stray text.
  local errors = {}
  for lnum = 1, 8 do
    for col = 1, #sample[lnum] do
      if vim.fn.synIDattr(vim.fn.synID(lnum, col, 1), 'name') == 'vestraError' then
        table.insert(errors, lnum .. ':' .. col)
      end
    end
  end
  H.equal(table.concat(errors, ' '), '', 'no error highlight in correct text')

  vim.fn.delete(dir, 'rf')

  -- Nor in any example or the bundled vocabulary.
  local root = vim.fn.fnamemodify(here .. '../../..', ':p'):gsub('/$', '')
  local sources = vim.fn.glob(root .. '/examples/*.vst', false, true)
  vim.list_extend(sources, vim.fn.glob(root .. '/vocab/*.vst', false, true))
  H.check(#sources >= 5, 'the examples are found', root)
  for _, source in ipairs(sources) do
    vim.cmd('edit ' .. vim.fn.fnameescape(source))
    local found = {}
    for lnum = 1, vim.fn.line('$') do
      local line = vim.fn.getline(lnum)
      for col = 1, #line do
        if vim.fn.synIDattr(vim.fn.synID(lnum, col, 1), 'name') == 'vestraError' then
          table.insert(found, lnum .. ':' .. col)
          break
        end
      end
    end
    H.equal(table.concat(found, ' '), '', 'no error highlight in ' .. vim.fn.fnamemodify(source, ':t'))
  end
end)
