-- Starts the vst_lsp language server for Vestra buffers through Neovim's
-- built-in client: require('vestra').setup({ cmd = { 'vst_lsp' } }).
-- One server per workspace root (the nearest folder holding one of the root
-- markers, else the file's folder); on Neovim 0.7, which has no
-- vim.lsp.start, the client is started and attached by hand.
local M = {}

local defaults = {
  -- The server program and its arguments.
  cmd = { 'vst_lsp' },
  -- Files or folders whose folder is the workspace root.
  root_markers = { 'vst_lsp.json', '.git' },
  -- Folders searched for the modules that !loadsyntax names (as vst_c -I
  -- does), relative ones taken from the root; sent to the server as
  -- initializationOptions.includeDirs.
  module_folders = {},
  -- Passed on to the client as they are.
  on_attach = nil,
  capabilities = nil,
}

M.config = vim.deepcopy(defaults)

-- The clients started by hand on Neovim 0.7, by root.
local clients = {}
local warned = false

local function is_absolute(path)
  return path:sub(1, 1) == '/' or path:match('^%a:[/\\]') ~= nil
end

local function find_root(dir, markers)
  local current = dir
  while true do
    for _, marker in ipairs(markers) do
      if vim.loop.fs_stat(current .. '/' .. marker) then
        return current
      end
    end
    local parent = vim.fn.fnamemodify(current, ':h')
    if parent == current then
      return nil
    end
    current = parent
  end
end

-- The root of the buffer's workspace.
function M.root_dir(bufnr)
  local name = vim.api.nvim_buf_get_name(bufnr)
  local dir = name ~= '' and vim.fn.fnamemodify(name, ':p:h') or vim.fn.getcwd()
  return find_root(dir, M.config.root_markers) or dir
end

-- The client configuration for a buffer.
function M.client_config(bufnr)
  local cfg = M.config
  local cmd = type(cfg.cmd) == 'string' and { cfg.cmd } or cfg.cmd
  local root = M.root_dir(bufnr)
  local folders = {}
  for _, dir in ipairs(cfg.module_folders) do
    table.insert(folders, is_absolute(dir) and dir or (root .. '/' .. dir))
  end
  return {
    name = 'vst_lsp',
    cmd = cmd,
    root_dir = root,
    workspace_folders = { { uri = vim.uri_from_fname(root), name = root } },
    init_options = { includeDirs = folders },
    on_attach = cfg.on_attach,
    capabilities = cfg.capabilities,
  }
end

-- Starts the server for the buffer (or reuses the one of its root) and
-- attaches it; returns the client id, or nil when the program is missing.
function M.start(bufnr)
  bufnr = (bufnr == nil or bufnr == 0) and vim.api.nvim_get_current_buf() or bufnr
  local config = M.client_config(bufnr)
  if vim.fn.executable(config.cmd[1]) ~= 1 then
    if not warned then
      warned = true
      vim.notify('vestra: the language server ' .. config.cmd[1] .. ' was not found; set cmd in setup()',
        vim.log.levels.WARN)
    end
    return nil
  end
  if vim.lsp.start then
    return vim.api.nvim_buf_call(bufnr, function()
      return vim.lsp.start(config, { bufnr = bufnr })
    end)
  end
  local id = clients[config.root_dir]
  local client = id and vim.lsp.get_client_by_id(id)
  if not client or client.is_stopped() then
    id = vim.lsp.start_client(config)
    clients[config.root_dir] = id
  end
  if id then
    vim.lsp.buf_attach_client(bufnr, id)
  end
  return id
end

-- Takes the options (any of the defaults' keys) and starts the server for
-- every Vestra buffer, those already open included.
function M.setup(opts)
  M.config = vim.tbl_extend('force', vim.deepcopy(defaults), opts or {})
  local group = vim.api.nvim_create_augroup('vestra_lsp', { clear = true })
  vim.api.nvim_create_autocmd('FileType', {
    group = group,
    pattern = 'vestra',
    callback = function(args)
      M.start(args.buf)
    end,
  })
  for _, buf in ipairs(vim.api.nvim_list_bufs()) do
    if vim.api.nvim_buf_is_loaded(buf) and vim.bo[buf].filetype == 'vestra' then
      M.start(buf)
    end
  end
end

return M
