" Editing settings for Vestra buffers: comments are <!-- ... -->, and a
" name or value runs up to the first delimiter.
" The plugin of the language that the runtime gives .vst files to may have
" run first and left its flag behind, so only this plugin's own flag counts.
if get(b:, 'did_ftplugin', '') is# 'vestra'
  finish
endif
let b:did_ftplugin = 'vestra'

setlocal commentstring=<!--\ %s\ -->
setlocal comments=s:<!--,e:-->
setlocal iskeyword=@,48-57,_,192-255,!,-,.,$
setlocal matchpairs+=<:>,{:}

let b:undo_ftplugin = 'setlocal commentstring< comments< iskeyword< matchpairs<'
