" Vestra sources are the .vst files. The runtime's own rules give that
" extension to another language, so the filetype is set, not just offered.
autocmd BufRead,BufNewFile *.vst set filetype=vestra
