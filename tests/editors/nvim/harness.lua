-- A small harness for the Neovim tests, which run in `nvim --headless`:
-- checks that are counted and reported on standard output, and an exit code
-- (0 all passed, 1 a check failed, 77 skipped) through :cquit.
local H = { passed = 0, failed = 0 }

function H.say(text)
  io.stdout:write(text .. '\n')
  io.stdout:flush()
end

function H.check(ok, what, detail)
  if ok then
    H.passed = H.passed + 1
    H.say('ok: ' .. what)
  else
    H.failed = H.failed + 1
    H.say('FAILED: ' .. what .. (detail and (' (' .. detail .. ')') or ''))
  end
  return ok
end

function H.equal(got, want, what)
  return H.check(got == want, what, 'got ' .. vim.inspect(got) .. ', expected ' .. vim.inspect(want))
end

function H.finish()
  H.say(string.format('%d passed, %d failed', H.passed, H.failed))
  vim.cmd(H.failed == 0 and 'qall!' or 'cquit 1')
end

function H.skip(reason)
  H.say('SKIPPED: ' .. reason)
  vim.cmd('cquit 77')
end

-- Runs the test body; an error in it is a failed check, never a hang.
function H.run(body)
  local ok, err = xpcall(body, debug.traceback)
  H.check(ok, 'the test ran to its end', err)
  H.finish()
end

-- The plugin folder: put on the runtime path by the command line
-- (--cmd 'set rtp^=...'); turns on filetype detection and syntax.
function H.enable_plugin()
  vim.cmd('filetype plugin on')
  vim.cmd('syntax enable')
end

function H.write_file(path, lines)
  vim.fn.mkdir(vim.fn.fnamemodify(path, ':h'), 'p')
  vim.fn.writefile(lines, path)
end

return H
